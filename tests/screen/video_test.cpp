/*
 * The tests call the drawing functions on a screen and read the resulting cells, each a character
 * with an attribute, straight from video memory. Positions count from 1, rows to 25 and columns to
 * 80, and rectangles include both corners. The lock-state and clock indicators remember what they
 * last showed and skip drawing when nothing has changed. Several tests therefore plant a 'z' in an
 * indicator's cell: if it survives the call, nothing was drawn.
 */
#include <gtest/gtest.h>

#include "screen/video.h"

namespace kestra {
namespace {

struct VideoTest : ::testing::Test {
    Machine machine;
    Screen s{machine};
};

TEST_F(VideoTest, GraphicsModesBecomeColourTextAndTextModesStay) {
    struct Case {
        uint8_t before, after;
    };
    for (Case c : {Case{4, 3}, Case{0x13, 3}, Case{2, 2}, Case{3, 3}, Case{7, 7}}) {
        machine.video.video_mode = c.before;
        init_video(s);
        // The cast makes a failure print the mode as a number; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(machine.video.video_mode, c.after) << int(c.before);
    }
}

TEST_F(VideoTest, FillRectOnOneCellChangesExactlyThatCell) {
    // A copy of the whole buffer, so the count below also catches cells changed far from the
    // target.
    VideoBuffer before = machine.video;
    fill_rect(s, 5, 7, 5, 7, 'X', 0x4E);
    int changed = 0;
    for (size_t i = 0; i < before.cells.size(); ++i) changed += before.cells[i] != machine.video.cells[i];
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(machine.video.at(5, 7), (Cell{'X', 0x4E}));
}

TEST_F(VideoTest, FrameTwoRowsHighHasNoSideRows) {
    // Rows 3 and 4 are both corner rows, so the loop that draws the sides has nothing to do. The
    // fifth number picks the line style: 1 gives single lines here, and 0 gives the double lines
    // of the next call.
    draw_frame(s, 3, 10, 4, 20, 1, 0x1F);
    EXPECT_EQ(machine.video.at(3, 10).ch, 0xDA);
    EXPECT_EQ(machine.video.at(3, 15).ch, 0xC4);
    EXPECT_EQ(machine.video.at(3, 20).ch, 0xBF);
    EXPECT_EQ(machine.video.at(4, 10).ch, 0xC0);
    EXPECT_EQ(machine.video.at(4, 20).ch, 0xD9);
    draw_frame(s, 10, 1, 12, 5, 0, 0x1F);
    EXPECT_EQ(machine.video.at(11, 1).ch, 0xBA);
    EXPECT_EQ(machine.video.at(11, 3).ch, ' ');
}

TEST_F(VideoTest, SaveThenRestoreLeavesScreenUnchanged) {
    // Gives neighbouring cells different contents, so a restore shifted by a row or column would
    // show. The products pass 255 and wrap in the byte, which does no harm to the pattern.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) machine.video.at(r, c) = Cell{uint8_t(r + c), uint8_t(r * c)};
    VideoBuffer before = machine.video;
    save_rect(s, 3, 1, 22, 80, s.save_buffer.data(), s.save_buffer.size());
    // Wipes the full screen, so the saved rows can come back only from the buffer. Rows outside 3
    // to 22 stay blank and are not compared.
    fill_rect(s, 1, 1, 25, 80, ' ', 0);
    restore_rect(s, 3, 1, 22, 80, s.save_buffer.data(), s.save_buffer.size());
    for (int r = 3; r <= 22; ++r)
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(machine.video.at(r, c), before.at(r, c));
}

TEST_F(VideoTest, DrawBoxClearsInMenuColourAndFramesInFrameColour) {
    s.roles.menu = 0x30;
    s.roles.frame = 0x3F;
    draw_box(s, 9, 20, 13, 60);
    EXPECT_EQ(machine.video.at(9, 20), (Cell{0xC9, 0x3F}));
    EXPECT_EQ(machine.video.at(9, 59), (Cell{0xCD, 0x3F}));
    EXPECT_EQ(machine.video.at(9, 60), (Cell{0xBB, 0x3F}));
    EXPECT_EQ(machine.video.at(13, 20), (Cell{0xC8, 0x3F}));
    EXPECT_EQ(machine.video.at(13, 60), (Cell{0xBC, 0x3F}));
    EXPECT_EQ(machine.video.at(11, 20), (Cell{0xBA, 0x3F}));
    EXPECT_EQ(machine.video.at(11, 40), (Cell{' ', 0x30}));
}

TEST_F(VideoTest, WritesOffTheScreenAreDropped) {
    // A, B and C fill columns 78 to 80, and the remaining letters have no column left.
    put_text(s, 1, 78, "ABCDEF");
    EXPECT_EQ(machine.video.at(1, 80).ch, 'C');
    // These two calls lie wholly outside the screen, and the test passes if they return.
    put_run(s, 26, 1, 'x', 5);
    fill_rect(s, -3, -3, 0, 0, 'x', 0);
    SUCCEED();
}

TEST_F(VideoTest, LockStateRedrawsOnlyOnChangeOrForce) {
    machine.shift_state = SHIFT_CAPS_LOCK | SHIFT_NUM_LOCK;
    show_lock_state(s, false);
    EXPECT_EQ(machine.video.at(24, 60).ch, 'C');
    EXPECT_EQ(machine.video.at(24, 56).ch, 'N');
    machine.video.at(24, 60).ch = 'z';
    show_lock_state(s, false);
    EXPECT_EQ(machine.video.at(24, 60).ch, 'z');
    show_lock_state(s, true);
    EXPECT_EQ(machine.video.at(24, 60).ch, 'C');
    machine.shift_state = 0;
    show_lock_state(s, false);
    EXPECT_EQ(machine.video.at(24, 60).ch, ' ');
    EXPECT_EQ(machine.video.at(24, 56).ch, ' ');
}

TEST_F(VideoTest, LockStateComesBackAfterTheScreenIsCleared) {
    struct Case {
        bool message;
        char after;
    };
    // The cleared screen must make the indicator forget its last state, or the unforced call would
    // see no change and leave row 24 blank. With a message showing, the row is kept, and the N
    // must be there all the same.
    for (Case c : {Case{false, 'N'}, Case{true, 'N'}}) {
        machine.shift_state = SHIFT_NUM_LOCK;
        show_lock_state(s, true);
        s.message_showing = c.message;  // a showing message keeps row 24
        clear_screen(s);
        show_lock_state(s, false);
        EXPECT_EQ(machine.video.at(24, 56).ch, c.after) << c.message;
        EXPECT_EQ(machine.video.at(24, 56).attr, s.roles.key_name) << c.message;
    }
}

TEST_F(VideoTest, ClockRedrawsWhenTheMinuteChangesOrAfterReset) {
    // The date takes columns 66 to 73 and the time 75 to 79, so the checks look at the first and
    // last character of each.
    machine.clock.fix(DateTime{1995, 4, 3, 9, 5, 0});
    show_clock(s);
    EXPECT_EQ(machine.video.at(1, 66).ch, '0');
    EXPECT_EQ(machine.video.at(1, 73).ch, '5');  // 04/03/95
    EXPECT_EQ(machine.video.at(1, 75).ch, '0');
    EXPECT_EQ(machine.video.at(1, 79).ch, '5');  // 09:05
    EXPECT_EQ(machine.video.at(1, 75).attr, s.roles.title);
    machine.video.at(1, 75).ch = 'z';
    // Only the seconds differ, so the displayed text would be the same and the planted character
    // stays.
    machine.clock.fix(DateTime{1995, 4, 3, 9, 5, 59});
    show_clock(s);
    EXPECT_EQ(machine.video.at(1, 75).ch, 'z');
    // An empty remembered time matches no real one, which forces the next call to draw.
    s.last_time_shown.clear();
    show_clock(s);
    EXPECT_EQ(machine.video.at(1, 75).ch, '0');
    machine.clock.fix(DateTime{1995, 4, 3, 9, 6, 0});
    show_clock(s);
    EXPECT_EQ(machine.video.at(1, 79).ch, '6');
}

TEST_F(VideoTest, IndicatorsKeepCursorPositionAndVisibility) {
    // The indicators write at rows 24 and 1, away from this position, so a cursor moved for
    // drawing has to be put back. The shape is checked too, since hiding the cursor while drawing
    // would change it.
    set_cursor(s, 12, 34);
    machine.video.cursor_start = 6;
    machine.video.cursor_end = 7;
    machine.shift_state = SHIFT_CAPS_LOCK;
    show_lock_state(s, true);
    show_clock(s);
    EXPECT_EQ(machine.video.cursor_row, 12);
    EXPECT_EQ(machine.video.cursor_col, 34);
    EXPECT_EQ(machine.video.cursor_start, 6);
    EXPECT_EQ(machine.video.cursor_end, 7);
}

}  // namespace
}  // namespace kestra
