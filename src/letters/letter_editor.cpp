#include "letters/letter_editor.h"

#include <array>
#include <cstdlib>
#include <string>

#include "entry/field_editor.h"
#include "letters/letter_text.h"
#include "letters/template_file.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int EDITOR_PAGE = 9;
constexpr int HELP_PAGE = 10;
constexpr int CODES_PAGE = 11;
constexpr int PAGE_LINES = 15;
constexpr int TEXT_PAGES = LETTER_LINES / PAGE_LINES;
constexpr int NUMBER_WIDTH = 3;
constexpr const char* NOT_SAVED = "Letter section NOT saved - disk full or not ready";
constexpr const char* QUIT_QUESTION = "OK to quit without saving changes?";

// Field values of the title and the line numbers, bound while editing.
struct Labels {
    std::array<uint8_t, 26> title{};
    std::array<std::array<uint8_t, NUMBER_WIDTH + 1>, PAGE_LINES> numbers{};
};

void put_label(uint8_t* value, size_t width, std::string_view text) {
    for (size_t i = 0; i < width; ++i) value[i] = static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
    value[width] = 0;
}

class LetterEditor {
  public:
    LetterEditor(Session& s, LetterBytes& text, LetterMode mode, char section)
        : s_(s), scr_(s.screen), text_(text), mode_(mode), section_(section) {
        first_ = scr_.store.page_field_begin(0, EDITOR_PAGE);
        // A stored text may come from a file: every line is made whole first.
        for (int i = 0; i < LETTER_LINES; ++i) set_letter_line(text_, i, letter_line(text_, i));
        const std::string_view title = mode == LetterMode::Template            ? section_name(section)
                                       : mode == LetterMode::InstructionLetter ? "Client Instruction Letter"
                                                                               : "Client Statement";
        put_label(labels_.title.data(), labels_.title.size() - 1, title);
    }
    LetterEditor(const LetterEditor&) = delete;
    LetterEditor& operator=(const LetterEditor&) = delete;

    ~LetterEditor() {
        if (!bound_) return;
        for (int i = 0; i <= 2 * PAGE_LINES; ++i) field(i).value = nullptr;
    }

    void run() {
        if (scr_.store.page_field_end(0, EDITOR_PAGE) - first_ < 1 + 2 * PAGE_LINES) return;
        redraw();
        for (;;) {
            const LetterBytes before = text_;
            const int result = edit_field(s_, first_ + 2 + 2 * row_);
            if (text_ != before) changed();
            switch (static_cast<KeyCode>(std::abs(result))) {
                case key::ENTER:
                case key::TAB:
                case key::DOWN: move_to(line() + 1); break;
                case key::SHIFT_TAB:
                case key::UP: move_to(line() - 1); break;
                case key::HOME: row_ = 0; break;
                case key::END: row_ = PAGE_LINES - 1; break;
                case key::PGDN: turn_page(page_ + 1); break;
                case key::PGUP: turn_page(page_ - 1); break;
                case key::F3:
                    delete_letter_line(text_, line());
                    changed();
                    redraw();
                    break;
                case key::F4:
                    insert_letter_line(text_, line());
                    changed();
                    redraw();
                    break;
                case key::F5: help(); break;
                case key::F2:
                    if (mode_ == LetterMode::Template) save();
                    break;
                case key::ESC:
                case key::F10:
                    if (may_leave()) return;
                    redraw();
                    break;
                default: break;
            }
        }
    }

  private:
    ScreenField& field(int i) { return scr_.store.menu.fields[static_cast<size_t>(first_ + i)]; }
    int line() const { return page_ * PAGE_LINES + row_; }

    void set_keys() {
        reset_keys(scr_);
        if (mode_ == LetterMode::Template) set_key_label(scr_, 2, label::SAVE);
        set_key_label(scr_, 3, label::DEL_LN);
        set_key_label(scr_, 4, label::INS_LN);
        set_key_label(scr_, 5, label::HELP);
        set_key_label(scr_, 10, label::RETURN);
        for (const KeyCode k :
             {key::ESC, key::TAB, key::SHIFT_TAB, key::HOME, key::END, key::PGUP, key::PGDN})
            add_exit_key(scr_, k);
    }

    void bind() {
        bound_ = true;
        field(0).value = labels_.title.data();
        for (int r = 0; r < PAGE_LINES; ++r) {
            std::string number = std::to_string(page_ * PAGE_LINES + r + 1);
            number.insert(0, NUMBER_WIDTH - number.size(), ' ');
            put_label(labels_.numbers[static_cast<size_t>(r)].data(), NUMBER_WIDTH, number);
            field(1 + 2 * r).value = labels_.numbers[static_cast<size_t>(r)].data();
            field(2 + 2 * r).value = letter_line_bytes(text_, page_ * PAGE_LINES + r);
        }
    }

    void redraw() {
        set_keys();
        bind();
        select_screen(scr_, 0);
        scr_.current_attr = scr_.roles.normal;
        clear_window(scr_, 0, 2, 1, 23, 80);
        draw_key_bar(scr_);
        show_page(scr_, 0, 1, 1);
        show_page(scr_, 0, EDITOR_PAGE, 1);
    }

    void move_to(int target) {
        const int wrapped = (target + LETTER_LINES) % LETTER_LINES;
        const int page = wrapped / PAGE_LINES;
        row_ = wrapped % PAGE_LINES;
        if (page != page_) {
            page_ = page;
            redraw();
        }
    }

    void turn_page(int page) {
        page_ = (page + TEXT_PAGES) % TEXT_PAGES;
        redraw();
    }

    void changed() {
        unsaved_changes_ = true;
        if (mode_ != LetterMode::Template) s_.forms.saved = false;
    }

    void help() {
        for (const int page : {HELP_PAGE, CODES_PAGE}) {
            scr_.current_attr = scr_.roles.normal;
            clear_window(scr_, 0, 2, 1, 23, 80);
            show_page(scr_, 0, page, 1);
            read_key(scr_);
        }
        redraw();
    }

    // A section that cannot be written stays unsaved, so that leaving still
    // asks; the file on the disk is still the one from before.
    void save() {
        if (save_template_section(s_, section_, text_)) {
            saved_once_ = true;
            unsaved_changes_ = false;
            return;
        }
        scr_.current_attr = scr_.roles.line_clear;
        clear_window(scr_, 0, 24, 1, 24, 56);
        scr_.current_attr = scr_.roles.message;
        put_text(scr_, 24, 3, NOT_SAVED);
        s_.machine.bell();
        scr_.message_showing = true;
    }

    bool may_leave() {
        if (mode_ != LetterMode::Template || (saved_once_ && !unsaved_changes_)) return true;
        return confirm(scr_, QUIT_QUESTION) == 1;
    }

    Session& s_;
    Screen& scr_;
    LetterBytes& text_;
    LetterMode mode_;
    char section_;
    int first_ = 0;
    int page_ = 0;
    int row_ = 0;
    bool saved_once_ = false;
    bool unsaved_changes_ = false;
    bool bound_ = false;
    Labels labels_;
};

}  // namespace

void edit_letter_text(Session& s, LetterBytes& text, LetterMode mode, char section) {
    LetterEditor(s, text, mode, section).run();
}

}  // namespace kestra
