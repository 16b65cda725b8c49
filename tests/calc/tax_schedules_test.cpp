// The rate schedules: bracket arithmetic, stored rates and schedule choice.
#include "calc/tax_schedules.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace kestra {
namespace {

TEST(TaxSchedules, EveryBaseIsThePreviousBracketsTax) {
    for (TaxSchedule s : {TaxSchedule(SCHEDULE_1994_SINGLE), TaxSchedule(SCHEDULE_1994_JOINT),
                          TaxSchedule(SCHEDULE_1995_SINGLE), TaxSchedule(SCHEDULE_1995_JOINT)}) {
        EXPECT_EQ(s[0].limit, 0);
        EXPECT_EQ(s[0].base, 0);
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            const double width = s[i].limit - s[i - 1].limit;
            EXPECT_GT(width, 0);
            EXPECT_EQ(s[i].base, s[i - 1].base + std::lround(width * static_cast<double>(s[i - 1].rate)))
                << "row " << i;
        }
        EXPECT_EQ(s.back().limit, -1);
        EXPECT_EQ(s.back().base, 999999);
        EXPECT_EQ(s.back().rate, 9999.0f);
    }
}

TEST(TaxSchedules, RatesAreTheNearestSinglePrecisionValues) {
    EXPECT_EQ(std::bit_cast<uint32_t>(SCHEDULE_1994_SINGLE[0].rate), 0x3C9BA5E3u);
    struct Case {
        float stored;
        double decimal;
    };
    const Case cases[] = {
        {SCHEDULE_1994_JOINT[1].rate, 0.02375},  {SCHEDULE_1994_JOINT[2].rate, 0.03325},
        {SCHEDULE_1994_JOINT[3].rate, 0.0475},   {SCHEDULE_1994_JOINT[4].rate, 0.06175},
        {SCHEDULE_1994_JOINT[5].rate, 0.0665},   {SCHEDULE_1995_SINGLE[0].rate, 0.017},
        {SCHEDULE_1995_SINGLE[3].rate, 0.06013}, {SCHEDULE_1995_JOINT[5].rate, 0.0658},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stored, static_cast<float>(c.decimal));
    }
}

TEST(TaxSchedules, TheLetterPicksTheYearAndTheStatusTheSchedule) {
    struct Case {
        char which;
        char status;
        const TaxRateRow* expected;
    };
    const Case cases[] = {
        {'T', '1', SCHEDULE_1994_SINGLE.data()}, {'T', '3', SCHEDULE_1994_SINGLE.data()},
        {'T', '2', SCHEDULE_1994_JOINT.data()},  {'T', '4', SCHEDULE_1994_JOINT.data()},
        {'T', ' ', SCHEDULE_1994_JOINT.data()},  {'E', '1', SCHEDULE_1995_SINGLE.data()},
        {'E', '5', SCHEDULE_1995_JOINT.data()},  {'X', '3', SCHEDULE_1995_SINGLE.data()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(select_schedule(c.which, c.status).data(), c.expected) << c.which << c.status;
    }
}

}  // namespace
}  // namespace kestra
