// Printed values by field kind, thousands separators and fractions.
#include "print/value_format.h"

#include <gtest/gtest.h>

#include <array>

#include "forms/field_values.h"
#include "screen/screen_file.h"

namespace kestra {
namespace {

TEST(InsertThousands, CommasBeforeEveryFourthDigitAndOneMorePlace) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"1234567.89", "1,234,567.89"}, {"   1234.00", "   1,234.00"}, {"    999.99", "     999.99"},
        {"  -1234.00", "  -1,234.00"},  {"          ", "           "}, {"     .05", "      .05"},
    };
    for (const auto& c : cases) EXPECT_EQ(insert_thousands(c.in), c.out) << c.in;
}

struct Value {
    std::array<uint8_t, 64> bytes{};
    ScreenField f;
    Value(uint8_t kind, int length) {
        f.kind = kind;
        f.length = static_cast<uint8_t>(length);
        f.value = bytes.data();
    }
    Value& amount(int32_t v) {
        write_int32(bytes.data(), v);
        return *this;
    }
};

TEST(FormatValue, EveryKind) {
    Value a(FK_A, 6);
    write_text(a.bytes.data(), 6, "ABC");
    EXPECT_EQ(format_value(a.f, false), "ABC   ");
    Value y(FK_Y, 1);
    y.bytes[0] = 'Y';
    EXPECT_EQ(format_value(y.f, false), "YES");
    y.bytes[0] = 'N';
    EXPECT_EQ(format_value(y.f, false), "NO");
    y.bytes[0] = ' ';
    EXPECT_EQ(format_value(y.f, false), "  ");
    Value i(FK_I, 4);
    EXPECT_EQ(format_value(i.f, false), "    ");
    write_int16(i.bytes.data(), -12);
    EXPECT_EQ(format_value(i.f, false), " -12");
    EXPECT_EQ(format_value(Value(FK_DOLLAR, 10).amount(123456789).f, false), "1,234,567.89");
    EXPECT_EQ(format_value(Value(FK_PERCENT, 6).amount(5).f, false), "   .05");
    EXPECT_EQ(format_value(Value(FK_Z, 8).amount(0).f, false), "     0.00");
    EXPECT_EQ(format_value(Value(FK_Z, 8).amount(0).f, true), "     0.  ");
    EXPECT_EQ(format_value(Value(FK_Z, 8).amount(123400).f, false), " 1,234.00");
    EXPECT_EQ(format_value(Value(FK_X, 8).amount(99999).f, false), "     999.");
    EXPECT_EQ(format_value(Value(FK_X, 8).amount(100000).f, false), "   1,000.");
    EXPECT_EQ(format_value(Value(FK_X, 8).amount(-123456).f, false), "  -1,234.");
    EXPECT_EQ(format_value(Value(FK_N, 5).amount(42).f, false), "   42");
    EXPECT_EQ(format_value(Value(FK_N, 3).amount(0).f, false), "   ");  // an empty count or share
}

// Amounts of one field length end in one column whatever their size, up to
// the largest the field holds.
TEST(FormatValue, AmountsOfAFieldEndInOneColumn) {
    const struct {
        int32_t cents;
        const char* printed;
    } cases[] = {
        {100, "         1.00"},        {99999999, "   999,999.99"},   {100000000, " 1,000,000.00"},
        {2147483647, "21,474,836.47"}, {-999999999, "-9,999,999.99"}, {-5, "         -.05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_value(Value(FK_DOLLAR, 11).amount(c.cents).f, false), c.printed) << c.cents;
        EXPECT_EQ(format_value(Value(FK_Z, 11).amount(c.cents).f, false), c.printed) << c.cents;
    }
    EXPECT_EQ(format_value(Value(FK_Z, 11).amount(0).f, false), "         0.00");
}

TEST(Fractions, TwoAndFourDecimals) {
    EXPECT_EQ(format_fraction2(550), ".05   ");
    EXPECT_EQ(format_fraction2(5000), ".50   ");
    EXPECT_EQ(format_fraction2(12345), "  1.23");
    EXPECT_EQ(format_fraction2(0), "");
    EXPECT_EQ(format_fraction4(550), " .0550");
    EXPECT_EQ(format_fraction4(5000), " .5000");
    EXPECT_EQ(format_fraction4(10000), "1.0000");
    EXPECT_EQ(format_fraction4(0), "");
}

}  // namespace
}  // namespace kestra
