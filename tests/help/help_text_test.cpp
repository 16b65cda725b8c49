/*
 * Covers the way from stored help bytes to a line that can be shown. parse_help_stream first
 * splits a stream into lines and topic positions in a HelpState; expand_help_line then turns one
 * stored line into cells with their highlight, and help_line_text turns it into plain text for the
 * printer. Damaged and oversized streams are included, since parsing has to stay within the bytes
 * it is given and the buffer it fills.
 */
#include <gtest/gtest.h>

#include "help/help_text.h"
#include "help_fixture.h"

namespace kestra {
namespace {

using test::help_line;
using test::topic_mark;

// Walks the text as the viewer does, from one line's position to the next, until text_end.
std::vector<std::string> lines_of(const HelpState& h) {
    std::vector<std::string> out;
    for (size_t at = 0; at < h.text_end; at = next_help_line(h, at)) out.emplace_back(help_line_at(h, at));
    return out;
}

TEST(HelpStream, TopicMarksPointAtTheirFirstLineAndTheEndMarkStopsReading) {
    HelpState h;
    parse_help_stream(topic_mark(1) + help_line("a") + help_line("b") + topic_mark(3) + help_line("") +
                          help_line("c") + "~" + help_line("after the end"),
                      h);
    EXPECT_EQ(lines_of(h), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(h.topic[1], 0U);
    EXPECT_EQ(h.topic[3], 4U);  // "a\0b\0"
    EXPECT_EQ(h.topic[0], 0U);  // unmarked topics start at the first line
    EXPECT_EQ(h.topic[24], 0U);
    // Each line is kept with a closing zero byte, so "a", "b", "" and "c" take 2 + 2 + 1 + 2 = 7
    // bytes.
    EXPECT_EQ(h.text_end, 7U);
}

TEST(HelpStream, BadStreamsAreReadWithinTheirBytes) {
    struct Case {
        const char* name;
        std::string stream;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"topic above 24 ignored",
         topic_mark(25) + help_line("x") + topic_mark(200) + help_line("y"),
         {"x", "y"}},
        {"line without its end byte", help_line("x") + "tail", {"x", "tail"}},
        {"topic mark cut off", help_line("x") + "^", {"x"}},
        {"empty", "", {}},
        {"garbage", std::string("\xF2\xFF\x02\xAF", 4), {"\xF2", "\x02\xAF"}},
    };
    for (const Case& c : cases) {
        HelpState h;
        parse_help_stream(c.stream, h);
        EXPECT_EQ(lines_of(h), c.lines) << c.name;
        // Whatever the stream holds, a topic may not point beyond the text.
        for (size_t t : h.topic) EXPECT_LE(t, h.text_end) << c.name;
    }
    HelpState marked;
    parse_help_stream(help_line("x") + topic_mark(24), marked);
    // A mark with no line after it points at the end of the text, so a reader must compare with
    // text_end before it takes a line from there.
    EXPECT_EQ(marked.topic[24], marked.text_end);
}

TEST(HelpStream, ATextTooLongForTheBufferEndsAtTheLastLineThatFits) {
    // With its closing byte each line takes 100 bytes, so the text must end at a multiple of 100;
    // the ten extra lines do not fit.
    const std::string line(99, 'x');
    std::string stream;
    for (size_t i = 0; i < HELP_TEXT_SIZE / 100 + 10; ++i) stream += help_line(line);
    HelpState h;
    parse_help_stream(stream, h);
    EXPECT_EQ(h.text_end, HELP_TEXT_SIZE / 100 * 100);
    EXPECT_LE(h.text.size(), HELP_TEXT_SIZE);
}

std::string shown(const std::vector<HelpCell>& cells, bool marks) {
    std::string out;
    for (const HelpCell& c : cells) {
        if (marks && c.highlight) out += '[';
        out += static_cast<char>(c.ch);
        if (marks && c.highlight) out += ']';
    }
    return out;
}

TEST(HelpLine, RunsAndWordCodesExpandAndSwitchesTakeAColumnExceptAtTheStart) {
    struct Case {
        std::string stored;
        std::string cells;  // highlighted characters in brackets
        std::string printed;
    };
    // A switch after the first character takes a blank cell that already has the new state, hence
    // "[ ]" on and " " off. \xF2\x05- is a run of five dashes, and a run or word code cut off by
    // the end of the line gives nothing. Literals are split after \x02 before a "c" because a hex
    // escape would take that letter in as a digit.
    const Case cases[] = {
        {"\x02Hi\x02 x", "[H][i]  x", "Hi  x"},
        {"ab\x02"
         "cd\x02",
         "ab[ ][c][d] ", "ab cd"},
        {"\xF2\x05-|", "-----|", "-----|"},
        {"\x93 \xAF\x1E", "the Total", "the Total"},
        {"\xAF^x", "^x", "^x"},
        {"\x02\x02x", "x", "x"},
        {"cut \xF2\x09", "cut ", "cut"},
        {"cut \xAF", "cut ", "cut"},
    };
    for (const Case& c : cases) {
        bool highlight = false;
        EXPECT_EQ(shown(expand_help_line(c.stored, highlight), true), c.cells) << c.cells;
        std::string printed = help_line_text(c.stored);
        // The printed text may end in blanks, such as the one from a closing switch, so they are
        // removed before comparing.
        printed.erase(printed.find_last_not_of(' ') + 1);
        EXPECT_EQ(printed, c.printed) << c.cells;
    }
}

TEST(HelpLine, PrintedLinesShowBlanksForBytesThePrinterCannotPrint) {
    EXPECT_EQ(help_line_text(std::string("\x01"
                                         "a\x01"
                                         "b",
                                         4)),
              "a b");
    EXPECT_EQ(help_line_text("\x8F"), "\xCD\xCD ");  // the arrow word: its triangle is a control byte
}

}  // namespace
}  // namespace kestra
