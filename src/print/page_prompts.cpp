// What the preparer sees at the pages of a job: the page status, the pause
// before a page and the change of paper.
#include <string>

#include "print/print_job.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr const char* STRIKE_KEY = "Strike any key when ready...";

void clear_rows(Session& s, int top, int bottom) {
    s.screen.current_attr = s.screen.roles.normal;
    clear_window(s.screen, 0, top, 1, bottom, 80);
}

std::string title_of(Session& s, int type) {
    if (type <= 0 || type >= FORM_TYPES) return {};
    std::string t = s.forms.entry(type).title;
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

void wait_any_key(Session& s) { read_key(s.screen); }

}  // namespace

void show_page_status(Session& s, int page) {
    Screen& scr = s.screen;
    clear_rows(s, 3, 22);
    put_text(scr, 9, 26, "Working on tax return:");
    put_text(scr, 9, 49, s.print.return_name);
    put_text(scr, 11, 26,
             print_flag_yes(s.options, PrintFlag::ToPrinter) ? "Printing page " : "Building page ");
    put_text(scr, 11, 40, std::to_string(page));
    put_text(scr, 11, 42, "of ");
    put_text(scr, 11, 45, title_of(s, s.print.form_type));
}

void pause_before_page(Session& s, int type, int page) {
    Screen& scr = s.screen;
    flush_print_output(s);
    put_text(scr, 11, 26, "Ready to print PAGE ");
    put_text(scr, 11, 46, std::to_string(page));
    put_text(scr, 11, 48, "of ");
    put_text(scr, 11, 51, title_of(s, type));
    put_text(scr, 13, 26, STRIKE_KEY);
    wait_any_key(s);
    clear_rows(s, 11, 13);
}

void change_paper(Session& s) {
    send_print_byte(s, 12);
    if (!print_flag_yes(s.options, PrintFlag::Pause)) return;
    flush_print_output(s);
    put_text(s.screen, 11, 26, "Change paper...                         ");
    put_text(s.screen, 13, 26, STRIKE_KEY);
    wait_any_key(s);
    clear_rows(s, 11, 13);
}

}  // namespace kestra
