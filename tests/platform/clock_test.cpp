// The clock and its fixed setting.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace kestra {
namespace {

// Seconds may be left out, and then count as 0. 29 February passes for 1996, a leap year.
TEST(Clock, ParsesSettingsWithAndWithoutSeconds) {
    EXPECT_EQ(parse_clock_setting("1995-04-14 17:45"), (DateTime{1995, 4, 14, 17, 45, 0}));
    EXPECT_EQ(parse_clock_setting("1996-02-29 00:00:59"), (DateTime{1996, 2, 29, 0, 0, 59}));
}

// The form is strict: no missing leading zeros, no T, no space around the text. The calendar
// counts too, so 29 February fails for 1995, and years just outside 1980 to 2099 fail.
TEST(Clock, RefusesWhatIsNotADateAndTime) {
    const char* bad[] = {
        "",
        "1995-04-14",
        "1995-04-14 17:45:",
        "1995-4-14 17:45",
        "1995-04-14T17:45",
        "1995-13-01 00:00",
        "1995-00-01 00:00",
        "1995-02-29 00:00",
        "1995-04-31 00:00",
        "1995-04-14 24:00",
        "1995-04-14 12:60",
        "1995-04-14 12:00:60",
        "1979-12-31 23:59",
        "2100-01-01 00:00",
        " 1995-04-14 17:45",
        "1995-04-14 17:45 ",
        "19a5-04-14 17:45",
    };
    for (const char* text : bad) EXPECT_EQ(parse_clock_setting(text), std::nullopt) << text;
}

// A new clock follows the host until fix() is called; from then on now() gives back exactly the
// time that was set.
TEST(Clock, AFixedClockStandsStill) {
    Clock c;
    EXPECT_FALSE(c.is_fixed());
    const DateTime t{1995, 4, 14, 17, 45, 30};
    c.fix(t);
    EXPECT_TRUE(c.is_fixed());
    EXPECT_EQ(c.now(), t);
}

// The exact time can't be known here, so the checks are limited to field ranges.
TEST(Clock, TheHostClockGivesAPlausibleLocalTime) {
    const DateTime t = Clock().now();
    EXPECT_GE(t.year, 2020);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12);
    EXPECT_TRUE(t.day >= 1 && t.day <= 31);
    EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
    EXPECT_TRUE(t.minute >= 0 && t.minute <= 59);
    EXPECT_TRUE(t.second >= 0 && t.second <= 59);
}

}  // namespace
}  // namespace kestra
