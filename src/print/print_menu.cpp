// The print menu, the printer setup pages and the print options pages.
#include "print/print_menu.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "entry/dialog.h"
#include "forms/field_values.h"
#include "platform/system_printers.h"
#include "print/control_codes.h"
#include "print/print_preview.h"
#include "print/print_settings.h"
#include "print/printer_driver.h"
#include "print/system_printer.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/pick_list.h"
#include "screen/screen_file.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr const char* PRINT_FILE = "NJSCRN2.S94";
constexpr const char* MAIN_FILE = "NJSCRN1.S94";
constexpr int MENU_PAGE = 2, SETUP_PAGE = 3, MODEL_PAGE = 4, CODES_PAGE = 5, SETUP_STRING_PAGE = 7,
              OPTIONS_PAGE = 8, PORT_PAGE = 9, OPTIONS_PAGE_2 = 10;
constexpr int CODE_FIELDS = EDITABLE_CODES * EDIT_CODE_BYTES;
// Where the setup page names the spooler printer of LPT1: after the port,
// inside the frame.
constexpr int PORT_ROW = 10, PORT_NOTE_COL = 41, PORT_NOTE_WIDTH = 25;

bool leaves(KeyCode k) { return k == key::ESC || k == key::F10 || k == 'Q' || k == 'q'; }

void menu_keys(Session& s) {
    reset_keys(s.screen);
    set_key_label(s.screen, 10, label::RETURN);
    add_exit_key(s.screen, key::ESC);
}

// Rows 3 to 22 cleared, then the header and the page.
void show_menu_page(Session& s, int page) {
    Screen& scr = s.screen;
    scr.current_attr = scr.roles.line_clear;
    clear_window(scr, 0, 3, 1, 22, 80);
    draw_key_bar(scr);
    show_page(scr, 0, 1, 1);
    show_page(scr, 0, page, 1);
}

// The fields of a menu page bound to value blocks of their own for as long
// as the page is in use.
class PageValues {
  public:
    PageValues(Session& s, int page) : s_(s) {
        first_ = s.screen.store.page_field_begin(0, page);
        const int end = s.screen.store.page_field_end(0, page);
        values_.resize(static_cast<size_t>(std::max(end - first_, 0)));
        for (size_t i = 0; i < values_.size(); ++i) field(static_cast<int>(i))->value = values_[i].data();
    }
    PageValues(const PageValues&) = delete;
    PageValues& operator=(const PageValues&) = delete;
    ~PageValues() {
        for (size_t i = 0; i < values_.size(); ++i) field(static_cast<int>(i))->value = nullptr;
    }
    int size() const { return static_cast<int>(values_.size()); }
    void set_text(int i, std::string_view text) {
        if (ScreenField* f = field(i)) set_dialog_field_text(*f, text);
    }
    std::string text(int i) {
        ScreenField* f = field(i);
        return f ? dialog_field_text(*f) : std::string{};
    }
    void set_count(int i, int16_t v) {
        if (i < size()) write_int16(values_[static_cast<size_t>(i)].data(), v);
    }
    int16_t count(int i) const { return i < size() ? read_int16(values_[static_cast<size_t>(i)].data()) : 0; }

  private:
    ScreenField* field(int i) {
        if (i < 0 || i >= size()) return nullptr;
        return &s_.screen.store.menu.fields[static_cast<size_t>(first_ + i)];
    }
    Session& s_;
    int first_ = 0;
    std::vector<std::array<uint8_t, 128>> values_;
};

std::string model_name(const Session& s) {
    return std::string(printer_model_of(printer_model(s.options)).name);
}

std::string mode_text(const Session& s) {
    const Options& o = s.options;
    const char main = print_flag(o, PrintFlag::MainMode);
    const char style = print_flag(o, PrintFlag::ScheduleStyle);
    std::string t = main == '1' ? "Draft; " : main == '2' ? "Data; " : main == '3' ? "Laser; " : "Graphic; ";
    t += style == '1' ? "Substitute; " : style == '2' ? "Data; " : "Laser; ";
    t += print_flag_yes(o, PrintFlag::ToPrinter) ? "to Prn" : "to File";
    return t;
}

