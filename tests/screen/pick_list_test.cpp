/*
 * Each test fills a list, plays a script of keys through the list loop and checks three things:
 * the number returned, the list fields left behind and the characters in video memory. The fixture
 * gives every test a fresh machine, so bell counts and screen contents start clean. Within one
 * test the list lives on between runs, and its cursor, window top, marks and options carry into
 * the next run unless they are reset. A non-negative result is the index of the chosen row, while
 * the named results report a cancel, F3 or a moved window. Scripts end with a key that makes the
 * loop return.
 */
#include "screen/pick_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/scripted_keys.h"

namespace kestra {
namespace {

// A list framed from row 4, column 10 to row 10, column 50, with five
// visible rows from row 5, the mark at column 12 and two text columns at 14
// and 30.
struct PickListTest : ::testing::Test {
    // The screen is constructed from the machine, and members are built in the order they are
    // declared, so the machine has to stay above it.
    Machine machine;
    Screen s{machine};
    PickList list;

    PickListTest() {
        list.frame_top = 4;
        list.frame_left = 10;
        list.frame_bottom = 10;
        list.frame_right = 50;
        list.first_row = 5;
        list.visible_rows = 5;
        list.mark_col = 12;
        list.text_cols = {14, 30, 0, 0};
    }

    // Replaces the rows and with them their marks, but leaves the cursor, window top and options
    // alone. Tests that loop over cases therefore reset the cursor and top themselves. A name that
    // begins with three dashes becomes a separator, and its text goes in the first column only.
    void rows(const std::vector<std::string>& names) {
        list.rows.clear();
        for (const std::string& n : names) {
            PickRow r;
            r.separator = n.starts_with("---");
            r.texts[0] = n;
            list.rows.push_back(r);
        }
    }
    void numbered_rows(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back("Row " + std::to_string(i));
        rows(names);
    }
    // Each call installs a new script, so keys left unread by an earlier run that returned early
    // are dropped. The bell count and the list are not reset here.
    int run(const std::string& script) {
        machine.set_keys(std::make_unique<ScriptedKeys>(script));
        return run_pick_list(s, list);
    }
    // The count runs over all the runs of a test. The cast is to a reference, so a machine with
    // another kind of terminal would throw instead of returning a wrong count.
    int bells() { return dynamic_cast<HeadlessTerminal&>(machine.terminal()).bells; }
    // Rows and columns are absolute screen positions, not relative to the frame. Codes above 0x7F
    // pass through the cast unchanged as bytes, which lets the tests compare line-drawing
    // characters with strings such as '\xCD'.
    std::string text_at(int row, int col, int len) const {
        std::string out;
        for (int c = col; c < col + len; ++c) out += static_cast<char>(machine.video.at(row, c).ch);
        return out;
    }
    // Gives one character for each row, with the standard mark shown as a star, so "* *" means
    // that the first and third rows are marked. Digits and other marks appear as they are.
    std::string marks() const {
        std::string out;
        for (const PickRow& r : list.rows) out += r.mark == PICK_MARK ? '*' : static_cast<char>(r.mark);
        return out;
    }
};

TEST_F(PickListTest, DrawsRowsMarksHighlightAndTheCursorBar) {
    rows({"Alpha", "Beta", "Gamma"});
    list.rows[1].texts[1] = "second";
    list.rows[1].mark = PICK_MARK;
    list.rows[2].highlight = true;
    list.cursor = 1;
    ASSERT_EQ(run("{Esc}"), PICK_CANCELLED);

    EXPECT_EQ(machine.video.at(4, 10).ch, 0xC9);
    EXPECT_EQ(machine.video.at(4, 50).ch, 0xBB);
    EXPECT_EQ(text_at(5, 14, 5), "Alpha");
    EXPECT_EQ(machine.video.at(5, 14).attr, s.roles.menu);
    EXPECT_EQ(machine.video.at(6, 12).ch, PICK_MARK);
    EXPECT_EQ(text_at(6, 30, 6), "second");
    EXPECT_EQ(machine.video.at(7, 14).attr, s.roles.menu_key);
    // The bar: a blank either side of column 1's text, in the cursor colour.
    for (int c = 13; c <= 18; ++c) EXPECT_EQ(machine.video.at(6, c).attr, s.roles.menu_bar) << c;
    // The bar is as long as the row's own text, not the column: "Beta" fills 14 to 17, so with its
    // two blanks the bar covers 13 to 18 and ends before 19. The second column stays in the menu
    // colour.
    EXPECT_EQ(machine.video.at(6, 19).attr, s.roles.menu);
    EXPECT_EQ(machine.video.at(6, 30).attr, s.roles.menu);
    // Rows past the count are blank.
    EXPECT_EQ(text_at(8, 11, 39), std::string(39, ' '));
    // No rows outside the window: the bottom frame line runs through.
    EXPECT_EQ(text_at(10, 11, 12), std::string(12, '\xCD'));
    // The scroll bar: arrows on the first and last list rows, the block in
    // proportion to the cursor.
    EXPECT_EQ(machine.video.at(5, 10).ch, 0x18);
    EXPECT_EQ(machine.video.at(9, 10).ch, 0x19);
    EXPECT_EQ(machine.video.at(6, 10).ch, 0xBA);
    EXPECT_EQ(machine.video.at(7, 10).ch, 0xDB);  // the track's rows 6 to 8, 1 * 3 / 2 into it
    EXPECT_TRUE(machine.video.cursor_hidden());
}

TEST_F(PickListTest, TheCallersPageIsDrawnOverTheFrame) {
    std::string title = "FORMS IN THIS RETURN";
    ScreenText& t = s.store.menu.texts[0];
    t.pos = 4;
    t.col = 20;
    // The item points into the local string, so the title has to outlive the run.
    t.text = title.data();
    // A page's items run from its own entry up to, but not including, the next page's entry. With
    // 0 at entry 10 and 1 at entry 11, page 10 owns just item 0.
    s.store.page_text_start[10] = 0;
    s.store.page_text_start[11] = 1;
    s.store.info[0].page_count = 10;
    s.store.info[0].highest_text = 0;
    rows({"Alpha"});
    list.page = 10;
    ASSERT_EQ(run("{Esc}"), PICK_CANCELLED);
    EXPECT_EQ(text_at(4, 20, 20), title);
    EXPECT_EQ(machine.video.at(4, 19).ch, 0xCD);
}

TEST_F(PickListTest, TheBottomLineShowsPageMarksAndTheCursorLine) {
    numbered_rows(12);
    list.cursor_line = true;
    // Five rows from row 5 show rows 5 to 9 of 12, so there are rows both above and below and both
    // page marks must appear. The cursor line counts from one: index 6 is shown as 7.
    list.top = 5;
    list.cursor = 6;
    ASSERT_EQ(run("{Esc}"), PICK_CANCELLED);
    EXPECT_EQ(text_at(10, 12, 4), "PGUP");
    EXPECT_EQ(text_at(10, 18, 4), "PGDN");
    EXPECT_EQ(text_at(10, 24, 25), " (Cursor on #  7 of  12) ");
    EXPECT_EQ(text_at(5, 14, 5), "Row 5");
    EXPECT_EQ(machine.video.at(7, 10).ch, 0xDB);  // 6 * 3 / 11 into the track
}

// The block of the scroll bar on a track of rows 6 to 8 (arrows on 5 and 9).
TEST_F(PickListTest, TheScrollBlockFollowsTheCursorDownTheTrack) {
    struct Case {
        int count;
        int cursor;
        int row;
    };
    // The block stands cursor * 3 / (count - 1) rows into the track, held to its last row. For 12
    // rows, cursor 5 gives 15 / 11 = 1 and row 7, while cursor 11 gives 3, which would be the
    // arrow's row 9, and is held at 8. A single row has no such quotient, and its block stays at
    // the top.
    const Case cases[] = {
        {1, 0, 6},  {2, 0, 6},   {2, 1, 8},   {3, 2, 8},   {12, 0, 6},
        {12, 5, 7}, {12, 10, 8}, {12, 11, 8}, {40, 39, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor) + " of " + std::to_string(c.count));
        numbered_rows(c.count);
        // Puts the cursor on the last of the five visible rows when it is past the first window,
        // so the list starts from a consistent window.
        list.top = std::max(c.cursor - 4, 0);
        list.cursor = c.cursor;
        ASSERT_EQ(run("{Esc}"), PICK_CANCELLED);
        for (int row = 6; row <= 8; ++row)
            EXPECT_EQ(machine.video.at(row, 10).ch, row == c.row ? 0xDB : 0xBA) << row;
    }
}

TEST_F(PickListTest, CursorKeysSkipSeparatorsAndStopAtTheEnds) {
    struct Case {
        std::vector<std::string> names;
        const char* script;
        int result;
    };
    // The lists that begin with a separator start with the cursor on it, and Enter alone must
    // still choose row 1: the cursor is moved to a selectable row before the first key counts.
    // Home and End likewise pass over separators at the ends.
    const Case cases[] = {
        {{"a", "--- Worksheets", "c"}, "{Down}{Enter}", 2},
        {{"a", "--- Worksheets", "c"}, "{Down}{Up}{Enter}", 0},
        {{"a", "--- Worksheets", "c"}, "{Down}{Down}{Down}{Enter}", 2},
        {{"a", "--- Worksheets", "c"}, "{Up}{S-Tab}{Enter}", 0},
        {{"a", "--- Worksheets", "c"}, "{Tab}{Enter}", 2},
        {{"--- Main", "b", "c", "--- End"}, "{Enter}", 1},
        {{"--- Main", "b", "c", "--- End"}, "{End}{Enter}", 2},
        {{"--- Main", "b", "c", "--- End"}, "{End}{Home}{Enter}", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        rows(c.names);
        list.top = list.cursor = 0;
        EXPECT_EQ(run(c.script), c.result);
        EXPECT_EQ(list.cursor, c.result);
    }
}

TEST_F(PickListTest, MultipleChoiceMarksRows) {
    struct Case {
        std::vector<std::string> names;
        const char* script;
        const char* marks;
        int result;
    };
    // In the third case Space marks row 0 and steps to 1, Up returns, and the second Space unmarks
    // row 0 and steps to 1 again. Nothing is marked by then, so Enter marks row 1 and the result
    // is " * ".
    const Case cases[] = {
        {{"a", "b", "c"}, "{Enter}", "*  ", 0},         // nothing marked: Enter marks the cursor row
        {{"a", "b", "c"}, "{Space}{Enter}", "*  ", 1},  // a marked row: Enter marks nothing more
        {{"a", "b", "c"}, "{Space}{Up}{Space}{Enter}", " * ", 1},  // Space toggles
        {{"a", "b", "c"}, "++{Up}-{Enter}", "*  ", 2},             // "-" unmarks; each moves down
        {{"a", "--- x", "c"}, "{F9}{Enter}", "* *", 0},            // every row but the separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        rows(c.names);
        list.multiple = true;
        list.top = list.cursor = 0;
        EXPECT_EQ(run(c.script), c.result);
        EXPECT_EQ(marks(), c.marks);
    }
}

TEST_F(PickListTest, DigitMarksAndTheCallersMark) {
    rows({"a", "b", "c"});
    list.digit_marks = true;
    list.multiple = true;
    list.mark = '1';
    // A digit marks the row without moving on, unlike Space: 3 lands on row 0, Down goes to row 1,
    // Space puts the caller's '1' there and steps to row 2, where Enter returns.
    EXPECT_EQ(run("3{Down}{Space}{Enter}"), 2);
    EXPECT_EQ(marks(), "31 ");
}

TEST_F(PickListTest, MarkingKeysInASingleChoiceListRingAndChangeNothing) {
    rows({"a", "b", "c"});
    EXPECT_EQ(run("{F9}{Space}+-3{F3}{Enter}"), 0);
    EXPECT_EQ(marks(), "   ");
    // One bell for each of the six keys before Enter. F3 is among them because the cursor line is
    // off; with it on, F3 ends the list.
    EXPECT_EQ(bells(), 6);
}

TEST_F(PickListTest, TypeAheadSearchFindsTheFirstColumn) {
    struct Case {
        const char* script;
        int result;
        const char* search;
    };
    // The comparison ignores case and passes over separators, so "SCHE" finds row 3 and not the
    // separator in row 2. In the Backspace case the first press blanks the empty place after X,
    // and only the second removes X. In the last case the eighth place takes H, then I, then J.
    const Case cases[] = {
        {"sch{Enter}", 1, "SCH     "},
        {"SCHE{Enter}", 3, "SCHE    "},
        {"t{Enter}", 4, "T       "},                // nothing begins with T: the first that sorts after it
        {"z{Enter}", 0, "Z       "},                // nothing sorts after Z: the cursor stays
        {"scx{Bksp}{Bksp}{Enter}", 1, "SC      "},  // Backspace blanks at the position, then steps back
        {"abcdefghij{Enter}", 0, "ABCDEFGJ"},       // a full text has its last character replaced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        rows({"Form NJ-1040", "Sch A", "--- Schedules", "Schedule B", "Worksheet"});
        list.search = true;
        list.search_row = 3;
        list.search_col = 20;
        list.top = list.cursor = 0;
        EXPECT_EQ(run(c.script), c.result);
        EXPECT_EQ(list.search_text, c.search);
        EXPECT_EQ(text_at(3, 20, 18), "Search: [" + std::string(c.search) + "]");
    }
}

TEST_F(PickListTest, TheSearchLineKeepsTheScreenCursorAfterTheText) {
    rows({"Alpha", "Beta"});
    list.search = true;
    list.search_row = 3;
    list.search_col = 20;
    list.search_width = 5;
    ASSERT_EQ(run("be{Enter}"), 1);
    EXPECT_EQ(text_at(3, 20, 15), "Search: [BE   ]");
    EXPECT_FALSE(machine.video.cursor_hidden());
    EXPECT_EQ(machine.video.cursor_row, 3);
    // The label takes nine columns from 20, so the text begins at 29, and two typed letters put
    // the screen cursor at 31.
    EXPECT_EQ(machine.video.cursor_col, 31);

    // With the reset off, the text of the previous run is still there when the list opens again;
    // with it on, the text is blanked to its full width. The cursor stays on row 1 in both cases,
    // since blanking the text does not search.
    list.search_reset = false;
    EXPECT_EQ(run("{Enter}"), 1);
    EXPECT_EQ(list.search_text, "BE   ");
    list.search_reset = true;
    EXPECT_EQ(run("{Enter}"), 1);
    EXPECT_EQ(list.search_text, "     ");
}

TEST_F(PickListTest, KeysThatAListWithoutSearchDoesNotTakeRing) {
    rows({"a", "b"});
    EXPECT_EQ(run("x{Bksp}{F2}{Enter}"), 0);
    EXPECT_EQ(bells(), 3);
}

TEST_F(PickListTest, TheWindowFollowsTheCursor) {
    struct Case {
        const char* script;
        int top;
        int cursor;
    };
    // The key decides where the cursor lands when the window has to move. Five times Down from 0
    // gives top 5 - 4 = 1, while five times Tab gives top 5. End also puts its row at the top of
    // the window, so only row 11 is visible.
    const Case cases[] = {
        {"{Down}{Down}{Down}{Down}{Down}", 1, 5},  // Down: the cursor becomes the last visible row
        {"{Tab}{Tab}{Tab}{Tab}{Tab}", 5, 5},       // Tab: the first
        {"{PgDn}", 5, 5},
        {"{PgDn}{PgDn}{PgDn}", 10, 10},  // no rows below the window: PgDn stays
        {"{PgDn}{PgDn}{PgUp}", 5, 5},
        {"{PgDn}{Up}", 4, 4},
        {"{PgDn}{S-Tab}", 0, 4},  // Shift-Tab: the last visible row
        {"{End}", 11, 11},
        {"{End}{Home}", 0, 0},
        {"{PgUp}", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        numbered_rows(12);
        list.top = list.cursor = 0;
        EXPECT_EQ(run(std::string(c.script) + "{Enter}"), c.cursor);
        EXPECT_EQ(list.top, c.top);
        EXPECT_EQ(list.cursor, c.cursor);
        const std::string first_visible = "Row " + std::to_string(c.top);
        EXPECT_EQ(text_at(5, 14, static_cast<int>(first_visible.size())), first_visible);
    }
}

TEST_F(PickListTest, AMovedWindowEndsTheListWhenTheCallerAsks) {
    numbered_rows(12);
    list.window_moved_return = true;
    // Four steps stay within rows 0 to 4, so the window does not move and Enter chooses as usual.
    // The next Down has to move it, and that run ends without needing another key.
    ASSERT_EQ(run("{Down}{Down}{Down}{Down}{Enter}"), 4);
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(run("{Down}"), PICK_WINDOW_MOVED);
    EXPECT_EQ(list.top, 1);
    EXPECT_EQ(list.cursor, 5);
    // Called again, the list goes on from there.
    EXPECT_EQ(run("{Enter}"), 5);
    EXPECT_EQ(text_at(5, 14, 5), "Row 1");
}

TEST_F(PickListTest, CancellingKeepsTheCursorOfTheLastChoice) {
    numbered_rows(3);
    list.cursor = 1;
    EXPECT_EQ(run("{Down}{Esc}"), PICK_CANCELLED);
    EXPECT_EQ(list.cursor, 1);
    EXPECT_EQ(run("{Down}{F10}"), PICK_CANCELLED);
    EXPECT_EQ(list.cursor, 1);
    list.cursor_line = true;
    // F3 differs from a cancel: the list hands back the row the cursor has reached, so 2 replaces
    // the earlier 1.
    EXPECT_EQ(run("{Down}{F3}"), PICK_F3);
    EXPECT_EQ(list.cursor, 2);
}

// Any run of keys leaves the cursor on a selectable row inside the window.
TEST_F(PickListTest, NoKeySequenceLosesTheCursor) {
    const char* const keys[] = {"{Down}", "{Up}",    "{Tab}", "{S-Tab}", "{Home}", "{End}", "{PgDn}",
                                "{PgUp}", "{Space}", "+",     "-",       "7",      "{F9}",  "s",
                                "{Bksp}", "{Left}",  "{F3}",  "z",       "a"};
    // A fixed seed gives the same scripts in every run, so a failure can be repeated. The unsigned
    // product may wrap, which is well defined.
    unsigned seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> names;
        for (int i = 0; i < 14; ++i)
            names.push_back(i % 4 == 1 ? "--- group" : std::string(1, static_cast<char>('a' + i)) + " row");
        rows(names);
        // The different divisors mix the options from round to round. The cursor and top are
        // deliberately not reset, which is valid because each round has the same pattern of
        // separators and the same row count.
        list.multiple = round % 2 == 0;
        list.digit_marks = round % 3 == 0;
        list.search = round % 5 != 0;
        list.cursor_line = round % 7 == 0;
        list.window_moved_return = round % 4 == 0;
        std::string script;
        for (int k = 0; k < 30; ++k) {
            seed = seed * 1103515245 + 12345;
            script += keys[(seed >> 16) % std::size(keys)];
        }
        // A moved window or F3 can end the run before the script is used up. Enter is then sent
        // until a row is chosen, and the keys not yet read are lost. The scripts hold neither Esc
        // nor F10, so a cancel is not expected.
        int result = run(script + "{Enter}");
        while (result == PICK_WINDOW_MOVED || result == PICK_F3) result = run("{Enter}");
        SCOPED_TRACE(script);
        ASSERT_GE(result, 0);
        ASSERT_FALSE(list.rows[static_cast<size_t>(result)].separator);
        ASSERT_EQ(result, list.cursor);
        ASSERT_LE(list.top, list.cursor);
        ASSERT_LT(list.cursor, list.top + list.visible_rows);
    }
}

TEST_F(PickListTest, AnEmptyListChoosesNothing) {
    rows({});
    list.multiple = true;
    list.cursor_line = true;
    // With no row to choose, Enter must not end the list, so the loop goes on until Esc.
    EXPECT_EQ(run("{Enter}{Down}{Space}{F9}{Esc}"), PICK_CANCELLED);
    EXPECT_EQ(bells(), 2);
    EXPECT_EQ(text_at(10, 24, 25), " (Cursor on #  0 of   0) ");
}

}  // namespace
}  // namespace kestra
