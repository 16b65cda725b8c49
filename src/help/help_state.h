// The loaded help text: its lines, where each topic starts, and whether it is
// a help file or the audit report (which chooses the printed heading).
#pragma once
#include <array>
#include <cstddef>
#include <vector>

namespace kestra {

constexpr int HELP_TOPICS = 25;  // topics 0 to 24
// Room for the lines of one help text with their NULs; a text that needs more
// is cut at the last line that fits.
constexpr size_t HELP_TEXT_SIZE = 32000;

enum class HelpMode { Help, Audit };

struct HelpState {
    std::vector<char> text;                   // the lines, each ended by NUL
    std::array<size_t, HELP_TOPICS> topic{};  // first line of each topic
    size_t text_end = 0;                      // just past the last line
    bool complete = false;                    // the stream's end mark was read
    HelpMode mode = HelpMode::Help;
};

}  // namespace kestra
