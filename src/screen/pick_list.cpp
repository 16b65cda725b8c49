// Drawing the pick list, its keys, the type-ahead search and the scrolling
// of its window.
#include "screen/pick_list.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "screen/keyboard.h"
#include "screen/screen_file.h"
#include "screen/video.h"

namespace kestra {

namespace {

// Runs a list as a loop that draws, reads one key and acts on it until a key yields a result. The
// constructor first fits the caller's saved top, cursor and search text to the current rows. A key
// then becomes a target row, a mark or an edit of the search text, and moves of the cursor go
// through move_to, which also shifts the window. Marks and search text change directly in the
// caller's list, while top and cursor are working copies that keep() stores back.
constexpr uint8_t SCROLL_UP = 0x18;
constexpr uint8_t SCROLL_DOWN = 0x19;
constexpr uint8_t SCROLL_TRACK = 0xBA;
constexpr uint8_t SCROLL_BLOCK = 0xDB;
// Offsets from the frame's left column on its bottom line. PGUP fills 2 to 5 and PGDN 8 to 11, so
// the cursor text at 14 overwrites neither.
constexpr int PGUP_OFFSET = 2;
constexpr int PGDN_OFFSET = 8;
constexpr int CURSOR_LINE_OFFSET = 14;
constexpr std::string_view SEARCH_LABEL = "Search: [";

// Changes a to z only, whatever the locale; other bytes pass through.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string to_upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

bool is_search_char(KeyCode k) { return k >= ' ' && k < 127; }

// One run of a list: the working top and cursor, stored back only when the
// list ends in a way that keeps them.
class PickRun {
  public:
    // The row count is taken once here, so rows must not be added or removed while the list runs.
    PickRun(Screen& s, PickList& l) : s_(s), l_(l), count_(static_cast<int>(l.rows.size())) {
        visible_ = std::max(l_.visible_rows, 1);
        width_ = std::clamp(l_.search_width, 1, SEARCH_WIDTH_MAX);
        // The text must be exactly width_ characters long, since search_key writes into it by
        // index. A changed width therefore discards a kept text as well.
        if (l_.search_reset || static_cast<int>(l_.search_text.size()) != width_) {
            l_.search_text.assign(static_cast<size_t>(width_), ' ');
            l_.search_pos = 0;
        }
        l_.search_pos = std::clamp(l_.search_pos, 0, width_ - 1);
        // The inner max keeps the upper bound at 0 for an empty list, as clamp needs bounds in
        // order.
        cursor_ = std::clamp(l_.cursor, 0, std::max(count_ - 1, 0));
        // Looks below the separator first, then above. If all rows are separators the cursor stays
        // on one, and Enter rings the bell.
        if (count_ > 0 && row(cursor_).separator) {
            int next = next_selectable(cursor_);
            cursor_ = next != cursor_ ? next : previous_selectable(cursor_);
        }
        top_ = std::clamp(l_.top, 0, std::max(count_ - 1, 0));
        // The cursor wins over a saved top: with top 0, ten visible rows and cursor 12, the window
        // starts at row 12.
        if (!in_window(cursor_)) top_ = cursor_;
    }

    int run() {
        for (;;) {
            draw();
            const KeyCode key = read_key(s_);
            // Tests whether there is a result, not its value, so row 0 ends the loop too.
            if (auto result = act(key)) return *result;
        }
    }

  private:
    const PickRow& row(int i) const { return l_.rows[static_cast<size_t>(i)]; }
    PickRow& row(int i) { return l_.rows[static_cast<size_t>(i)]; }
    // The range check comes first, so -1 and count_ may be passed safely to this test.
    bool selectable(int i) const { return i >= 0 && i < count_ && !row(i).separator; }
    bool in_window(int i) const { return i >= top_ && i < top_ + visible_; }

