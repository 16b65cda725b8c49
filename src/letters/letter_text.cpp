/*
 * Keeps a letter as one flat byte block and gives access to it by line number. Reads produce a
 * full-width string and writes store a full-width line with its NUL; blanking, testing, moving and
 * printing all go through these two. An index outside the text reads as blank and writes nothing,
 * while letter_line_bytes hands out the raw storage and clamps the index instead.
 */
#include "letters/letter_text.h"

#include <algorithm>
#include <cstring>

namespace kestra {

namespace {

size_t line_offset(int i) { return static_cast<size_t>(i) * LETTER_LINE_SIZE; }

bool valid_line(int i) { return i >= 0 && i < LETTER_LINES; }

}  // namespace

void blank_letter(LetterBytes& text) {
    for (int i = 0; i < LETTER_LINES; ++i) set_letter_line(text, i, {});
}

std::string letter_line(const LetterBytes& text, int i) {
    std::string line(LETTER_WIDTH, ' ');
    if (!valid_line(i)) return line;
    const uint8_t* p = text.data() + line_offset(i);
    for (int c = 0; c < LETTER_WIDTH && p[c] != 0; ++c)
        line[static_cast<size_t>(c)] = static_cast<char>(p[c]);
    return line;
}

void set_letter_line(LetterBytes& text, int i, std::string_view line) {
    if (!valid_line(i)) return;
    uint8_t* p = text.data() + line_offset(i);
    for (size_t c = 0; c < static_cast<size_t>(LETTER_WIDTH); ++c) {
        const char ch = c < line.size() ? line[c] : ' ';
        // A NUL inside the line is stored as a space, since letter_line would stop there and lose
        // the rest.
        p[c] = static_cast<uint8_t>(ch == '\0' ? ' ' : ch);
    }
    p[LETTER_WIDTH] = 0;
}

bool letter_line_blank(const LetterBytes& text, int i) {
    const std::string line = letter_line(text, i);
    return line.find_first_not_of(' ') == std::string::npos;
}

int last_letter_line(const LetterBytes& text) {
    for (int i = LETTER_LINES - 1; i >= 0; --i)
        if (!letter_line_blank(text, i)) return i;
    return -1;
}

void delete_letter_line(LetterBytes& text, int i) {
    if (!valid_line(i)) return;
    // Copying runs from i towards the end, so each line is read before it is overwritten.
    for (int j = i; j < LETTER_LINES - 1; ++j) set_letter_line(text, j, letter_line(text, j + 1));
    set_letter_line(text, LETTER_LINES - 1, {});
}

void insert_letter_line(LetterBytes& text, int i) {
    if (!valid_line(i)) return;
    // Copying starts at the bottom; from the top, line i would be repeated in every line below it.
    for (int j = LETTER_LINES - 1; j > i; --j) set_letter_line(text, j, letter_line(text, j - 1));
    set_letter_line(text, i, {});
}

std::vector<std::string> letter_print_lines(const LetterBytes& text) {
    std::vector<std::string> lines;
    const int last = last_letter_line(text);
    for (int i = 0; i <= last; ++i) {
        std::string line = letter_line(text, i);
        // On a blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

uint8_t* letter_line_bytes(LetterBytes& text, int i) {
    return text.data() + line_offset(std::clamp(i, 0, LETTER_LINES - 1));
}

}  // namespace kestra
