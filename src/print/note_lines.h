// The named items of the notes for the file on the additional information
// form: NOTES, their heading, and NOTE1 to NOTE16, their lines.
#pragma once
#include <string_view>

namespace kestra {

constexpr int NOTE_LINES = 16;
constexpr int NOTE_WIDTH = 70;           // a note line's characters
constexpr int NOTES_HEADING_WIDTH = 47;  // "Notes for the file (not filed with the return)"

// The line number 1 to 16 of a note line item, 0 for any other name.
constexpr int note_line(std::string_view name) {
    if (name.size() < 5 || name.size() > 6 || name.substr(0, 4) != "NOTE" || name[4] == '0') return 0;
    int n = 0;
    for (const char c : name.substr(4)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n <= NOTE_LINES ? n : 0;
}

}  // namespace kestra
