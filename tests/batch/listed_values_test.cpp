// The values as the listings print them: texts without their trailing blanks
// (however many), up to a NUL; amounts with two decimals and their sign;
// whole numbers, counts and characters as they are.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "batch/batch_commands.h"
#include "forms/field_values.h"
#include "screen/screen_file.h"

namespace kestra {
namespace {

ScreenField field_of(uint8_t kind, uint8_t length, uint8_t* value) {
    ScreenField f;
    f.kind = kind;
    f.length = length;
    f.value = value;
    return f;
}

TEST(ListedValues, TextsLoseTheirTrailingBlanksOnly) {
    const struct {
        std::string stored;  // the field's bytes, its NUL after them
        std::string listed;
    } cases[] = {
        {std::string(40, ' '), ""},
        {"A" + std::string(39, ' '), "A"},
        {"ABCDEFG" + std::string(9, ' '), "ABCDEFG"},
        {"ABCDEFGH" + std::string(8, ' '), "ABCDEFGH"},
        {"ABCDEFGHI" + std::string(7, ' '), "ABCDEFGHI"},
        {" A  B" + std::string(11, ' '), " A  B"},
        {std::string(16, 'X'), std::string(16, 'X')},
        {std::string("AB\0CD", 5) + std::string(11, ' '), "AB"},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 64> bytes{};
        std::copy(c.stored.begin(), c.stored.end(), bytes.begin());
        EXPECT_EQ(field_value(field_of(FK_A, static_cast<uint8_t>(c.stored.size()), bytes.data())), c.listed)
            << '"' << c.stored << '"';
    }
}

TEST(ListedValues, NumbersAndCharactersAsStored) {
    const struct {
        uint8_t kind;
        int32_t value;
        std::string listed;
    } cases[] = {
        {FK_DOLLAR, 0, "0.00"},
        {FK_DOLLAR, 5, "0.05"},
        {FK_DOLLAR, -5, "-0.05"},
        {FK_X, 123456, "1234.56"},
        {FK_DOLLAR, INT32_MIN, "-21474836.48"},
        {FK_DOLLAR, INT32_MAX, "21474836.47"},
        {FK_N, -42, "-42"},
        {FK_I, -7, "-7"},
        {FK_B, 'X', "X"},
        {FK_Y, ' ', ""},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 4> bytes{};
        if (c.kind == FK_I) write_int16(bytes.data(), static_cast<int16_t>(c.value));
        else if (c.kind == FK_B || c.kind == FK_Y) bytes[0] = static_cast<uint8_t>(c.value);
        else write_int32(bytes.data(), c.value);
        EXPECT_EQ(field_value(field_of(c.kind, 11, bytes.data())), c.listed) << c.value;
    }
}

}  // namespace
}  // namespace kestra
