// The lines of a letter text (120 lines of 65 characters, each with its
// NUL): reading, writing, blanking, moving lines, and the last line used.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "returns/return_files_state.h"

namespace kestra {

constexpr int LETTER_LINES = 120;
constexpr int LETTER_WIDTH = 65;
constexpr int LETTER_LINE_SIZE = LETTER_WIDTH + 1;

// Every line 65 spaces and its NUL.
void blank_letter(LetterBytes& text);
// Line i (0-based) as 65 characters: a stored line ends at its NUL or its
// 65th character and is padded with spaces; a NUL inside never leaks.
std::string letter_line(const LetterBytes& text, int i);
// Writes line i: cut to 65 characters, padded with spaces, NUL at the end.
void set_letter_line(LetterBytes& text, int i, std::string_view line);
bool letter_line_blank(const LetterBytes& text, int i);
// The index of the last line that is not blank, -1 when every line is.
int last_letter_line(const LetterBytes& text);
// Removes line i: the lines below move up and the last line becomes blank.
void delete_letter_line(LetterBytes& text, int i);
// Inserts a blank line at i: the lines from it move down, the last is lost.
void insert_letter_line(LetterBytes& text, int i);
// The lines as they print: from the first to the last that is not blank,
// each without its trailing spaces.
std::vector<std::string> letter_print_lines(const LetterBytes& text);
// The address of line i's 66 bytes, for a field that edits it in place.
uint8_t* letter_line_bytes(LetterBytes& text, int i);

}  // namespace kestra
