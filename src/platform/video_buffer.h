// The 80 x 25 text screen as the program sees it: one character byte (code
// page 437) and one attribute byte per cell, plus the cursor. Every screen
// primitive writes here; terminals only present it.
#pragma once
#include <array>
#include <cstdint>

namespace kestra {

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

struct VideoBuffer {
    std::array<Cell, SCREEN_ROWS * SCREEN_COLS> cells{};
    int cursor_row = 1;  // 1-based
    int cursor_col = 1;
    uint8_t cursor_start = 6;  // cursor shape scan lines; start 0x20 hides it
    uint8_t cursor_end = 7;
    uint8_t video_mode = 3;

    // Cell at a 1-based position; callers keep rows 1..25 and columns 1..80.
    Cell& at(int row, int col) { return cells[static_cast<size_t>((row - 1) * SCREEN_COLS + (col - 1))]; }
    const Cell& at(int row, int col) const {
        return cells[static_cast<size_t>((row - 1) * SCREEN_COLS + (col - 1))];
    }
    static bool inside(int row, int col) {
        return row >= 1 && row <= SCREEN_ROWS && col >= 1 && col <= SCREEN_COLS;
    }
    bool cursor_hidden() const { return (cursor_start & 0x20) != 0; }
};

}  // namespace kestra
