#include "forms/field_validation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/layouts.h"
#include "screen/message_line.h"
#include "screen/screen.h"

namespace kestra {
namespace {

// One field of the current screen with its own value block, checked the way
// form entry checks it after an edit.
struct FieldValidationTest : ::testing::Test {
    Machine machine;
    Screen s{machine};
    std::array<uint8_t, 64> value{};
    std::string tag;
    ScreenField f;

    void field(const std::string& t, uint8_t kind, uint8_t length) {
        tag = t;
        f = ScreenField{};
        f.row = 10;
        f.col = 20;
        f.kind = kind;
        f.length = length;
        f.tag = tag.c_str();
        f.value = value.data();
        value.fill(0);
    }
    void text(const std::string& t) {
        value.fill(0);
        std::memcpy(value.data(), t.data(), t.size());
    }
    void count(int16_t v) { std::memcpy(value.data(), &v, sizeof v); }
    std::string stored() const { return reinterpret_cast<const char*>(value.data()); }

    // The message showing on row 24, or empty.
    std::string message() const {
        if (!s.message_showing) return "";
        std::string out;
        for (int c = 3; c <= 53; ++c) out += static_cast<char>(machine.video.at(24, c).ch);
        return out.substr(0, out.find_last_not_of(' ') + 1);
    }
    std::string message_of(int number) const { return number == 0 ? "" : std::string(message_text(number)); }

