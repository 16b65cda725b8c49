/*
 * Runs the main menu loop and the two menus directly below it, sending each choice to the unit
 * that does the work. The return menu starts, loads or continues a return and goes straight into
 * form entry; after that it closes the work file and falls back to the main menu. The menus share
 * the session: instances[0] tells whether a return is in memory, and s.shell keeps the selections
 * of the main and file utilities menus. Each menu sets up its keys before it reads a choice,
 * because the menus it opens set up their own.
 */
#include "shell/main_menu.h"

#include "entry/form_entry.h"
#include "forms/formhdlr.h"
#include "forms/work_file.h"
#include "print/print_job.h"
#include "returns/file_operations.h"
#include "returns/load_return.h"
#include "returns/return_lock.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/video.h"
#include "shell/configuration.h"
#include "shell/other_programs.h"

namespace kestra {

namespace {

constexpr int HEADER_PAGE = 1;
constexpr int MAIN_PAGE = 2;
constexpr int RETURN_PAGE = 3;
constexpr int FILE_UTILITIES_PAGE = 14;

bool is_leave_key(KeyCode k) { return k == key::ESC || k == key::F10 || k == 'Q' || k == 'q'; }

void show_menu_pages(Screen& scr, int page) {
    select_screen(scr, 0);
    show_page(scr, 0, HEADER_PAGE, 1);
    show_page(scr, 0, page, 1);
}

void redraw_main(Screen& scr) {
    scr.current_attr = scr.roles.normal;
    clear_screen(scr);
    draw_key_bar(scr);
    show_menu_pages(scr, MAIN_PAGE);
}

// The first form instance stands for the return: setting its type to 0, as start_new_return does,
// is what marks memory as holding none.
bool return_in_memory(const Session& s) { return is_main_type(s.forms.instances[0].type); }

// A new resident (1) or nonresident (2) return, worked on at once.
bool start_new_return(Session& s, int main_type) {
    if (!prepare_work_file(s, true)) {
        // The old work file has gone with the copies of the return that was
        // in memory: that return can no longer be continued or saved whole.
        s.forms.instances[0].type = 0;
        return false;
    }
    // The previous return is given up before the new one is made, and both names are blanked to
    // their fixed widths of 8 and 25. If new_return then fails, no return is left in memory and
    // the menu stays open.
    s.forms.instances[0].type = 0;
    release_return_file(s);
    s.shell.return_name.assign(8, ' ');
    s.shell.client_name.assign(25, ' ');
    if (!new_return(s, main_type)) return false;
    form_entry(s, 0);
    return true;
}

// A return chosen from the data directory, worked on at once. The return in
// memory gives way only once another has been chosen, so leaving the list
// keeps it.
bool load_saved_return(Session& s) {
    // Only a result of 1 leads on to form entry; any other keeps the return menu open.
    if (choose_and_load_return(s) != 1) return false;
    form_entry(s, 0);
    return true;
}

bool continue_return(Session& s) {
    // The work file is reopened only if a return is in memory. Message 12 appears just when
    // nothing else is showing, so a message already on the screen is not overwritten.
    if (!return_in_memory(s) || !reopen_work_file(s)) {
        if (!s.screen.message_showing) show_message(s.screen, 12);
        return false;
    }
    form_entry(s, 0);
    return true;
}

}  // namespace

// Returns only on a leave key: Esc, F10, Q or q. An initial key goes through the same switch as a
// typed one, so a leave key passed in ends the menu at once.
void main_menu(Session& s, KeyCode initial_key) {
    Screen& scr = s.screen;
    bool redraw = true;
    for (;;) {
        reset_keys(scr);
        set_key_label(scr, 10, label::RETURN);
        add_exit_key(scr, key::ENTER);
        add_exit_key(scr, key::ESC);
        // Drawing clears the whole screen, so it is skipped after an unknown choice, whose message
        // would otherwise vanish before it could be read.
        if (redraw) redraw_main(scr);
        redraw = false;

        KeyCode choice;
        if (initial_key != ' ') {
            choice = initial_key;
            // The initial key is used once. With '1' the return menu opens first, and the next
            // round reads the keyboard.
            initial_key = ' ';
        } else {
            scr.keys.menu_selection = s.shell.main_menu_selection;
            choice = read_menu_choice(scr, MAIN_PAGE);
            s.shell.main_menu_selection = scr.keys.menu_selection;
            redraw = true;
        }

        switch (choice) {
            case '1':
                return_menu(s);
                redraw = true;
                break;
            case '2':
                print_marked_returns(s);
                redraw = true;
                break;
            case '4':
                configuration_menu(s);
                redraw = true;
                break;
            case '6':
                other_programs_menu(s);
                redraw = true;
                break;
            case '5':
                file_utilities_menu(s);
                redraw = true;
                break;
            default:
                if (is_leave_key(choice)) return;
                show_message(scr, 2);
                redraw = false;
                break;
        }
    }
}

void return_menu(Session& s) {
    Screen& scr = s.screen;
    for (;;) {
        reset_keys(scr);
        set_key_label(scr, 10, label::RETURN);
        add_exit_key(scr, key::ESC);
        select_screen(scr, 0);
        draw_key_bar(scr);
        show_menu_pages(scr, RETURN_PAGE);
        scr.keys.menu_selection = 0;
        KeyCode choice = read_menu_choice(scr, RETURN_PAGE);
        // done stays false when an action was called off or failed, which keeps this menu open for
        // another choice.
        bool done = false;
        switch (choice) {
            case '1': done = start_new_return(s, 1); break;
            case 'N':
            case 'n': done = start_new_return(s, 2); break;
            case '3': done = continue_return(s); break;
            case '2': done = load_saved_return(s); break;
            default:
                done = is_leave_key(choice);
                if (!done) show_message(scr, 2);
                break;
        }
        if (done) {
            // The work file does not stay open outside this menu; continue_return opens it again
            // when needed.
            s.forms.work_file.file.reset();
            return;
        }
    }
}

void file_utilities_menu(Session& s) {
    Screen& scr = s.screen;
    reset_keys(scr);
    set_key_label(scr, 10, label::RETURN);
    add_exit_key(scr, key::ESC);
    for (;;) {
        // Each round saves the rows before the menu is drawn over them and puts them back after
        // the action. A leave key returns without restoring, as main_menu then redraws everything.
        save_rect(scr, 3, 1, 22, 80, scr.save_buffer.data(), scr.save_buffer.size());
        draw_key_bar(scr);
        show_menu_pages(scr, FILE_UTILITIES_PAGE);
        scr.keys.menu_selection = s.shell.file_menu_selection;
        KeyCode choice = read_menu_choice(scr, FILE_UTILITIES_PAGE);
        s.shell.file_menu_selection = scr.keys.menu_selection;
        if (is_leave_key(choice)) return;
        switch (choice) {
            case '1': copy_returns(s); break;
            case '2': delete_returns(s); break;
            case '3': restore_backups(s); break;
            case '4': move_returns(s); break;
            default: show_message(scr, 2); break;
        }
        restore_rect(scr, 3, 1, 22, 80, scr.save_buffer.data(), scr.save_buffer.size());
    }
}

}  // namespace kestra
