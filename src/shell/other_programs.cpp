// The other-programs menu, the program slots page and running a program.
#include "shell/other_programs.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "entry/dialog.h"
#include "platform/process.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/screen_file.h"
#include "screen/video.h"
#include "session.h"
#include "shell/configuration.h"
#include "shell/options_fields.h"
#include "shell/options_file.h"
#include "shell/shut_down.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr const char* PROGRAMS_FILE = "NJSCRN3.S94";
constexpr const char* MAIN_FILE = "NJSCRN1.S94";
constexpr int MENU_PAGE = 7;
constexpr int SLOTS_PAGE = 8;
constexpr int MSG_NOT_FOUND = 17;
// The rows under the menu, kept while the setup page or another program
// runs; both clear these rows across the whole width.
constexpr int SAVE_TOP = 3, SAVE_LEFT = 1, SAVE_BOTTOM = 22, SAVE_RIGHT = 80;

std::string upper(std::string t) {
    std::transform(t.begin(), t.end(), t.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return t;
}

void menu_key_context(Session& s) {
    reset_keys(s.screen);
    set_key_label(s.screen, 10, label::RETURN);
    add_exit_key(s.screen, key::ESC);
}

// Runs one DOS path; false when it could not be started.
bool start(Session& s, const std::string& dos_path) {
    const auto host = s.machine.dos.host_path(dos_path);
    if (!host) {
        return false;
    }
    s.machine.terminal().suspend();
    const int status = run_host_program(*host, {}, host->parent_path());
    s.machine.terminal().resume();
    return status >= 0;
}

// Settings written, files closed and the screen cleared before another
// program runs. The work file holds the swapped-out copies of the return in
// memory, which the preparer continues afterwards, so it is deleted only
// when no return is in memory.
void leave_for_program(Session& s) {
    s.forms.work_file.file.reset();
    if (!is_main_type(s.forms.instances[0].type)) {
        shut_down(s);
        return;
    }
    s.screen.current_attr = s.screen.roles.normal;
    clear_window(s.screen, 0, 1, 1, 25, 80);
    write_options(s);
}

}  // namespace

std::string program_file_name(const std::string& code) {
    std::string name = code;
    squeeze_blanks(name);
    if (upper(name) == "QA") {
        name = "WARD";
    }
    return name + "94.EXE";
}

void run_program(Session& s, const std::string& directory, const std::string& code) {
    leave_for_program(s);
    hide_cursor(s.screen, false);
    std::string trimmed_code = code;
    squeeze_blanks(trimmed_code);
    const std::string name = program_file_name(trimmed_code);
    bool started = start(s, join_path(directory, name, ""));
    const std::string code_upper = upper(trimmed_code);
    if (!started && (code_upper == "QB" || code_upper == "QC")) {
        started = start(s, "C:\\" + trimmed_code + "94\\" + trimmed_code + "94.EXE");
    }
    if (!started && code_upper == "QA") {
        started = start(s, "C:\\KESTRA94\\WARD94.EXE");
    }
    if (!started) {
        show_message(s.screen, MSG_NOT_FOUND);
    }
}

void edit_program_slots(Session& s) {
    Options& o = s.options;
    select_screen(s.screen, 0);
    std::vector<SettingRef> refs = {{&o.qa_dir, -1, true}};
    for (OtherProgram& p : o.programs) {
        refs.push_back({&p.code});
        refs.push_back({&p.directory});
        refs.push_back({&p.text});
    }
    OptionFields fields(s, SLOTS_PAGE, std::move(refs));
    s.screen.current_attr = s.screen.roles.line_clear;
    clear_window(s.screen, 0, 3, 1, 22, 80);
    menu_key_context(s);
    for (;;) {
        draw_key_bar(s.screen);
        show_page(s.screen, 0, 1, 1);
        show_page(s.screen, 0, SLOTS_PAGE, 1);
        const int key = input_screen(s, 0, SLOTS_PAGE);
        if (key == key::ESC || key == key::F10) {
            break;
        }
    }
    fields.store();
}

void other_programs_menu(Session& s) {
    Screen& scr = s.screen;
    Options& o = s.options;
    menu_key_context(s);
    if (!use_menu_file(s.screen, PROGRAMS_FILE)) {
        return;
    }
    std::vector<uint8_t> saved(2 * (SAVE_BOTTOM - SAVE_TOP + 1) * (SAVE_RIGHT - SAVE_LEFT + 1));
    for (;;) {
        menu_key_context(s);
        // The first three fields of the page show the slot codes.
        OptionFields codes(s, MENU_PAGE,
                           {{&o.programs[0].code}, {&o.programs[1].code}, {&o.programs[2].code}});
        draw_key_bar(scr);
        show_page(scr, 0, 1, 1);
        show_page(scr, 0, MENU_PAGE, 1);
        save_rect(scr, SAVE_TOP, SAVE_LEFT, SAVE_BOTTOM, SAVE_RIGHT, saved.data(), saved.size());
        scr.keys.menu_selection = s.configuration.programs_item;
        const KeyCode choice = read_menu_choice(scr, MENU_PAGE);
        s.configuration.programs_item = scr.keys.menu_selection;
        switch (choice) {
            case '1':
            case '2':
            case '3': {
                const OtherProgram& p = o.programs[static_cast<size_t>(choice - '1')];
                run_program(s, p.directory, p.code);
                break;
            }
            case 'F': run_program(s, o.qa_dir, "QA"); break;
            case 'I': edit_program_slots(s); break;
            case key::ESC:
            case key::F10:
            case 'Q':
            case 'q':
                s.configuration.programs_item = 0;
                use_menu_file(s.screen, MAIN_FILE);
                return;
            default: show_message(scr, 2); break;
        }
        restore_rect(scr, SAVE_TOP, SAVE_LEFT, SAVE_BOTTOM, SAVE_RIGHT, saved.data(), saved.size());
    }
}

}  // namespace kestra
