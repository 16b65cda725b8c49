// The help window on the right of the screen and its scrolling keys.
#pragma once
#include <cstddef>

namespace kestra {

class Session;

// Draws the window with the lines from `first` on (rows 3 to 22), the scroll
// and position marks and, at the text end, " END OF HELP TOPIC ". Returns the
// start of the line after the last line shown.
size_t draw_help_window(Session& s, size_t first);

// Shows the loaded text from the first line of the topic and runs the window
// until Esc or F10.
void view_help(Session& s, int topic);

}  // namespace kestra
