// Template section files: the lines a section takes in a letter, saving and
// reading back, a save that cannot be written, the shipped sections.
#include "letters/template_file.h"

#include <gtest/gtest.h>

#include "letters_fixture.h"

namespace kestra {
namespace {

using test::LettersTest;
using test::read_file;
using test::write_file;

struct TemplateFileTest : LettersTest {
    LetterBytes text = text_of({});
};

TEST_F(TemplateFileTest, ASectionTakesItsLinesUpToTheLastTextAndOneBlankLine) {
    section('B', {"one", "two", "three", "", ""});
    EXPECT_EQ(load_template_section(s, 10, 'B', text), 4);
    EXPECT_EQ(letter_line(text, 10).substr(0, 4), "one ");
    EXPECT_EQ(letter_line(text, 12).substr(0, 6), "three ");
    EXPECT_TRUE(letter_line_blank(text, 13));
    // A missing section and one with no text lines take one blank line.
    EXPECT_EQ(load_template_section(s, 0, 'C', text), 1);
    section('D', {"", ""});
    EXPECT_EQ(load_template_section(s, 0, 'D', text), 1);
}

TEST_F(TemplateFileTest, OverlongLinesBinaryBytesAndAMissingLastLineEndAreReadSafely) {
    write_file(program / "RI94LTR.E",
               "name\n" + std::string(500, 'y') + std::string("\r\nA\0B\x01\xfe\n", 8) + "no line end");
    EXPECT_EQ(load_template_section(s, 118, 'E', text), 3);
    EXPECT_EQ(letter_line(text, 118), std::string(65, 'y'));
    EXPECT_EQ(letter_line(text, 119).substr(0, 6), std::string("A B\x01\xfe ", 6));
    // A section read from the last line on stops at line 120.
    write_file(program / "RI94LTR.F", "name\nline\n");
    EXPECT_EQ(load_template_section(s, 200, 'F', text), 1);
}

TEST_F(TemplateFileTest, ASavedSectionReadsBackAsTheSame120Lines) {
    for (int i = 0; i < LETTER_LINES; ++i)
        if (i % 3 != 1) set_letter_line(text, i, "line " + std::to_string(i + 1) + "   %DUE   ");
    set_letter_line(text, 119, std::string(65, 'z'));
    ASSERT_TRUE(save_template_section(s, 'J', text));
    const std::string bytes = read_file(program / "RI94LTR.J");
    EXPECT_EQ(bytes.substr(0, 27), "Closing Paragraph        \r\n");
    EXPECT_NE(bytes.find("\r\nline 1   %DUE\r\n\r\nline 3   %DUE\r\n"), std::string::npos);
    LetterBytes back = text_of({});
    load_template_section(s, 0, 'J', back);
    for (int i = 0; i < LETTER_LINES; ++i) EXPECT_EQ(letter_line(back, i), letter_line(text, i)) << i;
    EXPECT_FALSE(std::filesystem::exists(program / "RI94LTR.$$$"));
}

TEST_F(TemplateFileTest, ASectionThatCannotBeWrittenLeavesTheOldOneWhole) {
    section('K', {"old text"});
    // A directory where the temporary file would go: it cannot be created.
    std::filesystem::create_directory(program / "RI94LTR.$$$");
    set_letter_line(text, 0, "new text");
    EXPECT_FALSE(save_template_section(s, 'K', text));
    EXPECT_EQ(read_file(program / "RI94LTR.K"), "Section name             \r\nold text\r\n");
}

TEST_F(TemplateFileTest, ShippedSectionsAreInstalledOnlyWhereThePreparerHasNone) {
    section('A', {"my own letterhead"});
    install_template_sections(s);
    EXPECT_EQ(read_file(program / "RI94LTR.A"), "Section name             \r\nmy own letterhead\r\n");
    for (char c = 'B'; c <= 'K'; ++c) {
        const std::string name = std::string("RI94LTR.") + c;
        EXPECT_EQ(read_file(program / name), read_file(std::filesystem::path(KESTRA_DATA_DIR) / name))
            << name;
        EXPECT_EQ(read_file(program / name).substr(0, 27), std::string(section_name(c)) + "\r\n");
    }
}

}  // namespace
}  // namespace kestra
