// Small conversions every subsystem uses: fixed-width blank-padded texts,
// DOS paths joined from a setting and a name, text lines, amounts in cents
// and their screen forms, and day numbers of dates.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kestra {

// Writes count copies of c and a NUL (buf holds count + 1 bytes).
void fill_chars(char* buf, char c, int count);
void squeeze_blanks(char* text);
void squeeze_blanks(std::string& text);
void trim_right(char* text);
void trim_right(std::string& text);
// The text without its trailing blanks.
std::string trimmed_right(std::string text);
// Whether the text is empty or blanks only.
bool is_blank(std::string_view text);
void right_justify(char* text);
// Moves the text left by n; needs n leading blanks, else -1 and no change.
int shift_left(char* text, int n);
// Moves the text right by n, dropping its last n characters; -1 when n is not
// smaller than the length.
int shift_right(char* text, int n);
int find_char(const char* text, int start, char c);
int first_nonblank(const char* text, int start);
// Copies at most count characters of src (stopping at its NUL) and terminates.
void copy_bounded(char* dst, const char* src, int count);

// Directory setting (blanks removed; a backslash added when longer than 3
// characters) followed by name and extension (blanks removed).
std::string join_path(std::string_view directory, std::string_view name, std::string_view extension);

// Reads one line ended by a line feed, carriage returns dropped; 1 with the
// line, 0 at end of file or on a read error (a last line without a line
// feed is not returned). At most max_len characters are kept; the rest of a
// longer line is read and dropped.
int read_line(std::string& line, std::FILE* f, size_t max_len = 4096);

// Right-aligned amount text; 0 gives width blanks; a longer result is not cut.
std::string format_amount(int32_t value, int width, int decimals);
std::string format_int(int16_t value, int width);
std::string format_whole_units(int32_t value, int width);
// Amount from typed text; kinds $ % Z @ X are scaled to hundredths. Digits
// beyond what 32 bits hold wrap as 32-bit arithmetic does.
int32_t parse_amount(std::string_view text, char kind);
// Whether a text is a number as a preparer may type it into a field of the
// kind: blanks anywhere, a "-" only in front of the digits, and in kinds
// $ % Z @ X at most one ".". Nothing else: no "$", "," or "(".
bool is_typed_number(std::string_view text, char kind);
// The value of such a text, scaled as parse_amount scales the kind (digits
// beyond two decimals are dropped). Nothing when the text is no such number
// or its value does not fit the kind's storage: 16 bits for a count (I), 32
// for every other kind.
std::optional<int32_t> read_typed_number(std::string_view text, char kind);
// Day number of an MM?DD?YY text; 0 for an invalid month or a year below 20.
uint16_t day_number(std::string_view text);

}  // namespace kestra
