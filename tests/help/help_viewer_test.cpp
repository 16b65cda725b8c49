/*
 * Loads help files into the session with load_help and moves through them with view_help under
 * scripted keys, then checks the rows, marks, colours and bells left on the headless terminal. A
 * file has to be loaded before it is viewed, but one load serves several views, since view_help
 * starts again at the topic it is given. The window shows 20 lines, on rows 3 to 22, with the end
 * mark on row 23.
 */
#include <gtest/gtest.h>

#include "help/help_file.h"
#include "help/help_viewer.h"
#include "help_fixture.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

using test::help_line;
using test::numbered_lines;
using test::topic_mark;

struct HelpViewerTest : test::HelpFixture {
    // Loads a general help file of these bytes and views the topic with the keys.
    void view(const std::string& bytes, int topic, const std::string& script) {
        program_file("NJSCRN1.H94", bytes);
        // ASSERT leaves this helper alone and not the test that called it, so after a failed load
        // the checks of that test still run.
        ASSERT_EQ(load_help(s, 0, "NJSCRN1.H94"), 1);
        keys(script);
        view_help(s, topic);
    }
    bool end_mark_shown() const { return row_text(23, 42, 19) == " END OF HELP TOPIC "; }
};

TEST_F(HelpViewerTest, AMissingHelpFileShowsMessage50) {
    EXPECT_EQ(load_help(s, 0, "NJSCRN1.H94"), 0);
    EXPECT_EQ(test::message_line(s.machine.video), message_text(50));
}

TEST_F(HelpViewerTest, AFormWithoutHelpOrWithABadOffsetShowsMessage51) {
    const std::string stream = topic_mark(1) + help_line("help of form 1") + "~";
    std::string into_header = test::form_help_file({{1, stream}});
    // The slot of form 2 is bytes 4 to 7, lowest first, so this gives offset 8, which is less than
    // the 60 bytes of the header.
    into_header[4] = 8;  // form 2 at byte 8, inside the header
    std::string past_end = test::form_help_file({{1, stream}});
    // The slot of form 3 is bytes 8 to 11: setting the lowest and the highest gives offset
    // 0x7F00007F.
    past_end[8] = '\x7F';  // form 3 far past the end
    past_end[11] = '\x7F';
    const struct {
        const char* name;
        std::string file;
        int type;
    } cases[] = {
        {"offset 0", test::form_help_file({{1, stream}}), 2},
        {"offset inside the header", into_header, 2},
        {"offset past the end", past_end, 3},
        {"short header", std::string(10, '\1'), 1},
    };
    for (const auto& c : cases) {
        program_file("RI94.H94", c.file);
        // Each case starts with no message marked as showing, so the one checked below is its own.
        s.screen.message_showing = false;
        EXPECT_EQ(load_help(s, c.type, "RI94.H94"), 0) << c.name;
        EXPECT_EQ(test::message_line(s.machine.video), message_text(51)) << c.name;
    }
    // The same stream with a good offset loads, so the failures above come from the header and not
    // from the text.
    program_file("RI94.H94", test::form_help_file({{1, stream}}));
    ASSERT_EQ(load_help(s, 1, "RI94.H94"), 1);
    EXPECT_EQ(help_line_at(s.help, s.help.topic[1]), "help of form 1");
}

TEST_F(HelpViewerTest, AHelpFileIsFoundOnBWhenTheProgramDirectoryLacksIt) {
    test::write_file(b / "NJSCRN2.H94", topic_mark(4) + help_line("from B") + "~");
    ASSERT_EQ(load_help(s, 0, "NJSCRN2.H94"), 1);
    EXPECT_EQ(help_line_at(s.help, s.help.topic[4]), "from B");
    EXPECT_EQ(s.help.mode, HelpMode::Help);
}

TEST_F(HelpViewerTest, ATextOfExactly20LinesShowsItsEndAtOnceAndPgDnRings) {
    // Twenty lines fill rows 3 to 22 exactly. The end is in view from the start, so {PgDn} has
    // nowhere to go and rings once.
    view(topic_mark(1) + numbered_lines(20) + "~", 1, "{PgDn}{Esc}");
    EXPECT_EQ(window_row(3), "line 1");
    EXPECT_EQ(window_row(22), "line 20");
    EXPECT_TRUE(end_mark_shown());
    EXPECT_EQ(bells(), 1);
}

