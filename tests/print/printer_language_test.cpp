// The printer byte stream laid out as each printer language lays it out:
// pages, places, looks, and bytes that must never print.
#include "print/printer_language.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kestra {
namespace {

const PrinterLanguage ALL_LANGUAGES[] = {PrinterLanguage::EscP9, PrinterLanguage::EscP24,
                                         PrinterLanguage::Proprinter9, PrinterLanguage::Proprinter24,
                                         PrinterLanguage::Pcl5};

// The printed characters of a page as text, one line per printed row.
std::string page_text(const PrintedPage& page) {
    std::string text;
    for (const PrintedChar& c : page.chars) text += static_cast<char>(c.ch);
    return text;
}

TEST(PrinterLanguage, ModelsSpeakTheirDriversLanguage) {
    EXPECT_EQ(printer_language('1'), PrinterLanguage::EscP9);
    EXPECT_EQ(printer_language('2'), PrinterLanguage::EscP24);
    EXPECT_EQ(printer_language('3'), PrinterLanguage::Proprinter9);
    EXPECT_EQ(printer_language('4'), PrinterLanguage::Proprinter24);
    EXPECT_EQ(printer_language('5'), PrinterLanguage::Pcl5);
    EXPECT_EQ(printer_language('6'), PrinterLanguage::Pcl5);
    EXPECT_EQ(printer_language('9'), PrinterLanguage::Pcl5);
}

TEST(PrinterLanguage, OnePagePerFormFeedAndNoEmptyTrailingPage) {
    struct Case {
        std::string bytes;
        size_t pages;
    } cases[] = {
        {"", 0},       {"A", 1},      {"A\r\n\f", 1},      {"A\fB", 2},
        {"A\fB\f", 2}, {"\f\f\f", 3}, {"A\f\fB\f\r\n", 3}, {std::string(3000, '\f'), 3000},
    };
    for (PrinterLanguage language : ALL_LANGUAGES)
        for (const Case& c : cases)
            EXPECT_EQ(lay_out_printer_bytes(c.bytes, language).pages.size(), c.pages)
                << c.bytes.size() << " bytes, language " << static_cast<int>(language);
}

TEST(PrinterLanguage, TextStandsAtTenCharactersAndSixLinesPerInch) {
    for (PrinterLanguage language : ALL_LANGUAGES) {
        const PrintedPages out = lay_out_printer_bytes("AB\r\n    C\rD\r\n\r\n\tE", language);
        ASSERT_EQ(out.pages.size(), 1u);
        const auto& chars = out.pages[0].chars;
        ASSERT_EQ(page_text(out.pages[0]), "ABCDE");
        // The page printer's text starts below its half-inch top margin.
        const int top = language == PrinterLanguage::Pcl5 ? 3 : 0;
        const int expected[][2] = {{0, 0}, {1, 0}, {4, 1}, {0, 1}, {8, 3}};
        for (size_t i = 0; i < chars.size(); ++i) {
            EXPECT_EQ(printed_column(chars[i]), expected[i][0]) << i;
            EXPECT_EQ(printed_row(chars[i]), expected[i][1] + top) << i;
            EXPECT_FLOAT_EQ(chars[i].advance, COLUMN_WIDTH);
        }
        EXPECT_FLOAT_EQ(chars[0].x, PRINT_ORIGIN_X);
    }
}

// Underline and emphasis of each language: the text between the codes has
// the look, the text around it has not, and no byte of a code prints.
TEST(PrinterLanguage, LookCodesStyleTheTextAndNeverPrint) {
    struct Case {
        PrinterLanguage language;
        std::string on, off;
        uint8_t style;
    } cases[] = {
        {PrinterLanguage::EscP9, "\x1b-1", "\x1b-0", STYLE_UNDERLINE},
        {PrinterLanguage::EscP24, std::string("\x1b-\x01", 3), std::string("\x1b-\x00", 3), STYLE_UNDERLINE},
        {PrinterLanguage::EscP24, "\x1b!\x80", std::string("\x1b!\x00", 3), STYLE_UNDERLINE},
        {PrinterLanguage::EscP9,
         "\x1b"
         "E",
         "\x1b"
         "F",
         STYLE_EMPHASIS},
        {PrinterLanguage::EscP24, "\x1bG", "\x1bH", STYLE_EMPHASIS},
        {PrinterLanguage::EscP24, "\x1b!\x08", std::string("\x1b!\x00", 3), STYLE_EMPHASIS},
        {PrinterLanguage::EscP9,
         "\x1b"
         "4",
         "\x1b"
         "5",
         STYLE_ITALIC},
        {PrinterLanguage::Proprinter9, "\x1b-1", "\x1b-0", STYLE_UNDERLINE},
        {PrinterLanguage::Proprinter24, std::string("\x1b-\x01", 3), std::string("\x1b-\x00", 3),
         STYLE_UNDERLINE},
        {PrinterLanguage::Proprinter9,
         "\x1b"
         "E",
         "\x1b"
         "F",
         STYLE_EMPHASIS},
        {PrinterLanguage::Proprinter24, "\x1bG", "\x1bH", STYLE_EMPHASIS},
        {PrinterLanguage::Pcl5, "\x1b&d0D", "\x1b&d@", STYLE_UNDERLINE},
        {PrinterLanguage::Pcl5, "\x1b&dD", "\x1b&d@", STYLE_UNDERLINE},
        {PrinterLanguage::Pcl5, "\x1b(s3B", "\x1b(s0B", STYLE_EMPHASIS},
        {PrinterLanguage::Pcl5, "\x1b(s1s3B", "\x1b(s0s0B", STYLE_EMPHASIS | STYLE_ITALIC},
    };
    for (const Case& c : cases) {
        const PrintedPages out = lay_out_printer_bytes("x" + c.on + "A B" + c.off + "C\r\n", c.language);
        ASSERT_EQ(out.pages.size(), 1u);
        const auto& chars = out.pages[0].chars;
        const bool underline = c.style & STYLE_UNDERLINE;
        // An underlined space is printed (its underline shows); a plain one is not.
        ASSERT_EQ(page_text(out.pages[0]), underline ? "xA BC" : "xABC") << c.on;
        EXPECT_EQ(chars.front().style, 0) << c.on;
        EXPECT_EQ(chars.back().style, 0) << c.on;
        for (size_t i = 1; i + 1 < chars.size(); ++i) EXPECT_EQ(chars[i].style, c.style) << c.on;
        EXPECT_EQ(printed_column(chars.back()), 4) << c.on;
    }
}

TEST(PrinterLanguage, PitchCodesChangeTheCharacterWidth) {
    struct Case {
        PrinterLanguage language;
        std::string code;
        double advance;
    } cases[] = {
        {PrinterLanguage::EscP24, "\x1bM", 6.0},
        {PrinterLanguage::EscP24, "\x1bg", 4.8},
        {PrinterLanguage::EscP9, "\x0f", 72 / 17.14},
        {PrinterLanguage::EscP9, "\x1bM\x0f", 3.6},
        {PrinterLanguage::EscP9, "\x0f\x12", 7.2},
        {PrinterLanguage::EscP9, "\x1bW1", 14.4},
        {PrinterLanguage::EscP9, "\x1bM\x1bP", 7.2},
        {PrinterLanguage::Proprinter9, "\x1b:", 6.0},
        {PrinterLanguage::Proprinter24, "\x0f", 72 / 17.14},
        {PrinterLanguage::Proprinter9, "\x1b:\x12", 7.2},
        {PrinterLanguage::Pcl5, "\x1b(s12H", 6.0},
        {PrinterLanguage::Pcl5, "\x1b(s16.67H", 72 / 16.67},
        {PrinterLanguage::Pcl5, "\x1b&k4S", 6.0},
        {PrinterLanguage::Pcl5, "\x1b&k12H", 7.2},
    };
    for (const Case& c : cases) {
        const PrintedPages out = lay_out_printer_bytes(c.code + "AB", c.language);
        ASSERT_EQ(out.pages.size(), 1u);
        ASSERT_EQ(page_text(out.pages[0]), "AB") << c.code;
        EXPECT_NEAR(out.pages[0].chars[0].advance, c.advance, 0.01) << c.code;
        EXPECT_NEAR(out.pages[0].chars[1].x - out.pages[0].chars[0].x, c.advance, 0.01) << c.code;
    }
}

TEST(PrinterLanguage, ResetEndsEveryLook) {
    const struct {
        PrinterLanguage language;
        std::string bytes;
    } cases[] = {
        {PrinterLanguage::EscP24,
         "\x1b-1\x1b"
         "E\x1bM\x0f"
         "\x1b@A"},
        {PrinterLanguage::Pcl5,
         "\x1b&dD\x1b(s3B\x1b(s12H\x1b"
         "EA"},
    };
    for (const auto& c : cases) {
        const PrintedPages out = lay_out_printer_bytes(c.bytes, c.language);
        ASSERT_EQ(out.pages.size(), 1u);
        ASSERT_EQ(page_text(out.pages[0]), "A");
        EXPECT_EQ(out.pages[0].chars[0].style, 0);
        EXPECT_FLOAT_EQ(out.pages[0].chars[0].advance, COLUMN_WIDTH);
    }
}

TEST(PrinterLanguage, LineSpacingAndFormLength) {
    // One eighth of an inch between lines; a form length of 22 lines puts the
    // 23rd line on the next sheet.
    PrintedPages out = lay_out_printer_bytes(
        "\x1b"
        "0A\nB",
        PrinterLanguage::EscP9);
    ASSERT_EQ(out.pages[0].chars.size(), 2u);
    EXPECT_FLOAT_EQ(out.pages[0].chars[1].baseline - out.pages[0].chars[0].baseline, 9.0f);
    std::string lines =
        "\x1b"
        "C\x16";
    for (int i = 0; i < 23; ++i) lines += "L\r\n";
    EXPECT_EQ(lay_out_printer_bytes(lines, PrinterLanguage::EscP24).pages.size(), 2u);
    // 66 lines fill a sheet; the 67th goes on the next one.
    std::string sheet;
    for (int i = 0; i < 66; ++i) sheet += "L\r\n";
    EXPECT_EQ(lay_out_printer_bytes(sheet + "\f", PrinterLanguage::EscP9).pages.size(), 1u);
    EXPECT_EQ(lay_out_printer_bytes(sheet + "M", PrinterLanguage::EscP9).pages.size(), 2u);
    // The page printer's text area is 60 lines below its top margin, unless
    // the driver sets a top margin of 0 and 66 lines of text.
    EXPECT_EQ(lay_out_printer_bytes(sheet + "\f", PrinterLanguage::Pcl5).pages.size(), 2u);
    EXPECT_EQ(lay_out_printer_bytes("\x1b&l0e66F" + sheet + "\f", PrinterLanguage::Pcl5).pages.size(), 1u);
    out = lay_out_printer_bytes("\x1b&l0E\x1b&a5R\x1b&a10CX", PrinterLanguage::Pcl5);
    ASSERT_EQ(out.pages[0].chars.size(), 1u);
    EXPECT_EQ(printed_row(out.pages[0].chars[0]), 5);
    EXPECT_EQ(printed_column(out.pages[0].chars[0]), 10);
}

TEST(PrinterLanguage, CodePage437CharactersPrintAsThemselves) {
    const std::string box = "\xc9\xcd\xbb\xb3\xc4\xda\xb0\xdb\xe1\xfd";
    for (PrinterLanguage language : ALL_LANGUAGES)
        EXPECT_EQ(page_text(lay_out_printer_bytes(box, language).pages.at(0)), box);
}

// Graphics data, unknown codes, an escape at the very end, garbage: what is
// not text never prints.
TEST(PrinterLanguage, CodesAndTheirDataNeverPrint) {
    const struct {
        PrinterLanguage language;
        std::string bytes;
    } cases[] = {
        {PrinterLanguage::EscP9, std::string("A\x1bK\x03\x00XYZB", 9)},
        {PrinterLanguage::EscP24, std::string("A\x1b*\x27\x02\x00XYZXYZB", 13)},
        {PrinterLanguage::EscP24, std::string("A\x1b(U\x01\x00\x0a"
                                              "B",
                                              8)},
        {PrinterLanguage::EscP24, std::string("A\x1b"
                                              "D\x08\x10\x00"
                                              "B",
                                              7)},
        {PrinterLanguage::EscP9, "A\x1b~B\x1b"},
        {PrinterLanguage::EscP24,
         "A\x07\x11\x13\x7f"
         "B\x1b-"},
        {PrinterLanguage::Proprinter9, std::string("A\x1b[g\x02\x00XYB", 9)},
        {PrinterLanguage::Proprinter24, std::string("A\x1bL\x02\x00XYB\x1b"
                                                    "A",
                                                    10)},
        {PrinterLanguage::Pcl5, "A\x1b*b3WXYZB"},
        {PrinterLanguage::Pcl5,
         "A\x1b(s2W\x1b"
         "EB"},
        {PrinterLanguage::Pcl5, "\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n@PJL SET X\nA\x1b%0BXYZ;\x1b%0AB"},
        {PrinterLanguage::Pcl5, "A\x1b&l1O\x1b(10UB\x1b*c"},
    };
    for (const auto& c : cases) {
        const PrintedPages out = lay_out_printer_bytes(c.bytes, c.language);
        std::string text;
        for (const PrintedPage& p : out.pages) text += page_text(p);
        EXPECT_EQ(text, "AB") << static_cast<int>(c.language) << " " << c.bytes.size();
    }
}

TEST(PrinterLanguage, OverlongLinesAreCutAtTheSheetEdge) {
    for (PrinterLanguage language : ALL_LANGUAGES) {
        const PrintedPages out = lay_out_printer_bytes(std::string(500, 'W') + "\r\nX", language);
        ASSERT_EQ(out.pages.size(), 1u);
        const auto& chars = out.pages[0].chars;
        ASSERT_EQ(chars.size(), 83u);  // 82 full columns fit on the sheet, then X
        EXPECT_LE(chars[81].x + chars[81].advance, SHEET_WIDTH + 0.01);
        EXPECT_EQ(printed_column(chars[82]), 0);
    }
}

TEST(PrinterLanguage, AnyBytesFinishWithinTheLimits) {
    std::mt19937 random(1994);
    std::string garbage(1 << 20, '\0');
    for (char& b : garbage) b = static_cast<char>(random());
    for (PrinterLanguage language : ALL_LANGUAGES) {
        const PrintedPages out = lay_out_printer_bytes(garbage, language);
        EXPECT_LE(out.pages.size(), MAX_PRINTED_PAGES);
    }
    const PrintedPages feeds =
        lay_out_printer_bytes(std::string(MAX_PRINTED_PAGES + 50, '\f') + "A", PrinterLanguage::EscP9);
    EXPECT_EQ(feeds.pages.size(), MAX_PRINTED_PAGES);
    EXPECT_TRUE(feeds.truncated);
    // Line feeds far past the sheet do not turn into endless pages.
    const PrintedPages fed =
        lay_out_printer_bytes(std::string(1 << 20, '\n') + "A", PrinterLanguage::Proprinter9);
    EXPECT_LE(fed.pages.size(), MAX_PRINTED_PAGES);
}

}  // namespace
}  // namespace kestra