    int run(char filing_status = '1') {
        s.message_showing = false;
        return validate_field(s, f, filing_status);
    }
};

struct Case {
    const char* tag;
    const char* value;
    char filing_status;
    int result;
    int message;         // 0: none
    const char* stored;  // the value afterwards
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.tag << " \"" << c.value << "\" status " << c.filing_status;
}

TEST_F(FieldValidationTest, CharacterTagsCheckAndNormaliseTheirCharacter) {
    const Case cases[] = {
        {"EE", " ", '1', 1, 0, "1"},   {"EE", "1", '1', 1, 0, "1"},
        {"EE", "2", '2', 1, 0, "2"},   {"EE", "2", '1', 0, 21, "2"},
        {"EE", "3", '2', 0, 2, "3"},   {"EE", "", '1', 1, 0, "1"},
        {"YSJ", " ", '2', 1, 0, "3"},  {"YSJ", " ", '1', 1, 0, "1"},
        {"YSJ", " ", '4', 1, 0, "1"},  {"YSJ", "2", '2', 1, 0, "2"},
        {"YSJ", "3", '2', 1, 0, "3"},  {"YSJ", "1", '1', 1, 0, "1"},
        {"YSJ", "2", '1', 0, 21, "2"}, {"YSJ", "3", '3', 0, 21, "3"},
        {"YSJ", "4", '2', 0, 2, "4"},  {"YSJ", "j", '2', 0, 2, "J"},
        {"X", "x", '1', 1, 0, "X"},    {"X", " ", '1', 1, 0, " "},
        {"X", "_", '1', 1, 0, "_"},    {"X", "Y", '1', 0, 2, "Y"},
        {"1-3", "1", '1', 1, 0, "1"},  {"1-3", "3", '1', 1, 0, "3"},
        {"1-3", "4", '1', 0, 2, "4"},  {"1-3", " ", '1', 0, 2, " "},
        {"1-3", "0", '1', 0, 2, "0"},  {"1-2", "2", '1', 1, 0, "2"},
        {"1-2", "3", '1', 0, 2, "3"},  {"1-7", "7", '1', 1, 0, "7"},
        {"1-7", "8", '1', 0, 2, "8"},  {"1-8", "8", '1', 1, 0, "8"},  // not a check tag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        field(c.tag, FK_B, 1);
        text(c.value);
        EXPECT_EQ(run(c.filing_status), c.result);
        EXPECT_EQ(message(), message_of(c.message));
        EXPECT_EQ(stored(), c.stored);
    }
}

TEST_F(FieldValidationTest, MonthDayAndDaysOfTheYearCountsStayInRange) {
    struct CountCase {
        const char* tag;
        int16_t value;
        int result;
    };
    const CountCase cases[] = {
        {"mm", 0, 1}, {"mm", 12, 1}, {"mm", 13, 0},   {"dd", 31, 1},   {"dd", 32, 0},
        {"dd", 1, 1}, {"DAY", 0, 1}, {"DAY", 365, 1}, {"DAY", 366, 0}, {"DAY", 999, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.value));
        field(c.tag, FK_I, 3);
        count(c.value);
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(message(), c.result == 1 ? "" : message_of(2));
    }
}

TEST_F(FieldValidationTest, TextTagsCheckTheWholeText) {
    const Case cases[] = {
        {"SDX", "s", '1', 1, 0, "S"},
        {"SDX", "d extra", '1', 1, 0, "D EXTRA"},
        {"SDX", " ", '1', 1, 0, ""},
        {"SDX", "y", '1', 0, 2, "Y"},
        {"UP", "main st", '1', 1, 0, "MAIN ST"},
        {"SSN", "123-45-6789", '1', 1, 0, "123-45-6789"},
        {"SSN", "123 45 6789", '1', 0, 2, "123 45 6789"},  // the groups are joined by "-"
        {"SSN", "12-AB", '1', 0, 2, "12-AB"},
        {"SSN", "applied for", '1', 1, 0, "applied for"},
        {"SSN", "APPLIEDXXXX", '1', 1, 0, "APPLIEDXXXX"},
        {"SSN", "nra", '1', 1, 0, "nra"},
        {"SSN", "Decedent", '1', 1, 0, "Decedent"},
        {"SSN", "REFUSED", '1', 1, 0, "REFUSED"},
        {"SSN", "taxexempt", '1', 1, 0, "taxexempt"},
        {"SSN", "EXEMPT", '1', 1, 0, "EXEMPT"},
        {"SSN", "unable", '1', 1, 0, "unable"},
        {"SSN", "AMISH", '1', 1, 0, "AMISH"},
        {"SSN", "mennonite", '1', 1, 0, "mennonite"},
        {"SSN", "ssa205(C)", '1', 1, 0, "ssa205(C)"},
        {"SSN", "SEE STMT", '1', 1, 0, "SEE STMT"},
        {"SSN", "NRA X", '1', 0, 2, "NRA X"},  // a special word must be the whole entry
        {"SSN", "          7", '1', 0, 2, "          7"},
        {"SSN", "", '1', 1, 0, ""},
        {"ZZ", "anything", '1', 1, 0, "anything"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        field(c.tag, FK_A, 11);
        text(c.value);
        EXPECT_EQ(run(c.filing_status), c.result);
        EXPECT_EQ(message(), message_of(c.message));
        EXPECT_EQ(stored().substr(0, stored().find_last_not_of(' ') + 1), c.stored);
    }
}

TEST_F(FieldValidationTest, DatesFollowTheirFormAndTheTaxYear) {
    struct DateCase {
        const char* tag;
        uint8_t length;
        const char* value;
        int result;
        int message;
    };
    const DateCase cases[] = {
        {"MDY", 8, "04/15/94", 1, 0},  {"MDY", 8, "        ", 1, 0},  {"MDY", 8, "VARIOUS", 1, 0},
        {"MDY", 8, "See Stmt", 1, 0},  {"MDY", 8, " 4/15/94", 0, 31}, {"MDY", 8, "13/15/94", 0, 31},
        {"MDY", 8, "00/15/94", 0, 31}, {"MDY", 8, "12/32/94", 0, 31}, {"MDY", 8, "12/00/94", 0, 31},
        {"MDY", 8, "12/31/00", 0, 31}, {"MDY", 8, "1/1/94", 0, 31},  // the day "/9" reads as 0
        {"MDY", 8, "12/31", 0, 31},    {"MDY", 8, "12/31/9", 1, 0},   {"MY", 5, "03/94", 1, 0},
        {"MY", 5, "13/94", 0, 57},     {"MY", 5, " 3/94", 1, 0},      {"MY", 5, "03/00", 0, 57},
        {"MY", 5, "03", 0, 57},        {"MY", 5, "Var", 1, 0},        {"DT1", 8, "12/31/93", 0, 35},
        {"DT1", 8, "01/01/01", 0, 35}, {"DT1", 8, "01/01/94", 1, 0},  {"DT1", 8, "12/31/00", 1, 0},
        {"DT1", 8, "13/01/94", 0, 31}, {"DT1", 8, "VARIOUS", 1, 0},   {"DT2", 8, "12/31/94", 0, 36},
        {"DT2", 8, "01/01/95", 1, 0},  {"DT2", 8, "06/30/00", 1, 0},  {"DT2", 8, "02/28/9x", 0, 36},
        {"DT2", 8, "02/28/ 1", 0, 36}, {"DT2", 8, "01/01/99", 1, 0},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " \"" + c.value + "\"");
        field(c.tag, FK_A, c.length);
        text(c.value);
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(message(), message_of(c.message));
    }
}

TEST_F(FieldValidationTest, FieldsWithoutATagAreAlwaysValid) {
    field("", FK_B, 1);
    f.tag = nullptr;
    text("?");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(stored(), "?");
    EXPECT_FALSE(s.message_showing);
}

TEST_F(FieldValidationTest, ANormalisedValueIsShownAsStored) {
    field("YSJ", FK_B, 1);
    text(" ");
    machine.video.at(10, 20).ch = ' ';
    ASSERT_EQ(run(JOINT_RETURN), 1);
    EXPECT_EQ(machine.video.at(10, 20).ch, '3');
    EXPECT_EQ(machine.video.at(10, 20).attr, s.roles.field);

    field("UP", FK_A, 6);
    text("abc");
    ASSERT_EQ(run(), 1);
    std::string shown;
    for (int c = 20; c < 26; ++c) shown += static_cast<char>(machine.video.at(10, c).ch);
    EXPECT_EQ(shown, "ABC   ");
}

TEST_F(FieldValidationTest, AFieldWithoutAValueReadsAsBlank) {
    field("EE", FK_B, 1);
    f.value = nullptr;
    EXPECT_EQ(run(), 1);
    field("MDY", FK_A, 8);
    f.value = nullptr;
    EXPECT_EQ(run(), 1);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

TEST_F(FieldValidationTest, IdentifiersHoldTheirDigitsInTheirGroups) {
    const Case cases[] = {
        {"SSN", "123-45-6789", '1', 1, 0, "123-45-6789"},
        {"SSN", "123-45-678", '1', 0, 2, "123-45-678"},  // eight digits typed through the mask
        {"SSN", "000-00-0000", '1', 0, 2, "000-00-0000"},
        {"SSN", "000-12-3456", '1', 0, 2, "000-12-3456"},  // no area 000
        {"SSN", "123-00-4567", '1', 0, 2, "123-00-4567"},  // no group 00
        {"SSN", "123-45-0000", '1', 0, 2, "123-45-0000"},  // no serial 0000
        {"SSN", "123456789", '1', 0, 2, "123456789"},
        {"SSN", "123-45-67-9", '1', 0, 2, "123-45-67-9"},
        {"EID", "22-1234567", '1', 1, 0, "22-1234567"},
        {"EID", "22-123456", '1', 0, 2, "22-123456"},
        {"EID", "22-12345678", '1', 0, 2, "22-12345678"},  // the eleventh character stays blank
        {"EID", "221234567", '1', 0, 2, "221234567"},
        {"EID", "APPLIED FOR", '1', 1, 0, "APPLIED FOR"},
        {"EID", "", '1', 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        field(c.tag, FK_A, 11);
        text(c.value);
        EXPECT_EQ(run(c.filing_status), c.result);
        EXPECT_EQ(message(), message_of(c.message));
        EXPECT_EQ(stored().substr(0, stored().find_last_not_of(' ') + 1), c.stored);
    }
}

TEST_F(FieldValidationTest, MonthDayYearDatesNameADayOfTheCalendar) {
    const struct {
        const char* tag;
        const char* value;
        int message;  // 0: accepted
    } cases[] = {
        {"MDY", "02/30/58", 31}, {"MDY", "02/29/93", 31}, {"MDY", "04/31/60", 31}, {"MDY", "02/29/92", 0},
        {"MDY", "02/28/93", 0},  {"MDY", "04/30/60", 0},  {"MDY", "12/31/94", 0},  {"MDY", "06/31/94", 31},
        {"MDY", "09/31/94", 31}, {"MDY", "11/31/94", 31}, {"DT1", "02/29/00", 0},  {"DT1", "02/29/95", 31},
        {"DT2", "04/31/95", 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.value);
        field(c.tag, FK_A, 8);
        text(c.value);
        EXPECT_EQ(run(), c.message == 0 ? 1 : 0);
        EXPECT_EQ(message(), message_of(c.message));
    }
}

TEST_F(FieldValidationTest, ResidencePeriodLiesInTheTaxYearAndDoesNotEndBeforeItBegins) {
    const std::string outside(RESIDENCE_OUTSIDE_TAX_YEAR);
    const std::string reversed(message_text(52));
    const struct {
        const char* from;
        const char* to;
        const char* message;  // empty: accepted
    } cases[] = {
        {"01/01/94", "06/30/94", ""},
        {"07/01/94", "        ", ""},
        {"        ", "06/30/94", ""},
        {"06/30/94", "06/30/94", ""},  // one day
        {"VARIOUS ", "03/01/94", ""},
        {"07/01/94", "03/31/94", reversed.c_str()},
        {"12/31/94", "01/01/94", reversed.c_str()},
        {"07/01/93", "12/31/94", outside.c_str()},
        {"01/01/94", "01/15/95", outside.c_str()},
        {"01/01/00", "        ", outside.c_str()},
    };
    std::vector<uint8_t> block(4096, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        write_value(block.data(), f1::residency_from, c.from);
        write_value(block.data(), f1::residency_to, c.to);
        for (int field : {int{f1::residency_from.index}, int{f1::residency_to.index}}) {
            s.message_showing = false;
            EXPECT_EQ(validate_residence_period(s, block.data(), field), c.message[0] == '\0' ? 1 : 0);
            EXPECT_EQ(message(), c.message);
        }
    }
    // Any other field of the main form is no part of the period.
    write_value(block.data(), f1::residency_from, "07/01/93");
    s.message_showing = false;
    EXPECT_EQ(validate_residence_period(s, block.data(), f1::residency_to.index + 1), 1);
    EXPECT_EQ(message(), "");
}

}  // namespace
}  // namespace kestra
