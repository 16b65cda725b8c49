// The kept group of the calculation links as the bytes of the return file.
#include "calc/calc_links.h"

#include <gtest/gtest.h>

namespace kestra {
namespace {

// Pins the byte layout of the kept links, since these bytes are stored in the return file and a
// changed order or width would misread saved returns. The layout is 4 + 2x4 + 2x4 + 2 + 4 + 4 = 30
// bytes, and decoding must give back the same fields.
TEST(CalcLinks, KeptGroupIsThirtyLittleEndianBytesInFieldOrder) {
    CalcLinksKept links;
    links.other_retirement_exclusion = 0x01020304;
    links.excess_disability = {5, -1};
    links.excess_unemployment = {0x0100, 7};
    links.contributions_person = {'1', '2'};
    links.pension_total = 1500000;
    links.pension_exclusion = 1000000;
    const auto bytes = encode_calc_links(links);
    // Negative amounts are two's complement, so -1 is four FF bytes; 1500000 is 0x0016E360 and is
    // stored as 60 E3 16 00.
    const std::array<uint8_t, CALC_LINKS_RECORD_SIZE> expected{
        0x04, 0x03, 0x02, 0x01, 5, 0,   0,   0,    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0,
        0,    7,    0,    0,    0, '1', '2', 0x60, 0xE3, 0x16, 0x00, 0x40, 0x42, 0x0F, 0x00};
    EXPECT_EQ(bytes, expected);

    const CalcLinksKept back = decode_calc_links(bytes);
    EXPECT_EQ(back.other_retirement_exclusion, links.other_retirement_exclusion);
    EXPECT_EQ(back.excess_disability, links.excess_disability);
    EXPECT_EQ(back.excess_unemployment, links.excess_unemployment);
    EXPECT_EQ(back.contributions_person, links.contributions_person);
    EXPECT_EQ(back.pension_total, links.pension_total);
    EXPECT_EQ(back.pension_exclusion, links.pension_exclusion);
}

TEST(CalcLinks, ANewReturnHasZeroesAndBlankPersons) {
    const auto bytes = encode_calc_links(CalcLinksKept{});
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Offsets 20 and 21 are the two person codes, after 4 + 8 + 8 bytes of amounts; unset
        // codes are spaces, not zero bytes.
        EXPECT_EQ(bytes[i], (i == 20 || i == 21) ? ' ' : 0) << i;
    }
}

}  // namespace
}  // namespace kestra
