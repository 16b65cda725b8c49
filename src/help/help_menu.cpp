#include "help/help_menu.h"

#include "help/audit_report.h"
#include "help/help_file.h"
#include "help/help_viewer.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/screen_file.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int HELP_MENU_PAGE = 10;

void general_topic(Session& s, const char* file, int topic) {
    if (load_help(s, 0, file) == 1) view_help(s, topic);
}

}  // namespace

void help_menu(Session& s, int page) {
    Screen& scr = s.screen;
    reset_keys(scr);
    set_key_label(scr, 2, label::PRINT);
    set_key_label(scr, 10, label::RETURN);
    add_exit_key(scr, key::ESC);
    // F2 carries the label but chooses nothing here (the hot-key table would
    // make it the first general topic).
    scr.keys.hot_key_overrides[0] = {key::F2, key::F2};

    use_menu_file(s.screen, "NJSCRN3.S94");
    select_screen(scr, 0);
    draw_key_bar(scr);
    show_page(scr, 0, HELP_MENU_PAGE, 1);
    scr.keys.menu_selection = 0;
    const KeyCode choice = read_menu_choice(scr, HELP_MENU_PAGE);
    switch (choice) {
        case '1': {
            const int type = scr.store.work_type;
            if (type < 1) {
                show_message(scr, 51);
            } else if (load_help(s, type, "RI94.H94") == 1) {
                view_help(s, page);
            }
            break;
        }
        case '2': audit_report(s); break;
        case '3':
        case '4':
        case '5':
        case '7':
        case '8': general_topic(s, "NJSCRN1.H94", choice - '0' - 2); break;
        case '6': general_topic(s, "NJSCRN2.H94", 4); break;
        case key::ESC:
        case key::F10:
        case 'Q':
        case 'q':
        case key::F2: break;
        default: show_message(scr, 2); break;
    }
    use_menu_file(s.screen, "NJSCRN1.S94");
}

}  // namespace kestra
