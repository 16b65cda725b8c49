// Printed pages handed from kestra-batch to kestra-pdf as a file.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestra
