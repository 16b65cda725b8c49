// The terminal type's description, read on its own: the terminfo header
// defines names (such as bell) that the rest of the platform uses.
#include "platform/terminal_type.h"

#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#else
#include <curses.h>
#include <term.h>
#endif
#include <unistd.h>

namespace kestra {

bool terminal_type_usable(const char* term, std::string& why) {
    if (term == nullptr || *term == '\0') {
        why = "TERM is not set: kestra needs the type of a full-screen terminal";
        return false;
    }
    const std::string named = std::string("the terminal type \"") + term + "\"";
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        why = named + " is not known here (no terminfo entry)";
        return false;
    }
    const char* cup = tigetstr("cup");
    const bool addressable =
        cup != nullptr && cup != reinterpret_cast<const char*>(-1) && tigetflag("hc") <= 0;
    del_curterm(cur_term);
    if (!addressable) why = named + " cannot place the cursor: kestra needs a full-screen terminal";
    return addressable;
}

}  // namespace kestra
