// The help text stream (topic marks, lines ended by 0xFF, the end mark) and
// the expansion of one stored line into what the window or the printer shows.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_state.h"

namespace kestra {

constexpr uint8_t HELP_TOPIC_MARK = 0x5E;  // "^", then the topic number
constexpr uint8_t HELP_END_MARK = 0x7E;    // "~"
constexpr uint8_t HELP_LINE_END = 0xFF;
constexpr uint8_t HELP_RUN = 0xF2;        // 0xF2 n c: c written n times
constexpr uint8_t HELP_HIGHLIGHT = 0x02;  // switches the highlight on or off
constexpr int HELP_WINDOW_COLUMNS = 56;   // columns 24 to 79 of the window

// Reads the stream from its first byte into the loaded text: topic marks set
// their topic (a number above 24 is ignored), lines are stored with a NUL,
// up to "~" or the end of the bytes. Topics without a mark start at the first
// line. A line that would overflow HELP_TEXT_SIZE ends the text. The help
// is complete when the "~" was reached.
void parse_help_stream(std::string_view stream, HelpState& help);

// One shown character of an expanded line.
struct HelpCell {
    uint8_t ch = ' ';
    bool highlight = false;
};

// The cells of a stored line as the window draws it: runs and word codes are
// expanded, and each highlight switch toggles the highlight and takes one
// blank column unless it stands at the start of the line. `highlight` is the
// state before the line and is left as the line ends it.
std::vector<HelpCell> expand_help_line(std::string_view line, bool& highlight);

// The line as printed text: as the window shows it, with the highlight left
// out (a switch at the start is dropped, any other becomes a blank).
std::string help_line_text(std::string_view line);

// The stored line that starts at `at` in the loaded text (up to its NUL).
std::string_view help_line_at(const HelpState& help, size_t at);
// Start of the line after the one at `at`, or the text end.
size_t next_help_line(const HelpState& help, size_t at);
// Start of the line before the one at `at` (at itself at the first line).
size_t previous_help_line(const HelpState& help, size_t at);

}  // namespace kestra