    // The next selectable row after from, or from when there is none.
    int next_selectable(int from) const {
        for (int i = from + 1; i < count_; ++i)
            if (selectable(i)) return i;
        return from;
    }
    int previous_selectable(int from) const {
        for (int i = from - 1; i >= 0; --i)
            if (selectable(i)) return i;
        return from;
    }
    // Starts one before the first row. With nothing selectable it returns -1, and last_selectable
    // returns count_; move_to ignores both.
    int first_selectable() const { return next_selectable(-1); }
    int last_selectable() const { return previous_selectable(count_); }

    void keep() {
        l_.top = top_;
        l_.cursor = cursor_;
    }

    // Puts the cursor on a row; when it leaves the window the window follows
    // (the cursor becomes the last visible row after Down and Shift-Tab, the
    // first otherwise). A moved window ends the list when the caller asked.
    std::optional<int> move_to(int target, KeyCode key) {
        if (target < 0 || target >= count_) return std::nullopt;
        cursor_ = target;
        if (in_window(cursor_)) return std::nullopt;
        // With ten visible rows and top 0, Down to row 10 gives top 1, so the window scrolls by
        // one. Up from top 5 to row 4 gives top 4.
        top_ = key == key::DOWN || key == key::SHIFT_TAB ? std::max(cursor_ - visible_ + 1, 0) : cursor_;
        if (!l_.window_moved_return) return std::nullopt;
        keep();
        return PICK_WINDOW_MOVED;
    }

    void bell() { s_.machine.bell(); }

    // Sets the cursor row's mark and moves to the next row.
    std::optional<int> mark_and_advance(uint8_t mark, KeyCode key) {
        // Also covers an empty list, where row(cursor_) would be out of range.
        if (!selectable(cursor_)) {
            bell();
            return std::nullopt;
        }
        row(cursor_).mark = mark;
        // On the last selectable row the target is the cursor itself, so the mark is set and
        // nothing moves.
        return move_to(next_selectable(cursor_), key);
    }

    std::optional<int> act(KeyCode key) {
        switch (key) {
            case key::ENTER:
                if (!selectable(cursor_)) {
                    bell();
                    return std::nullopt;
                }
                // Enter with nothing marked counts as choosing the cursor row. If other rows carry
                // marks, the cursor row is returned but stays unmarked.
                if (l_.multiple && std::none_of(l_.rows.begin(), l_.rows.end(),
                                                [](const PickRow& r) { return r.mark != ' '; }))
                    row(cursor_).mark = l_.mark;
                keep();
                return cursor_;
            case key::ESC:
            // Leaves without keep(), so the caller's top and cursor stay as they were; marks
            // already set are not undone.
            case key::F10: return PICK_CANCELLED;
            case key::DOWN:
            case key::TAB: return move_to(next_selectable(cursor_), key);
            case key::UP:
            case key::SHIFT_TAB: return move_to(previous_selectable(cursor_), key);
            case key::HOME: return move_to(first_selectable(), key);
            case key::END: return move_to(last_selectable(), key);
            case key::PGDN:
                // No rows lie below the window. The break passes the key on to search_key, as it
                // does for the other keys refused here.
                if (top_ + visible_ >= count_) break;
                return page_to(top_ + visible_, key, true);
            case key::PGUP:
                if (top_ == 0) break;
                return page_to(std::max(top_ - visible_, 0), key, false);
            case key::F3:
                if (!l_.cursor_line) break;
                keep();
                return PICK_F3;
            case key::F9:
                if (!l_.multiple) break;
                for (PickRow& r : l_.rows)
                    if (!r.separator) r.mark = l_.mark;
                return std::nullopt;
            default:
                // Tested before the search, so in a multiple list these three keys do not reach
                // the search text.
                if (l_.multiple && (key == ' ' || key == '+' || key == '-')) {
                    const uint8_t current = selectable(cursor_) ? row(cursor_).mark : ' ';
                    // Space toggles: a blank mark becomes the list's mark, and any other mark, a
                    // digit included, becomes blank.
                    const uint8_t mark = key == '+'       ? l_.mark
                                         : key == '-'     ? ' '
                                         : current == ' ' ? l_.mark
                                                          : ' ';
                    return mark_and_advance(mark, key);
                }
                if (l_.digit_marks && key >= '1' && key <= '9' && selectable(cursor_)) {
                    // Stores the character, not the number: key 3 leaves '3' in the mark.
                    row(cursor_).mark = static_cast<uint8_t>(key);
                    return std::nullopt;
                }
                break;
        }
        return search_key(key);
    }

