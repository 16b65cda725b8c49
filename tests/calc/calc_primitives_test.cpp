// Known answers of the shared calculation arithmetic.
#include "calc/calc_primitives.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace kestra {
namespace {

// Runs tables of known answers through the arithmetic that the return calculations share:
// rounding, clamping, rates, ratios, proration, dates and the tax schedules. Amounts are in cents,
// rates and ratios in ten-thousandths, and a final bool argument turns on rounding to whole
// dollars. The tables lean on edges such as halves, negatives, zero divisors and the ends of the
// 32-bit range, where a rewrite that looks equivalent would give another answer.
TEST(CalcPrimitives, RoundDollarsObeysTheOptionAndRoundsHalvesAwayFromZero) {
    struct Case {
        int32_t in;
        int32_t whole;
    };
    // Half a dollar decides: 1249 goes down to 1200 and 1250 up to 1300. The two extremes lie 48
    // and 47 cents from a whole dollar, so both round toward zero and stay in range.
    const Case cases[] = {
        {1249, 1200},
        {1250, 1300},
        {-1250, -1300},
        {-1249, -1200},
        {0, 0},
        {249, 200},
        {250, 300},
        {-250, -300},
        {99, 100},
        {49, 0},
        {INT32_MIN, INT32_MIN + 48},
        {INT32_MAX, static_cast<int32_t>(2147483600)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(round_dollars(c.in, false), c.in);
        EXPECT_EQ(round_dollars(c.in, true), c.whole) << c.in;
    }
}

// Sums and differences beyond the 32-bit range stop at its ends: a total
// too large for the return never turns into one of the other sign.
TEST(CalcPrimitives, SumsBeyondThe32BitRangeStopAtItsEnds) {
    EXPECT_EQ(sum32({INT32_MAX, 1}), INT32_MAX);
    // The total is held once, after the last term; held at each step, this sum would come to
    // INT32_MAX - 1.
    EXPECT_EQ(sum32({2000000000, 2000000000, -1}), INT32_MAX);
    EXPECT_EQ(sum32({2000000000, 2000000000, -2000000000}), 2000000000);  // held only at the end
    EXPECT_EQ(sum32({INT32_MIN, -1}), INT32_MIN);
    EXPECT_EQ(diff32(INT32_MIN, 1), INT32_MIN);
    EXPECT_EQ(diff32(INT32_MAX, -1), INT32_MAX);
    EXPECT_EQ(diff32(5, 7), -2);
    // The int64_t argument matters: the value must reach the clamp at full width, not already cut
    // to 32 bits.
    EXPECT_EQ(clamp32(int64_t{3000000000}), INT32_MAX);
    EXPECT_EQ(clamp32(int64_t{-3000000000}), INT32_MIN);
    EXPECT_EQ(clamp16(40000), INT16_MAX);
    EXPECT_EQ(clamp16(-40000), INT16_MIN);
    EXPECT_EQ(clamp16(-5), -5);
}

TEST(CalcPrimitives, ApplyRateRoundsToTheCent) {
    struct Case {
        int32_t amount;
        int32_t rate;
        int32_t expected;
    };
    // 12345 at 200 is 246.9 and gives 247; 101 at 5000 is 50.5 and gives 51, with the negative
    // rows as mirror images. 400000000 x 2500 needs more than 32 bits before the division, and
    // doubling either extreme stops at that extreme.
    const Case cases[] = {
        {12345, 200, 247},
        {150000, 200, 3000},
        {-12345, 200, -247},
        {0, 200, 0},
        {1000000, 200, 20000},
        {400000000, 2500, 100000000},
        {101, 5000, 51},
        {-101, 5000, -51},
        {INT32_MAX, 20000, INT32_MAX},
        {INT32_MIN, 20000, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(apply_rate(c.amount, c.rate, false), c.expected) << c.amount << " at " << c.rate;
    }
    EXPECT_EQ(apply_rate(12345, 200, true), 200);
}

TEST(CalcPrimitives, RatioOfIsInTenThousandths) {
    struct Case {
        int32_t part;
        int32_t whole;
        int32_t expected;
    };
    // A zero whole gives 0 rather than a division error, and a part larger than the whole is not
    // capped: 3/2 is 15000. Rounding is not symmetrical: 2/3 goes up to 6667, while -1/3 is
    // expected as -3332, which is what adding a half and then cutting toward zero gives.
    const Case cases[] = {
        {1, 3, 3333},      {2, 3, 6667},  {1000000, 4000000, 2500},  {5, 0, 0},      {0, 0, 0},
        {INT32_MIN, 0, 0}, {3, 2, 15000}, {INT32_MAX, 1, INT32_MAX}, {-1, 3, -3332},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ratio_of(c.part, c.whole), c.expected) << c.part << "/" << c.whole;
    }
}

TEST(CalcPrimitives, SplitAmountTruncatesTheQuotient) {
    struct Case {
        int32_t amount;
        int16_t parts;
        int32_t expected;
    };
    // 1003 / 4 is 250.75 and gives 250; the negative row also moves toward zero, to -250. Zero
    // parts give 0.
    const Case cases[] = {
        {1003, 4, 250}, {-1003, 4, -250}, {1001, 4, 250}, {10000, 4, 2500},          {7500, 3, 2500},
        {5, 2, 2},      {0, 4, 0},        {1000, 0, 0},   {INT32_MIN, 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_amount(c.amount, c.parts, false), c.expected) << c.amount << "/" << c.parts;
    }
    // The option then takes the result to whole dollars, so 2.50 becomes 3.00.
    EXPECT_EQ(split_amount(1003, 4, true), 300);
}

TEST(CalcPrimitives, ProrateByMonthsUsesASinglePrecisionTwelfth) {
    struct Case {
        int32_t amount;
        int16_t months;
        int32_t expected;
    };
    // The result is cut, not rounded: 11/12 of 100000 is 91666.67 and gives 91666. In the last two
    // rows the float spacing shows, 128 near INT32_MAX and 2 just above 2^24, so doing this in
    // double would change the expected values.
    const Case cases[] = {
        {200000, 6, 100000},
        {750000, 6, 375000},
        {100000, 1, 8333},
        {250000, 9, 187500},
        {100000, 11, 91666},
        {0, 6, 0},
        {-120000, 6, -60000},
        // Products beyond 2^24 keep only single precision.
        {INT32_MAX, 11, 1968526720},
        {16777217, 12, 16777218},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prorate_by_months(c.amount, c.months, false), c.expected) << c.amount << " x " << c.months;
    }
    EXPECT_EQ(prorate_by_months(100000, 1, true), 8300);
}

TEST(CalcPrimitives, AgeAtYearEndFromTheTwoYearDigits) {
    struct Case {
        const char* date;
        int16_t age;
    };
    // Only the year counts, taken from 94: 12/31/32 gives 62 and the next day 61. A year of 00
    // gives 0 just as a blank or unreadable one does, a lone digit is read as it stands (94 - 9 =
    // 85), and 96, which lies past 94, gives 99.
    const Case cases[] = {
        {"05/12/29", 65}, {"12/31/32", 62}, {"01/01/33", 61}, {"01/01/00", 0},
        {"01/01/96", 99}, {"        ", 0},  {"", 0},          {"01/01/9", 85},
        {"01/01/ab", 0},  {"01/01/94", 0},  {"07/04/93", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(age_at_year_end(c.date), c.age) << '"' << c.date << '"';
    }
}

TEST(CalcPrimitives, ResidencyMonthsFillsAMissingDate) {
    struct Case {
        const char* from;
        const char* to;
        const char* from_after;
        const char* to_after;
        int16_t months;
    };
    // Both end days count, and the expected months agree with days / 30 rounded half up: 181 days
    // is 6.03 and gives 6, 195 is 6.5 and gives 7, 45 is 1.5 and gives 2. One missing date is
    // filled with the start or end of 1994; with both missing there is no period, so they stay
    // blank.
    const Case cases[] = {
        {"01/01/94", "06/30/94", "01/01/94", "06/30/94", 6},  // 181 days
        {"07/01/94", "        ", "07/01/94", "12/31/94", 6},  // 184 days
        {"        ", "07/14/94", "01/01/94", "07/14/94", 7},  // 195 days
        {"        ", "        ", "        ", "        ", 0},
        {"01/01/94", "12/31/94", "01/01/94", "12/31/94", 12},
        {"06/30/94", "01/01/94", "06/30/94", "01/01/94", 0},   // reversed dates
        {"01/01/93", "12/31/94", "01/01/93", "12/31/94", 12},  // clamped to 365 days
        {"13/01/94", "02/14/94", "01/01/94", "02/14/94", 2},   // an invalid month is missing
    };
    for (const Case& c : cases) {
        // The function writes the filled-in date back, so it needs writable copies: eight
        // characters and the terminator. Copying nine bytes relies on table dates of exactly eight
        // characters.
        char from[9];
        char to[9];
        std::memcpy(from, c.from, 9);
        std::memcpy(to, c.to, 9);
        EXPECT_EQ(residency_months(from, to), c.months) << c.from << "-" << c.to;
        EXPECT_STREQ(from, c.from_after);
        EXPECT_STREQ(to, c.to_after);
    }
}

TEST(CalcPrimitives, FindBracketPutsALimitInTheRowBelow) {
    const TaxSchedule s(SCHEDULE_1994_SINGLE);
    struct Case {
        int32_t income;
        int row;
    };
    const Case cases[] = {
        {INT32_MIN, 0}, {0, 0},       {1, 0},       {2000000, 0}, {2000001, 1},   {3500000, 1},
        {3500001, 2},   {4000001, 3}, {7500000, 3}, {7500001, 4}, {INT32_MAX, 4},
    };
    for (const Case& c : cases) {
        // Addresses are compared, so the result must refer to the row inside s and not to a copy.
        EXPECT_EQ(&find_bracket(s, c.income), &s[static_cast<size_t>(c.row)]) << c.income;
    }
}

// Expected taxes worked from the rows: inside the table range the midpoint
// of the $50 bracket, whole dollars; the row is chosen on the income itself.
TEST(CalcPrimitives, TaxFromScheduleAtEveryLimitAndTheTableEnds) {
    struct Case {
        char which;
        char status;
        int32_t income;
        int32_t tax;
    };
    // Income of 5000 falls in the $50 to $100 bracket: $75 x 1.9% is $1.43, so the tax is 100. At
    // 2000000 and 2000001 the midpoint is the same $20,025, but the extra cent selects the next
    // row and the tax goes from $380 to $381. Past $100,000 the income itself is taxed, so the tax
    // drops from 479900 to 479750.
    const Case cases[] = {
        {'T', '1', -100, 0},           {'T', '1', 0, 0},
        {'T', '1', 4900, 0},           {'T', '1', 4901, 0},
        {'T', '1', 5000, 100},         {'T', '1', 1999999, 38000},
        {'T', '1', 2000000, 38000},    {'T', '1', 2000001, 38100},
        {'T', '1', 3499999, 73600},    {'T', '3', 3500000, 73700},
        {'T', '3', 3500001, 73700},    {'T', '1', 3999999, 97300},
        {'T', '1', 4000000, 97500},    {'T', '1', 4000001, 97500},
        {'T', '1', 7499999, 313300},   {'T', '1', 7500000, 313700},
        {'T', '1', 7500001, 313700},   {'T', '1', 9999999, 479600},
        {'T', '1', 10000000, 479900},  {'T', '1', 10000001, 479750},
        {'T', '1', 20000000, 1144750}, {'T', '2', 2000000, 38000},
        {'T', '2', 4999999, 109200},   {'T', '2', 5000000, 109300},
        {'T', '2', 5000001, 109300},   {'T', '4', 6999999, 175700},
        {'T', '4', 7000000, 175800},   {'T', '5', 7000001, 175900},
        {'T', '2', 7999999, 223100},   {'T', '2', 8000000, 223400},
        {'T', '2', 8000001, 223400},   {'T', '2', 10000000, 346900},
        {'T', '2', 10000001, 346750},  {'T', '2', 15000000, 655500},
        {'T', '2', 15000001, 655500},  {'T', '2', 20000000, 988000},
        {'E', '1', 3500001, 66000},    {'E', '1', 4000001, 87300},
        {'E', '1', 7500000, 297700},   {'E', '1', 10000001, 462080},
        {'E', '2', 5000000, 97800},    {'E', '2', 7000001, 157400},
        {'E', '2', 8000000, 199900},   {'E', '2', 10000001, 320010},
        {'E', '2', 15000001, 620660},  {'T', '1', INT32_MAX, 142622416},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tax_from_schedule(c.income, c.which, c.status, false), c.tax)
            << c.which << " status " << c.status << " income " << c.income;
    }
    // Above the table the option decides the rounding.
    EXPECT_EQ(tax_from_schedule(10000001, 'T', '1', true), 479800);
    // Exactly $100,000 still belongs to the table, whose taxes are whole dollars already.
    EXPECT_EQ(tax_from_schedule(10000000, 'T', '1', true), 479900);
}

}  // namespace
}  // namespace kestra
