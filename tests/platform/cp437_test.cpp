#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace kestra {
namespace {

TEST(Cp437, EveryByteComesBackFromItsGlyph) {
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(b))), b) << "byte " << b;
    EXPECT_EQ(cp437_to_unicode(0x00), U' ');
}

TEST(Cp437, FrameCharactersAsUtf8) {
    const struct {
        uint8_t byte;
        const char* utf8;
    } cases[] = {
        {0xC9, "\u2554"}, {0xBB, "\u2557"}, {0xC8, "\u255A"}, {0xBC, "\u255D"}, {0xCD, "\u2550"},
        {0xBA, "\u2551"}, {0xDA, "\u250C"}, {0xC4, "\u2500"}, {0xB3, "\u2502"}, {0xD9, "\u2518"},
        {0x01, "\u263A"}, {0x7F, "\u2302"}, {0xE1, "\u00DF"}, {0xFF, "\u00A0"}, {'A', "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437_to_utf8(c.byte), c.utf8) << int(c.byte);
}

TEST(Cp437, CharactersTheCodePageLacksGiveZero) {
    EXPECT_EQ(unicode_to_cp437(U'\u20AC'), 0);
    EXPECT_EQ(unicode_to_cp437(U'\u0100'), 0);
    EXPECT_EQ(unicode_to_cp437(U'\U0001F600'), 0);
    EXPECT_EQ(unicode_to_cp437(U'x'), 'x');
}

}  // namespace
}  // namespace kestra
