/*
 * Draws into the cell array held in the screen state, with 1-based inclusive coordinates, and
 * drops or clips whatever falls outside it. The character writers at the top take their colour
 * from the shared current attribute and move the cursor as they go, so callers set that attribute
 * first and put it back afterwards. The rectangle functions clip once and then touch cells
 * directly, leaving the cursor alone. The clock and lock indicators build on both, and remember
 * what they last showed so that they redraw only on a change.
 */
#include "screen/video.h"

#include <algorithm>
#include <cstdio>

namespace kestra {

namespace {

struct Rect {
    int top, left, bottom, right;
};

// Clamps a rectangle to the screen; false when nothing of it is left.
bool clip(Rect& r) {
    // Edges are inclusive, so a rectangle of one cell has top equal to bottom. Rows 0 to 30 become
    // 1 to 25, while rows 26 to 30 become 26 to 25 and are refused.
    r.top = std::max(r.top, 1);
    r.left = std::max(r.left, 1);
    r.bottom = std::min(r.bottom, SCREEN_ROWS);
    r.right = std::min(r.right, SCREEN_COLS);
    return r.top <= r.bottom && r.left <= r.right;
}

void write_cell(Screen& s, int row, int col, uint8_t ch, uint8_t attr) {
    if (VideoBuffer::inside(row, col)) s.video.at(row, col) = Cell{ch, attr};
}

}  // namespace

void init_video(Screen& s) {
    uint8_t mode = s.video.video_mode;
    if (mode != 2 && mode != 3 && mode != 7) s.video.video_mode = 3;
}

void set_cursor(Screen& s, int row, int col) {
    s.video.cursor_row = row;
    s.video.cursor_col = col;
}

// The cursor moves even when the position is off the screen and the character itself is dropped.
void put_char(Screen& s, int row, int col, uint8_t ch) {
    set_cursor(s, row, col);
    write_cell(s, row, col, ch, s.current_attr);
}

void put_run(Screen& s, int row, int col, uint8_t ch, int count) {
    set_cursor(s, row, col);
    // The cursor stays on the first column of the run, and a zero or negative count writes
    // nothing, which draw_box relies on for very narrow boxes.
    for (int i = 0; i < count && col + i <= SCREEN_COLS; ++i) write_cell(s, row, col + i, ch, s.current_attr);
}

void put_text(Screen& s, int row, int col, std::string_view text) {
    for (char c : text) {
        if (c == '\0') break;
        // The cursor ends on the last character written, not after it; an empty text leaves it
        // where it was.
        put_char(s, row, col++, static_cast<uint8_t>(c));
    }
}

void clear_window(Screen& s, int lines, int top, int left, int bottom, int right) {
    Rect r{top, left, bottom, right};
    if (!clip(r)) return;
    int height = r.bottom - r.top + 1;
    if (lines <= 0 || lines >= height) {
        fill_rect(s, r.top, r.left, r.bottom, r.right, ' ', s.current_attr);
        return;
    }
    // Rows are copied from the top down, so each source row is read before it is overwritten.
    // Scrolling rows 5 to 10 by 2 moves rows 7 to 10 into 5 to 8, then blanks 9 and 10.
    for (int row = r.top; row <= r.bottom - lines; ++row)
        for (int col = r.left; col <= r.right; ++col) s.video.at(row, col) = s.video.at(row + lines, col);
    fill_rect(s, r.bottom - lines + 1, r.left, r.bottom, r.right, ' ', s.current_attr);
}

void hide_cursor(Screen& s, bool hide) {
    if (hide) {
        // Bit 5 of the start line turns a text-mode cursor off.
        s.video.cursor_start = 0x20;
        s.video.cursor_end = 0;
    } else {
        // This brings back the shape last stored by save_cursor_shape, not the one in force before
        // hiding. Storing while the cursor is hidden would therefore make the hidden shape the one
        // restored.
        s.video.cursor_start = s.saved_cursor_start;
        s.video.cursor_end = s.saved_cursor_end;
    }
}

CursorState get_cursor(const Screen& s) {
    return CursorState{s.video.cursor_row, s.video.cursor_col, s.video.cursor_start};
}

uint8_t read_char_at(Screen& s, int row, int col) {
    set_cursor(s, row, col);
    return VideoBuffer::inside(row, col) ? s.video.at(row, col).ch : ' ';
}

void save_cursor_shape(Screen& s) {
    s.saved_cursor_start = s.video.cursor_start;
    s.saved_cursor_end = s.video.cursor_end;
}

void draw_box(Screen& s, int top, int left, int bottom, int right) {
    uint8_t keep = s.current_attr;
    s.current_attr = s.roles.menu;
    // The clear covers the border cells too, so it has to come before the frame is drawn.
    clear_window(s, 0, top, left, bottom, right);
    s.current_attr = s.roles.frame;
    put_char(s, top, left, 0xC9);
    put_run(s, top, left + 1, 0xCD, right - left - 1);
    put_char(s, top, right, 0xBB);
    for (int row = top + 1; row < bottom; ++row) {
        put_char(s, row, left, 0xBA);
        put_char(s, row, right, 0xBA);
    }
    put_char(s, bottom, left, 0xC8);
    put_run(s, bottom, left + 1, 0xCD, right - left - 1);
    put_char(s, bottom, right, 0xBC);
    s.current_attr = keep;
}

void fill_rect(Screen& s, int top, int left, int bottom, int right, uint8_t ch, uint8_t attr) {
    Rect r{top, left, bottom, right};
    if (!clip(r)) return;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) s.video.at(row, col) = Cell{ch, attr};
}

