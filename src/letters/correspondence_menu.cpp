#include "letters/correspondence_menu.h"

#include <array>
#include <string>

#include "entry/dialog.h"
#include "letters/build_letters.h"
#include "letters/letter_editor.h"
#include "letters/letter_text.h"
#include "letters/other_states.h"
#include "letters/template_file.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/screen_file.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr const char* LETTERS_FILE = "NJSCRN4.S94";
constexpr int CORRESPONDENCE_PAGE = 3;
constexpr int TEMPLATES_PAGE = 4;
constexpr int SECTIONS_PAGE = 5;
constexpr int CLIENT_LETTERS_PAGE = 7;
constexpr int FEES_PAGE = 12;
constexpr int FEE_FIELDS = 10;  // form types 1 to 10
constexpr int MSG_INVALID = 2;
constexpr int MSG_NOT_CREATED = 43;

bool leaves(KeyCode choice) {
    return choice == key::ESC || choice == key::F10 || choice == 'Q' || choice == 'q';
}

KeyCode menu_choice(Session& s, int page) {
    Screen& scr = s.screen;
    scr.current_attr = scr.roles.normal;
    clear_window(scr, 0, 2, 1, 23, 80);
    show_menu_frame(scr, label::BLANK, page);
    scr.keys.menu_selection = 0;
    return read_menu_choice(scr, page);
}

void fees_page(Session& s) {
    Screen& scr = s.screen;
    ScreenStore& st = scr.store;
    const int first = st.page_field_begin(0, FEES_PAGE);
    if (st.page_field_end(0, FEES_PAGE) - first < FEE_FIELDS) return;
    for (int i = 0; i < FEE_FIELDS; ++i)
        st.menu.fields[static_cast<size_t>(first + i)].value =
            reinterpret_cast<uint8_t*>(&s.options.fees[static_cast<size_t>(i + 1)]);
    reset_keys(scr);
    set_key_label(scr, 2, label::SAVE);
    set_key_label(scr, 10, label::RETURN);
    add_exit_key(scr, key::ESC);
    scr.current_attr = scr.roles.normal;
    clear_window(scr, 0, 2, 1, 23, 80);
    draw_key_bar(scr);
    show_page(scr, 0, 1, 1);
    show_page(scr, 0, FEES_PAGE, 1);
    int k = 0;
    while (k != key::ESC && k != key::F2 && k != key::F10) k = input_screen(s, 0, FEES_PAGE);
    for (int i = 0; i < FEE_FIELDS; ++i) st.menu.fields[static_cast<size_t>(first + i)].value = nullptr;
    // F2 saves: the fees reach the settings file now.
    if (k == key::F2 && s.configuration.write_settings) s.configuration.write_settings(s);
}

// A template section is edited in a text of its own: the return's letters
// stay as they are.
void edit_section(Session& s, char section) {
    LetterBytes text{};
    blank_letter(text);
    load_template_section(s, 0, section, text);
    edit_letter_text(s, text, LetterMode::Template, section);
}

void sections_menu(Session& s) {
    for (;;) {
        const KeyCode choice = menu_choice(s, SECTIONS_PAGE);
        if (choice >= '0' && choice <= '9') edit_section(s, static_cast<char>('A' + (choice - '0')));
        else if (leaves(choice)) return;
    }
}

void template_menu(Session& s) {
    for (;;) {
        const KeyCode choice = menu_choice(s, TEMPLATES_PAGE);
        switch (choice) {
            case '2': fees_page(s); break;
            case '3': sections_menu(s); break;
            case '4': edit_section(s, 'K'); break;
            default:
                if (leaves(choice)) return;
                show_message(s.screen, MSG_INVALID);
                break;
        }
    }
}

struct ClientDocument {
    LetterBytes& text;
    char& flag;
    LetterMode mode;
    void (*build)(Session&);
};

void create_document(Session& s, ClientDocument d) {
    load_other_states(s);
    d.build(s);
    d.flag = 'Y';
    s.forms.saved = false;
    edit_letter_text(s, d.text, d.mode, ' ');
}

void edit_document(Session& s, ClientDocument d) {
    if (d.flag != 'Y') {
        show_message(s.screen, MSG_NOT_CREATED);
        return;
    }
    edit_letter_text(s, d.text, d.mode, ' ');
}

void delete_document(Session& s, ClientDocument d) {
    if (d.flag != 'Y') {
        show_message(s.screen, MSG_NOT_CREATED);
        return;
    }
    d.flag = 'N';
    blank_letter(d.text);
    s.forms.saved = false;
}

}  // namespace

void client_letter_menu(Session& s) {
    ScreenStore& st = s.screen.store;
    const ClientDocument letter{s.returns.instruction_text(), s.forms.instruction_letter,
                                LetterMode::InstructionLetter, build_instruction_letter};
    const ClientDocument statement{s.returns.statement_text(), s.forms.client_statement,
                                   LetterMode::ClientStatement, build_client_statement};
    std::array<uint8_t, 9> name{};
    for (;;) {
        const int field = st.page_field_begin(0, CLIENT_LETTERS_PAGE);
        const bool named = st.page_field_end(0, CLIENT_LETTERS_PAGE) > field;
        if (named) {
            for (size_t i = 0; i + 1 < name.size(); ++i)
                name[i] = static_cast<uint8_t>(i < s.shell.return_name.size() ? s.shell.return_name[i] : ' ');
            st.menu.fields[static_cast<size_t>(field)].value = name.data();
        }
        const KeyCode choice = menu_choice(s, CLIENT_LETTERS_PAGE);
        if (named) st.menu.fields[static_cast<size_t>(field)].value = nullptr;
        switch (choice) {
            case '1': create_document(s, letter); break;
            case '2': edit_document(s, letter); break;
            case '3': delete_document(s, letter); break;
            case '4': create_document(s, statement); break;
            case '5': edit_document(s, statement); break;
            case '6': delete_document(s, statement); break;
            default:
                if (leaves(choice)) return;
                show_message(s.screen, MSG_INVALID);
                break;
        }
    }
}

void correspondence_menu(Session& s) {
    const std::string previous = s.screen.store.menu_file;
    if (!use_menu_file(s.screen, LETTERS_FILE)) {
        use_menu_file(s.screen, previous);
        return;
    }
    for (;;) {
        const KeyCode choice = menu_choice(s, CORRESPONDENCE_PAGE);
        switch (choice) {
            case '1': template_menu(s); break;
            case '2': client_letter_menu(s); break;
            default:
                if (leaves(choice)) {
                    use_menu_file(s.screen, previous);
                    return;
                }
                show_message(s.screen, MSG_INVALID);
                break;
        }
    }
}

}  // namespace kestra
