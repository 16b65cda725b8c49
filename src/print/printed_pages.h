// The pages a printer makes of a byte stream: every printed character with
// its place on the sheet and its look. The PDF renderer draws them and the
// print preview shows them in the text screen, so both show the same pages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestra {

// US Letter in points (1/72 inch).
constexpr double SHEET_WIDTH = 612.0;
constexpr double SHEET_HEIGHT = 792.0;
// The first printing column stands a quarter inch in from the left edge.
constexpr double PRINT_ORIGIN_X = 18.0;
// The geometry the print files are made for: 10 characters and 6 lines per inch.
constexpr double COLUMN_WIDTH = 7.2;
constexpr double LINE_HEIGHT = 12.0;
// From the top of a text line to its baseline.
constexpr double BASELINE_OFFSET = 9.0;

// Limits that keep any byte stream within bounded memory.
constexpr size_t MAX_PRINTED_PAGES = 10000;
constexpr size_t MAX_CHARS_PER_PAGE = 40000;
constexpr size_t MAX_PRINTED_CHARS = 2000000;
// Below the lowest baseline of any form length a printer takes (255 lines
// of the widest spacing), with room to spare.
constexpr double MAX_BASELINE = 100000.0;

enum PrintedStyle : uint8_t {
    STYLE_UNDERLINE = 1,
    STYLE_EMPHASIS = 2,  // emphasized or double-struck
    STYLE_ITALIC = 4,
};

struct PrintedChar {
    float x = 0;         // left edge, points from the sheet's left edge
    float baseline = 0;  // points from the sheet's top edge
    float advance = 0;   // width of the character cell in points
    uint8_t ch = ' ';    // code page 437
    uint8_t style = 0;   // PrintedStyle bits
};

struct PrintedPage {
    std::vector<PrintedChar> chars;
};

struct PrintedPages {
    std::vector<PrintedPage> pages;
    bool truncated = false;  // a limit above was reached; the rest was left out
};

// The text-screen place of a printed character: 10 columns and 6 lines per
// inch from the first printing column and the top of the sheet.
int printed_column(const PrintedChar& c);
int printed_row(const PrintedChar& c);

}  // namespace kestra