TEST_F(HelpViewerTest, PagingDownAndUpStopsAtBothEndsWithTheBell) {
    view(topic_mark(1) + numbered_lines(45) + "~", 1, "{PgDn}{Esc}");
    EXPECT_EQ(window_row(3), "line 21");
    EXPECT_FALSE(end_mark_shown());

    const struct {
        const char* script;
        const char* first_row;
        int bells;
        bool at_end;
    } cases[] = {
        {"{End}{Esc}", "line 26", 0, true},
        {"{End}{PgDn}{Down}{Esc}", "line 27", 1, true},
        {"{End}{PgUp}{Esc}", "line 6", 0, false},
        {"{End}{PgUp}{PgUp}{PgUp}{Up}{Esc}", "line 1", 2, false},
        {"{Down}{Down}{Up}{Esc}", "line 2", 0, false},
        {"{PgDn}{PgDn}{Home}{Up}{Esc}", "line 1", 1, false},
        {"{Up}x{F5}{Esc}", "line 1", 3, false},
    };
    for (const auto& c : cases) {
        // The bell count runs on through the whole session, so each case is judged by the
        // difference.
        const int before = bells();
        keys(c.script);
        view_help(s, 1);
        EXPECT_EQ(window_row(3), c.first_row) << c.script;
        EXPECT_EQ(bells() - before, c.bells) << c.script;
        EXPECT_EQ(end_mark_shown(), c.at_end) << c.script;
    }
}

TEST_F(HelpViewerTest, EveryTopicScrollsUpToTopicOneAndDownIntoLaterTopics) {
    view(topic_mark(1) + numbered_lines(3) + topic_mark(2) + numbered_lines(3, 4) + topic_mark(5) +
             numbered_lines(30, 7) + "~",
         2, "{Esc}");
    EXPECT_EQ(window_row(3), "line 4");
    keys("{Up}{Up}{Up}{Up}{Esc}");
    view_help(s, 2);
    EXPECT_EQ(window_row(3), "line 1");
    EXPECT_EQ(bells(), 1);
    // {Home} goes to the first line of the whole text and not to the start of topic 5.
    keys("{Home}{Esc}");
    view_help(s, 5);
    EXPECT_EQ(window_row(3), "line 1");
}

TEST_F(HelpViewerTest, TheHighlightSwitchAtTheStartTakesNoColumnAndInsideTakesABlank) {
    view(topic_mark(1) + help_line("\x02Title\x02 text") +
             help_line("ab\x02"
                       "cd\x02"
                       "ef") +
             "~",
         1, "{Esc}");
    const auto& v = s.machine.video;
    const uint8_t menu = s.screen.roles.menu, key = s.screen.roles.menu_key;
    // There are two blanks between the words: one for the second switch and one that is stored in
    // the text.
    EXPECT_EQ(window_row(3), "Title  text");
    EXPECT_EQ(v.at(3, 24).attr, key);
    EXPECT_EQ(v.at(3, 28).attr, key);
    EXPECT_EQ(v.at(3, 29).attr, menu);
    EXPECT_EQ(window_row(4), "ab cd ef");
    EXPECT_EQ(v.at(4, 25).attr, menu);
    // Column 26 is the blank of the switch that turns the highlight on and has the new colour
    // already; column 29, the blank of the switch that turns it off, is back in the menu colour.
    EXPECT_EQ(v.at(4, 26).attr, key);
    EXPECT_EQ(v.at(4, 28).attr, key);
    EXPECT_EQ(v.at(4, 29).attr, menu);
    EXPECT_EQ(v.at(4, 30).attr, menu);
}

TEST_F(HelpViewerTest, TheWindowCarriesScrollMarksAndThePositionMark) {
    view(topic_mark(1) + numbered_lines(60) + "~", 1, "{Esc}");
    const auto& v = s.machine.video;
    // Column 22 of the frame has the up arrow on row 3 and the down arrow on row 22. The position
    // mark 0xB2 moves between them, from row 4 at the top of the text to row 21 at the end.
    EXPECT_EQ(v.at(3, 22).ch, 0x1E);
    EXPECT_EQ(v.at(22, 22).ch, 0x1F);
    EXPECT_EQ(v.at(4, 22).ch, 0xB2);
    keys("{End}{Esc}");
    view_help(s, 1);
    EXPECT_EQ(v.at(21, 22).ch, 0xB2);
    // The mark's old place shows the frame's double line again.
    EXPECT_EQ(v.at(4, 22).ch, 0xBA);
}

TEST_F(HelpViewerTest, ALineWiderThanTheWindowStopsAtTheFrame) {
    // Two ways to be too wide: 70 stored characters, and a run code that expands to 254. Both have
    // to stop at column 79, so that the frame in column 80 stays whole.
    view(topic_mark(1) + help_line(std::string(70, 'w')) + help_line("\xF2\xFE=") + "~", 1, "{Esc}");
    EXPECT_EQ(s.machine.video.at(3, 79).ch, 'w');
    EXPECT_EQ(s.machine.video.at(3, 80).ch, 0xBA);
    EXPECT_EQ(s.machine.video.at(4, 80).ch, 0xBA);
}

}  // namespace
}  // namespace kestra