    // A page key lands on the given row, or the nearest selectable one.
    std::optional<int> page_to(int target, KeyCode key, bool forward) {
        if (!selectable(target)) {
            // Searches on in the paging direction first, then back. If PgDn lands on a separator
            // at row 10, rows 11 onward are tried before 9 and up.
            const int other = forward ? next_selectable(target) : previous_selectable(target);
            target = selectable(other) ? other
                     : forward         ? previous_selectable(target)
                                       : next_selectable(target);
        }
        if (!selectable(target)) {
            bell();
            return std::nullopt;
        }
        return move_to(target, key);
    }

    // Keys the list does not take itself edit the search text when search is on.
    std::optional<int> search_key(KeyCode key) {
        const bool erase = key == key::BACKSPACE || key == key::LEFT;
        if (!l_.search || (!erase && !is_search_char(key))) {
            bell();
            return std::nullopt;
        }
        std::string& text = l_.search_text;
        int& pos = l_.search_pos;
        if (erase) {
            text[static_cast<size_t>(pos)] = ' ';
            pos = std::max(pos - 1, 0);
        } else {
            text[static_cast<size_t>(pos)] = upper(static_cast<char>(key));
            // The position stops at the last cell, so with width 8 a ninth character replaces the
            // eighth.
            pos = std::min(pos + 1, width_ - 1);
        }
        const int found = search_match();
        // Without a match the cursor stays put, but the edited text is kept.
        return found < 0 ? std::nullopt : move_to(found, key);
    }

    // The first selectable row whose column-1 text begins with the search
    // text, else the first that sorts after it, else -1.
    int search_match() const {
        std::string wanted = l_.search_text;
        // Drops the padding but keeps inner blanks. For an all-blank text npos + 1 wraps to 0 and
        // everything is erased; the empty text then matches the first selectable row.
        wanted.erase(wanted.find_last_not_of(' ') + 1);
        for (int i = 0; i < count_; ++i) {
            if (!selectable(i)) continue;
            const std::string& t = row(i).texts[0];
            if (t.size() >= wanted.size() && to_upper(std::string_view(t).substr(0, wanted.size())) == wanted)
                return i;
        }
        // Takes the first greater row in list order, so it is the nearest one only if rows are
        // sorted. "BC" among AB, BD, CA finds BD.
        for (int i = 0; i < count_; ++i)
            if (selectable(i) && to_upper(row(i).texts[0]) > wanted) return i;
        return -1;
    }

    void draw() {
        // Order matters: the bar, the page hints and the scroll bar overwrite cells of the box and
        // rows drawn before them.
        draw_box(s_, l_.frame_top, l_.frame_left, l_.frame_bottom, l_.frame_right);
        for (int i = 0; i < visible_ && top_ + i < count_; ++i) draw_row(top_ + i, l_.first_row + i);
        if (l_.page != 0) show_page(s_, 0, l_.page, 1);
        draw_cursor_bar();
        draw_bottom_line();
        draw_scroll_bar();
        draw_search_line();
    }

    void draw_row(int index, int screen_row) {
        const PickRow& r = row(index);
        s_.current_attr = r.highlight ? s_.roles.menu_key : s_.roles.menu;
        if (l_.mark_col > 0) put_char(s_, screen_row, l_.mark_col, r.mark);
        for (int c = 0; c < PICK_COLUMNS; ++c)
            if (l_.text_cols[static_cast<size_t>(c)] > 0 && !r.texts[static_cast<size_t>(c)].empty())
                put_text(s_, screen_row, l_.text_cols[static_cast<size_t>(c)],
                         r.texts[static_cast<size_t>(c)]);
    }

