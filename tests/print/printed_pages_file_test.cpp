// Printed pages handed from kestra-batch to kestra-pdf as a file.
#include <gtest/gtest.h>

#include <limits>

#include "print/pdf_renderer.h"
#include "print/printed_pages_file.h"

namespace kestra {
namespace {

PrintedPages two_pages() {
    PrintedPages pages;
    pages.pages.resize(2);
    pages.pages[0].chars = {{18.0f, 9.0f, 7.2f, 'A', STYLE_UNDERLINE},
                            {25.2f, 9.0f, 7.2f, 0xC9, STYLE_EMPHASIS}};
    pages.pages[1].chars = {{18.0f, 789.0f, 4.8f, 'z', 0}};
    pages.truncated = true;
    return pages;
}

TEST(PrintedPagesFile, PagesComeBackAsTheyWent) {
    const PrintedPages pages = two_pages();
    const auto back = decode_printed_pages(encode_printed_pages(pages));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->pages.size(), 2u);
    EXPECT_TRUE(back->truncated);
    for (size_t p = 0; p < 2; ++p) {
        ASSERT_EQ(back->pages[p].chars.size(), pages.pages[p].chars.size());
        for (size_t i = 0; i < pages.pages[p].chars.size(); ++i) {
            const PrintedChar& a = pages.pages[p].chars[i];
            const PrintedChar& b = back->pages[p].chars[i];
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.baseline, b.baseline);
            EXPECT_EQ(a.advance, b.advance);
            EXPECT_EQ(a.ch, b.ch);
            EXPECT_EQ(a.style, b.style);
        }
    }
    EXPECT_TRUE(decode_printed_pages(encode_printed_pages(PrintedPages{})));
}

TEST(PrintedPagesFile, DamagedFilesAreRefused) {
    const std::string good = encode_printed_pages(two_pages());
    std::string many_pages = encode_printed_pages(PrintedPages{});
    many_pages[11] = '\x7F';  // a page count far beyond the limit
    const std::string cases[] = {
        "",         "NOTPAGES", good.substr(0, good.size() - 1),  // cut inside a character
        good + "x",                                               // bytes after the last page
        many_pages,
    };
    for (const std::string& bytes : cases) EXPECT_FALSE(decode_printed_pages(bytes)) << bytes.size();
}

// A character off the sheet or with a place that is no number would scale
// the whole document out of shape, down to glyphs the font renderer refuses.
TEST(PrintedPagesFile, CharactersOffTheSheetAreRefusedAndTheEdgesTaken) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        PrintedChar c;
        bool taken;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 7.2f, 'A', 0}, true},       // the sheet's top left corner
        {{604.8f, 9.0f, 7.2f, 'A', 0}, true},     // the last column
        {{18.0f, 9.0f, 0.0f, 'A', 0}, true},      // no width, as a printer with no spacing prints
        {{18.0f, 20000.0f, 7.2f, 'A', 0}, true},  // far down a long form
        {{-1.0f, 9.0f, 7.2f, 'A', 0}, false},     // left of the sheet
        {{606.0f, 9.0f, 7.2f, 'A', 0}, false},    // past its right edge
        {{18.0f, -3.0f, 7.2f, 'A', 0}, false},    // above its top
        {{18.0f, 1e30f, 7.2f, 'A', 0}, false},    // below any form
        {{18.0f, 9.0f, -7.2f, 'A', 0}, false},    // a cell of negative width
        {{18.0f, 9.0f, 1e30f, 'A', 0}, false},    // wider than the sheet
        {{nan, 9.0f, 7.2f, 'A', 0}, false},      {{18.0f, inf, 7.2f, 'A', 0}, false},
        {{18.0f, 9.0f, nan, 'A', 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c.x << " " << c.c.baseline << " " << c.c.advance);
        PrintedPages pages;
        pages.pages.resize(1);
        pages.pages[0].chars = {{18.0f, 9.0f, 7.2f, 'X', 0}, c.c};
        const auto back = decode_printed_pages(encode_printed_pages(pages));
        EXPECT_EQ(back.has_value(), c.taken);
        if (back) {
            std::string pdf, error;
            EXPECT_TRUE(render_pdf(*back, pdf, error)) << error;
        }
    }
}

}  // namespace
}  // namespace kestra