void ask_flag(Session& s, const char* question, PrintFlag f) {
    set_print_flag(s.options, f, confirm(s.screen, question) == 1 ? 'Y' : 'N');
    menu_keys(s);
}

// A menu choice from the page, read again (message 2) until it is one of
// the first..last digits or a key that leaves.
KeyCode read_choice(Session& s, int page, char last) {
    for (;;) {
        const KeyCode k = read_menu_choice(s.screen, page);
        if (leaves(k) || (k >= '1' && k <= last)) return k;
        show_message(s.screen, 2);
    }
}

void select_printer(Session& s) {
    menu_keys(s);
    show_menu_page(s, MODEL_PAGE);
    const KeyCode k = read_choice(s, MODEL_PAGE, '6');
    if (leaves(k)) return;
    s.options.printer.resize(2, '1');
    s.options.printer[0] = static_cast<char>(k);
    if (s.options.control_mode == 'M' &&
        confirm(s.screen, "Shall I reset printer codes to default values?") == 1)
        s.options.control_mode = 'D';
    load_printer_driver(s);
}

void edit_control_codes(Session& s) {
    Options& o = s.options;
    const auto before = o.control_codes;
    {
        PageValues v(s, CODES_PAGE);
        for (int i = 0; i < CODE_FIELDS; ++i) v.set_count(i, o.control_codes[static_cast<size_t>(i)]);
        menu_keys(s);
        add_exit_key(s.screen, key::F10);
        show_menu_page(s, CODES_PAGE);
        for (;;) {
            const int k = input_screen(s, 0, CODES_PAGE);
            if (k == key::ESC || k == key::F10) break;
        }
        for (int i = 0; i < CODE_FIELDS && i < v.size(); ++i)
            o.control_codes[static_cast<size_t>(i)] =
                static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint16_t>(v.count(i)) & 0xFF));
    }
    if (confirm(s.screen, "Are you sure you want to change control codes?") == 1) {
        o.control_mode = 'M';
        apply_manual_codes(s);
    } else {
        o.control_codes = before;
        load_printer_driver(s);
    }
}

void set_port(Session& s, char port) {
    s.options.printer.resize(2, '1');
    s.options.printer[1] = port;
}

// The port list with the spooler's printers after the four ports: each
// printer is LPT1 printing the returns' PDFs on it.
void select_port_or_printer(Session& s, const std::vector<std::string>& printers) {
    PickList l;
    l.frame_top = 4;
    l.frame_left = 18;
    l.frame_bottom = 21;
    l.frame_right = 62;
    l.first_row = 5;
    l.visible_rows = 16;
    l.text_cols = {21, 38, 0, 0};
    for (int port = 1; port <= PRINTER_PORTS; ++port)
        l.rows.push_back({' ', false, false, {"LPT" + std::to_string(port), "", "", ""}});
    PickRow heading;
    heading.separator = true;
    heading.texts[0] = "System printers";
    l.rows.push_back(heading);
    for (const std::string& name : printers)
        l.rows.push_back(
            {' ', false, false, {name.substr(0, 16), "pdf|lp -d " + name.substr(0, 14), "", ""}});
    const std::string chosen = chosen_system_printer(s);
    const auto at = std::find(printers.begin(), printers.end(), chosen);
    l.cursor = at != printers.end() ? PRINTER_PORTS + 1 + static_cast<int>(at - printers.begin())
                                    : printer_port_number(s.options) - 1;
    Screen& scr = s.screen;
    scr.current_attr = scr.roles.line_clear;
    clear_window(scr, 0, 3, 1, 22, 80);
    const int row = run_pick_list_alone(scr, l);
    if (row < 0) return;
    if (row < PRINTER_PORTS) {
        set_port(s, static_cast<char>('1' + row));
        choose_system_printer(s, "");
    } else if (row > PRINTER_PORTS) {
        set_port(s, '1');
        if (!choose_system_printer(s, printers[static_cast<size_t>(row - PRINTER_PORTS - 1)]))
            show_message(s.screen, 5);
    }
}

