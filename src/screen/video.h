// Video and window primitives over the cell array. Coordinates are 1-based;
// writes outside the 80 x 25 screen are dropped.
#pragma once
#include <cstdint>
#include <string_view>

#include "screen/screen.h"

namespace kestra {

// Keeps text modes 2, 3 and 7; anything else becomes mode 3.
void init_video(Screen& s);

void set_cursor(Screen& s, int row, int col);
void put_char(Screen& s, int row, int col, uint8_t ch);
void put_run(Screen& s, int row, int col, uint8_t ch, int count);
void put_text(Screen& s, int row, int col, std::string_view text);
// Scrolls the rectangle up by lines (0 clears it) with blanks in current_attr.
void clear_window(Screen& s, int lines, int top, int left, int bottom, int right);
void hide_cursor(Screen& s, bool hide);
struct CursorState {
    int row;
    int col;
    uint8_t start;
};
CursorState get_cursor(const Screen& s);
uint8_t read_char_at(Screen& s, int row, int col);
void save_cursor_shape(Screen& s);
void draw_box(Screen& s, int top, int left, int bottom, int right);

void fill_rect(Screen& s, int top, int left, int bottom, int right, uint8_t ch, uint8_t attr);
void fill_attr(Screen& s, int top, int left, int bottom, int right, uint8_t attr);
// Buffers hold 2 * rows * columns bytes; buf_size guards the copy.
void save_rect(const Screen& s, int top, int left, int bottom, int right, uint8_t* buf, size_t buf_size);
void restore_rect(Screen& s, int top, int left, int bottom, int right, const uint8_t* buf, size_t buf_size);
void draw_frame(Screen& s, int top, int left, int bottom, int right, int style, uint8_t attr);
void put_text_raw(Screen& s, int row, int col, std::string_view text);

void show_clock(Screen& s);
void show_lock_state(Screen& s, bool force);

// Clears rows 1 to 23 when a message is showing on row 24, else 1 to 25, in
// the normal attribute.
void clear_screen(Screen& s);

}  // namespace kestra
