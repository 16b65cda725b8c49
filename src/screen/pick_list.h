// The pick list: a framed, scrolling list of rows with up to four text
// columns, a cursor bar, marks for multiple choice, type-ahead search and a
// scroll bar. The forms, review, delete and copy lists, the return directory
// and the print lists are pick lists.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace kestra {

// What run_pick_list returns besides a chosen row.
constexpr int PICK_CANCELLED = -1;      // Esc or F10
constexpr int PICK_F3 = 183;            // F3 with the cursor line on
constexpr int PICK_WINDOW_MOVED = 203;  // the visible window moved, when asked

constexpr uint8_t PICK_MARK = 0xFB;  // the usual mark: a check sign
constexpr int PICK_COLUMNS = 4;
constexpr int SEARCH_WIDTH_MAX = 18;

struct PickRow {
    uint8_t mark = ' ';      // blank when unmarked
    bool highlight = false;  // drawn in the highlight colour (forms present in the return)
    bool separator = false;  // a header row the cursor never rests on
    std::array<std::string, PICK_COLUMNS> texts;  // an empty text draws nothing
};

enum class SearchColour { Menu, Normal };

// The settings a caller fills before each use; top and cursor are kept
// between calls so that a list reopens where it was left.
struct PickList {
    bool digit_marks = false;          // a digit 1..9 becomes the cursor row's mark
    bool multiple = false;             // rows can be marked
    bool search = false;               // type-ahead search on column 1
    bool window_moved_return = false;  // return PICK_WINDOW_MOVED when the window moves
    bool cursor_line = false;          // " (Cursor on #nnn of nnn) " and F3
    int page = 0;                      // menu screen page drawn over the frame, 0 none
    int frame_top = 0, frame_left = 0, frame_bottom = 0, frame_right = 0;
    int first_row = 0;  // screen row of the first visible list row
    int visible_rows = 1;
    int mark_col = 0;                           // 0: no marks shown
    std::array<int, PICK_COLUMNS> text_cols{};  // 0: column not shown
    int search_row = 0, search_col = 0;
    int search_width = 8;      // at most SEARCH_WIDTH_MAX
    bool search_reset = true;  // the search text starts empty on entry
    SearchColour search_colour = SearchColour::Menu;
    uint8_t mark = PICK_MARK;  // written by Enter, "+" and Space
    std::vector<PickRow> rows;
    int top = 0;
    int cursor = 0;
    std::string search_text;  // kept between calls unless reset
    int search_pos = 0;
};

// Draws the list and takes keys until one ends it: the chosen row (Enter),
// PICK_CANCELLED, PICK_F3 or PICK_WINDOW_MOVED. Marks stay in the rows; top
// and cursor are stored back except when the list is cancelled.
int run_pick_list(Screen& s, PickList& list);
// run_pick_list for a list that takes only its own keys: the key bar shows
// F10 alone, to leave it.
int run_pick_list_alone(Screen& s, PickList& list);

}  // namespace kestra