void select_port(Session& s) {
    menu_keys(s);
    const std::vector<std::string> printers = system_printer_names(&s.machine.terminal());
    if (!printers.empty()) {
        select_port_or_printer(s, printers);
        return;
    }
    show_menu_page(s, PORT_PAGE);
    const KeyCode k = read_choice(s, PORT_PAGE, '4');
    if (leaves(k)) return;
    set_port(s, static_cast<char>(k));
    choose_system_printer(s, "");
}

void edit_setup_string(Session& s) {
    PageValues v(s, SETUP_STRING_PAGE);
    v.set_text(0, s.options.setup_string);
    menu_keys(s);
    add_exit_key(s.screen, key::F10);
    show_menu_page(s, SETUP_STRING_PAGE);
    for (;;) {
        const int k = input_screen(s, 0, SETUP_STRING_PAGE, key::ENTER);
        if (k == key::ENTER || k == key::ESC || k == key::F10) break;
    }
    std::string t = v.text(0);
    t.resize(40, ' ');
    s.options.setup_string = t;
}

// An adjustment text as a signed whole number; blanks count as 0.
int16_t adjustment_of(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        v = v * 10 + (text[i] - '0');
    return static_cast<int16_t>(negative ? -v : v);
}

constexpr std::array<PrintFlag, 3> OPTIONS_PAGE_FLAGS{PrintFlag::MainMode, PrintFlag::ScheduleStyle,
                                                      PrintFlag::Copies};
// The second page's fields: the flags, with the print file directory
// standing in fifth place.
constexpr std::array OPTIONS_PAGE_2_FLAGS{
    PrintFlag::Statements,     PrintFlag::Underline,    PrintFlag::Uncollated,
    PrintFlag::ToPrinter,      PrintFlag::BlankPages,   PrintFlag::Pause,
    PrintFlag::SignatureDates, PrintFlag::PreparerDate, PrintFlag::LettersWithSelected};
// The page has ten fields: the nine flags and the directory.
static_assert(OPTIONS_PAGE_2_FLAGS.size() == 9);
constexpr int DIRECTORY_FIELD = 4;
int page_2_field(size_t flag) {
    return static_cast<int>(flag) + (static_cast<int>(flag) >= DIRECTORY_FIELD ? 1 : 0);
}

}  // namespace

void edit_print_options(Session& s) {
    Options& o = s.options;
    PageValues first(s, OPTIONS_PAGE);
    PageValues second(s, OPTIONS_PAGE_2);
    for (size_t i = 0; i < OPTIONS_PAGE_FLAGS.size(); ++i)
        first.set_text(static_cast<int>(i), std::string(1, print_flag(o, OPTIONS_PAGE_FLAGS[i])));
    first.set_text(3, o.h_adjust);
    first.set_text(4, o.v_adjust);
    for (size_t i = 0; i < OPTIONS_PAGE_2_FLAGS.size(); ++i)
        second.set_text(page_2_field(i), std::string(1, print_flag(o, OPTIONS_PAGE_2_FLAGS[i])));
    second.set_text(DIRECTORY_FIELD, o.print_dir);
    menu_keys(s);
    set_key_label(s.screen, 2, label::SAVE);
    for (const KeyCode k : {key::F2, key::F10, key::PGDN, key::PGUP}) add_exit_key(s.screen, k);
    int page = OPTIONS_PAGE;
    show_menu_page(s, page);
    int k = 0;
    while (k != key::F2 && k != key::ESC && k != key::F10) {
        k = input_screen(s, 0, page);
        if (k == key::PGDN || k == key::PGUP) {
            page = page == OPTIONS_PAGE ? OPTIONS_PAGE_2 : OPTIONS_PAGE;
            show_menu_page(s, page);
        }
    }
    for (size_t i = 0; i < OPTIONS_PAGE_FLAGS.size(); ++i) {
        const std::string t = first.text(static_cast<int>(i));
        if (!t.empty()) set_print_flag(o, OPTIONS_PAGE_FLAGS[i], t[0]);
    }
    o.h_adjust = first.text(3);
    o.v_adjust = first.text(4);
    o.h_adjust.resize(3, ' ');
    o.v_adjust.resize(3, ' ');
    o.h_adjust_value = adjustment_of(o.h_adjust);
    o.v_adjust_value = adjustment_of(o.v_adjust);
    for (size_t i = 0; i < OPTIONS_PAGE_2_FLAGS.size(); ++i) {
        const std::string t = second.text(page_2_field(i));
        if (!t.empty()) set_print_flag(o, OPTIONS_PAGE_2_FLAGS[i], t[0]);
    }
    std::string dir = second.text(DIRECTORY_FIELD);
    dir.erase(dir.find_last_not_of(' ') + 1);
    o.print_dir = dir;
    // F2 saves: the print settings reach the settings file now.
    if (k == key::F2 && s.configuration.write_settings) s.configuration.write_settings(s);
}

