// The options file RI94.OPT: reading it at start-up, writing it at the end of
// a run and before another program starts, the system defaults, and the
// colour scheme computed from the ten colour numbers.
#pragma once
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace kestra {

class Session;
struct Options;

constexpr int PATH_WIDTH = 25;
constexpr int FEE_WIDTH = 6;

// Applies every line of the open file, then sets the temporary file mode.
void read_options(Session& s, DosFile& file);
// Restores the cursor shape and writes RI94.OPT in the current directory;
// when the file cannot be created the settings are not written, silently.
void write_options(Session& s);
// Writes RI94.OPT alone, the screen as it is (a settings screen left with F2,
// a signal end).
void save_options_file(Session& s);
// The text of the options file for the settings, lines in file order.
std::string format_options(const Options& o);
// Three texts of format_options: the settings as this copy last knew the
// file (before), as they are here now (mine) and as the file holds them now
// (theirs). Each setting changed here since comes from mine, every other
// from theirs.
std::string merge_options(std::string_view before, std::string_view mine, std::string_view theirs);
// Every setting to its default, then message 54.
void set_default_options(Session& s);

// The ten colour numbers of the display type's default set.
void set_default_colours(Session& s, bool monochrome);
// Attribute roles from the colour numbers, then the colour check: a bad pair
// returns the whole colour set to the defaults of the display type.
void apply_colours(Session& s);
// 2 when the data and temporary work paths are on different drives or the
// drive holds 2,000,000 bytes or more, else 1.
void set_temp_file_mode(Session& s);

}  // namespace kestra