void fill_attr(Screen& s, int top, int left, int bottom, int right, uint8_t attr) {
    Rect r{top, left, bottom, right};
    if (!clip(r)) return;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) s.video.at(row, col).attr = attr;
}

// Cells are stored row by row as character and attribute pairs, after clipping. Restoring
// therefore needs the same coordinates and size; the full screen takes 2 * 25 * 80 = 4000 bytes.
void save_rect(const Screen& s, int top, int left, int bottom, int right, uint8_t* buf, size_t buf_size) {
    Rect r{top, left, bottom, right};
    if (!clip(r)) return;
    size_t pos = 0;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) {
            // A short buffer ends the copy on a whole cell, and restore_rect stops at the same
            // one.
            if (pos + 2 > buf_size) return;
            const Cell& c = s.video.at(row, col);
            buf[pos++] = c.ch;
            buf[pos++] = c.attr;
        }
}

void restore_rect(Screen& s, int top, int left, int bottom, int right, const uint8_t* buf, size_t buf_size) {
    Rect r{top, left, bottom, right};
    if (!clip(r)) return;
    size_t pos = 0;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) {
            if (pos + 2 > buf_size) return;
            s.video.at(row, col) = Cell{buf[pos], buf[pos + 1]};
            pos += 2;
        }
}

// Style 0 draws double lines and any other style single ones. Unlike draw_box, it leaves the
// interior, the cursor and the current attribute untouched.
void draw_frame(Screen& s, int top, int left, int bottom, int right, int style, uint8_t attr) {
    const uint8_t tl = style == 0 ? 0xC9 : 0xDA, tr = style == 0 ? 0xBB : 0xBF;
    const uint8_t bl = style == 0 ? 0xC8 : 0xC0, br = style == 0 ? 0xBC : 0xD9;
    const uint8_t horiz = style == 0 ? 0xCD : 0xC4, vert = style == 0 ? 0xBA : 0xB3;
    for (int col = left; col <= right; ++col) {
        uint8_t top_ch = col == left ? tl : col == right ? tr : horiz;
        uint8_t bottom_ch = col == left ? bl : col == right ? br : horiz;
        write_cell(s, top, col, top_ch, attr);
        write_cell(s, bottom, col, bottom_ch, attr);
    }
    for (int row = top + 1; row < bottom; ++row) {
        write_cell(s, row, left, vert, attr);
        write_cell(s, row, right, vert, attr);
    }
}

// Only characters change: the attributes already on the screen and the cursor stay. Columns off
// the screen are still counted, so the visible part keeps its place.
void put_text_raw(Screen& s, int row, int col, std::string_view text) {
    for (char c : text) {
        if (c == '\0') break;
        if (VideoBuffer::inside(row, col)) s.video.at(row, col).ch = static_cast<uint8_t>(c);
        ++col;
    }
}

namespace {

// Runs an indicator write with the cursor hidden, then puts position and
// visibility back as they were.
template <typename F>
void with_cursor_kept(Screen& s, F write) {
    // The live shape is kept here because hide_cursor(s, false) would load the saved shape and
    // could show a cursor that was hidden before.
    CursorState keep = get_cursor(s);
    uint8_t keep_end = s.video.cursor_end;
    hide_cursor(s, true);
    write();
    set_cursor(s, keep.row, keep.col);
    s.video.cursor_start = keep.start;
    s.video.cursor_end = keep_end;
}

}  // namespace

void show_clock(Screen& s) {
    DateTime now = s.machine.clock.now();
    char time_text[8];
    std::snprintf(time_text, sizeof time_text, "%02d:%02d", now.hour % 100, now.minute % 100);
    // Only hours and minutes are compared, so the date is also redrawn just when the minute
    // changes or the remembered text has been cleared.
    if (s.last_time_shown == time_text) return;
    with_cursor_kept(s, [&] {
        char date_text[12];
        std::snprintf(date_text, sizeof date_text, "%02d/%02d/%02d", now.month % 100, now.day % 100,
                      now.year % 100);
        uint8_t keep = s.current_attr;
        s.current_attr = s.roles.title;
        put_text(s, 1, 66, date_text);
        put_text(s, 1, 75, time_text);
        s.current_attr = keep;
    });
    s.last_time_shown = time_text;
}

void show_lock_state(Screen& s, bool force) {
    uint16_t state = s.machine.shift_state;
    // The whole shift state is compared, so a change in any of its bits redraws both indicators.
    if (state == s.last_lock_state && !force) return;
    s.last_lock_state = state;
    with_cursor_kept(s, [&] {
        uint8_t keep = s.current_attr;
        s.current_attr = s.roles.key_name;
        // Blanks of equal width erase an indicator whose lock is off. NUM takes columns 56 to 58
        // and CAPS 60 to 63.
        put_text(s, 24, 60, (state & SHIFT_CAPS_LOCK) ? "CAPS" : "    ");
        put_text(s, 24, 56, (state & SHIFT_NUM_LOCK) ? "NUM" : "   ");
        s.current_attr = keep;
    });
}

void clear_screen(Screen& s) {
    uint8_t keep = s.current_attr;
    s.current_attr = s.roles.normal;
    clear_window(s, 0, 1, 1, s.message_showing ? 23 : 25, 80);
    s.current_attr = keep;
    // Row 1 has lost the clock, and forgetting the time makes the next show_clock draw it even
    // within the same minute.
    s.last_time_shown.clear();
    // With row 24 cleared, the next wait draws CAPS and NUM again.
    if (!s.message_showing) s.last_lock_state = LOCK_STATE_UNSHOWN;
}

}  // namespace kestra