SetupResult printer_setup_menu(Session& s) {
    menu_keys(s);
    PageValues v(s, SETUP_PAGE);
    const char model = printer_model(s.options);
    v.set_text(0, model_name(s));
    v.set_text(1, model >= '5' ? "N/A" : s.options.control_mode == 'D' ? "Default Codes" : "Manually Set");
    v.set_text(2, "LPT" + std::to_string(printer_port_number(s.options)));
    v.set_text(3, s.options.setup_string.substr(0, 20));
    show_menu_page(s, SETUP_PAGE);
    // LPT1 printing on a spooler printer says which, beside the port.
    if (printer_port_number(s.options) == 1) {
        const std::string printer = chosen_system_printer(s);
        if (!printer.empty()) {
            s.screen.current_attr = s.screen.roles.menu;
            put_text(s.screen, PORT_ROW, PORT_NOTE_COL, ("on " + printer).substr(0, PORT_NOTE_WIDTH));
        }
    }
    for (;;) {
        const KeyCode k = read_menu_choice(s.screen, SETUP_PAGE);
        switch (k) {
            case '1': select_printer(s); return SetupResult::Again;
            case '2':
                if (printer_model(s.options) >= '5') {
                    show_message(s.screen, 18);
                    continue;
                }
                edit_control_codes(s);
                return SetupResult::Again;
            case '3': select_port(s); return SetupResult::Again;
            case '4': edit_setup_string(s); return SetupResult::Again;
            default:
                if (leaves(k)) return SetupResult::Back;
                show_message(s.screen, 2);
        }
    }
}

bool print_menu(Session& s) {
    if (!use_menu_file(s.screen, PRINT_FILE)) {
        use_menu_file(s.screen, MAIN_FILE);
        return false;
    }
    bool start = false;
    bool redraw = true;
    for (bool open = true; open;) {
        menu_keys(s);
        PageValues v(s, MENU_PAGE);
        v.set_text(0, model_name(s));
        v.set_text(1, mode_text(s));
        v.set_text(2, print_flag_yes(s.options, PrintFlag::ClientLetter) ? " YES" : "  NO");
        v.set_text(3, print_flag_yes(s.options, PrintFlag::ClientInvoice) ? "/YES" : "/ NO");
        if (redraw) show_menu_page(s, MENU_PAGE);
        redraw = true;
        const KeyCode k = read_menu_choice(s.screen, MENU_PAGE);
        switch (k) {
            case '1':
                while (printer_setup_menu(s) == SetupResult::Again) {}
                break;
            case '2': edit_print_options(s); break;
            case '3':
                ask_flag(s, "Do you want to print Client Letter?", PrintFlag::ClientLetter);
                ask_flag(s, "Do you want to print Client Invoice?", PrintFlag::ClientInvoice);
                break;
            case '4':
                // The job runs on the main menu file, as printing does.
                use_menu_file(s.screen, MAIN_FILE);
                print_preview(s);
                use_menu_file(s.screen, PRINT_FILE);
                break;
            case '5':
            case '6':
            case '7':
            case '8':
                set_print_flag(s.options, PrintFlag::Selection, static_cast<char>('1' + (k - '5')));
                start = true;
                open = false;
                break;
            default:
                if (leaves(k)) {
                    open = false;
                } else {
                    show_message(s.screen, 2);
                    redraw = false;
                }
        }
    }
    use_menu_file(s.screen, MAIN_FILE);
    return start;
}

}  // namespace kestra