    void draw_cursor_bar() {
        if (!selectable(cursor_) || !in_window(cursor_) || l_.text_cols[0] <= 0) return;
        const PickRow& r = row(cursor_);
        const int screen_row = l_.first_row + cursor_ - top_;
        const int col = l_.text_cols[0];
        s_.current_attr = r.highlight ? s_.roles.key_label : s_.roles.menu_bar;
        // The bar is one cell wider than the text on each side: three characters at column 5
        // colour columns 4 to 8.
        put_char(s_, screen_row, col - 1, ' ');
        put_text(s_, screen_row, col, r.texts[0]);
        put_char(s_, screen_row, col + static_cast<int>(r.texts[0].size()), ' ');
    }

    void draw_bottom_line() {
        const int row = l_.frame_bottom;
        const int left = l_.frame_left;
        s_.current_attr = s_.roles.frame;
        if (top_ > 0) put_text(s_, row, left + PGUP_OFFSET, "PGUP");
        if (top_ + visible_ < count_) put_text(s_, row, left + PGDN_OFFSET, "PGDN");
        if (!l_.cursor_line) return;
        char line[40];
        // Counts from 1 for the user, and shows 0 of 0 for an empty list.
        std::snprintf(line, sizeof line, " (Cursor on #%3d of %3d) ", count_ > 0 ? cursor_ + 1 : 0, count_);
        put_text(s_, row, left + CURSOR_LINE_OFFSET, line);
    }

    void draw_scroll_bar() {
        const int col = l_.frame_left;
        const int first = l_.first_row;
        const int last = l_.first_row + visible_ - 1;
        s_.current_attr = s_.roles.frame;
        for (int r = first + 1; r < last; ++r) put_char(s_, r, col, SCROLL_TRACK);
        put_char(s_, first, col, SCROLL_UP);
        if (last > first) put_char(s_, last, col, SCROLL_DOWN);
        // The block stands as far down the track as the cursor is down the
        // rows: on its first row for the first row, on its last for the last.
        const int track = visible_ - 2;
        // The block needs a row between the two arrows, so fewer than three visible rows show
        // none.
        if (track <= 0 || count_ <= 0) return;
        // Multiplies before dividing to keep the fraction. With 10 visible rows track is 8; of 30
        // rows, cursor 15 gives 120 / 29 = 4, and cursor 29 gives 8, cut to 7. A single row avoids
        // dividing by zero.
        const int along = count_ > 1 ? std::min(cursor_ * track / (count_ - 1), track - 1) : 0;
        put_char(s_, first + 1 + along, col, SCROLL_BLOCK);
    }

    void draw_search_line() {
        if (!l_.search) {
            hide_cursor(s_, true);
            return;
        }
        s_.current_attr = l_.search_colour == SearchColour::Menu ? s_.roles.menu : s_.roles.normal;
        put_text(s_, l_.search_row, l_.search_col, SEARCH_LABEL);
        const int text_col = l_.search_col + static_cast<int>(SEARCH_LABEL.size());
        put_text(s_, l_.search_row, text_col, l_.search_text);
        put_char(s_, l_.search_row, text_col + width_, ']');
        // Puts the cursor on the cell the next typed character will fill.
        set_cursor(s_, l_.search_row, text_col + l_.search_pos);
        hide_cursor(s_, false);
    }

    Screen& s_;
    PickList& l_;
    const int count_;
    int visible_ = 1;
    int width_ = 1;
    // Both are list indexes from 0, not screen rows; first_row + index - top_ gives the screen
    // row.
    int top_ = 0;
    int cursor_ = 0;
};

}  // namespace

int run_pick_list(Screen& s, PickList& list) { return PickRun(s, list).run(); }

int run_pick_list_alone(Screen& s, PickList& list) {
    reset_keys(s);
    // The label is set after the reset and before the bar is drawn, so the bar shows it. The
    // earlier keys are not restored here when the list ends.
    set_key_label(s, 10, label::RETURN);
    draw_key_bar(s);
    return run_pick_list(s, list);
}

}  // namespace kestra
