// The page interpreter: a form's print file (.P94) read byte by byte into
// printed lines. A file is made of sections, each for one print mode
// ("//" and the mode byte); only the sections of the form's mode count.
// Sections "1" and "2" build lines in the line buffer; any other section
// sends its bytes at once.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace kestra {

class Session;

// Print file commands (bytes 220 to 255).
namespace pc {
constexpr uint8_t CR = 220, END_LINE = 221, BYTE_222 = 222, COLUMN = 223, HAS_DATA = 224, FIELD = 225,
                  CHECK = 226, ITEM = 227, PAGE = 228, CODE_L = 229, CODE_M = 230, CODE_I = 231, CODE_J = 232,
                  CODE_E = 233, CODE_F = 234, CODE_G = 235, CODE_A = 236, CODE_B = 237, UNDERLINE_ON = 238,
                  UNDERLINE_OFF = 239, END_PAGE = 240, RESET = 241, REPEAT = 242, FIELD_2 = 243, LASER = 244,
                  CODE_K = 245, EMPTY_FIELD = 246, FIELD_3 = 247, EMPTY_ITEM = 248, ITEM_2 = 249,
                  NO_CHECK = 250, CHECK_2 = 251, FRACTION2 = 252, FRACTION4 = 253, BYTE_254 = 254,
                  NOTHING = 255;
}  // namespace pc

// Interprets the print file of the form set in the print state; 27 when the
// preparer pressed Esc or the printer stopped taking bytes (message 14),
// 1 otherwise. A file that ends inside a command, or a command naming a field
// the screen does not have, ends the form there.
int run_print_file(Session& s, std::span<const uint8_t> file);

// The control code of the letter: into the line buffer at the column in a
// buffered section (not counted as a printed column), sent otherwise.
void send_code(Session& s, char letter);
// Fills the whole line buffer with spaces.
void clear_line_buffer(Session& s);
// Turns the underline state off, as at the start of every form.
void reset_underline(Session& s);

}  // namespace kestra
