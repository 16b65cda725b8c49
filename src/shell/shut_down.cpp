#include "shell/shut_down.h"

#include "forms/work_file.h"
#include "screen/video.h"
#include "shell/options_file.h"

namespace kestra {

void shut_down(Session& s) {
    Screen& scr = s.screen;
    scr.current_attr = scr.roles.normal;
    clear_window(scr, 0, 1, 1, 25, 80);
    write_options(s);
    remove_work_file(s);
}

void show_closing_screen(Session& s) {
    Screen& scr = s.screen;
    put_text(scr, 10, 28, CLOSING_THANKS);
    put_text(scr, 19, 18, CLOSING_BACKUP);
}

}  // namespace kestra
