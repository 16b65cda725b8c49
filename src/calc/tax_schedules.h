// The 1994 and 1995 New Jersey gross income tax rate schedules
// (N.J.S.A. 54A:2-1), single and joint, as rows of limit, base tax and rate.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace kestra {

// One bracket: the income (cents) at which it starts, the tax (cents) on
// exactly that income, and the single-precision rate above it.
struct TaxRateRow {
    int32_t limit;
    int32_t base;
    float rate;
};
static_assert(sizeof(TaxRateRow) == 12);

// Rows in ascending order of limit, ended by a row with a negative limit.
using TaxSchedule = std::span<const TaxRateRow>;

inline constexpr TaxRateRow SCHEDULE_END{-1, 999999, 9999.0f};

// Filing status "1" or "3".
inline constexpr std::array<TaxRateRow, 6> SCHEDULE_1994_SINGLE{{
    {0, 0, 0.019f},
    {2000000, 38000, 0.02375f},
    {3500000, 73625, 0.0475f},
    {4000000, 97375, 0.06175f},
    {7500000, 313500, 0.0665f},
    SCHEDULE_END,
}};

// Every other filing status.
inline constexpr std::array<TaxRateRow, 7> SCHEDULE_1994_JOINT{{
    {0, 0, 0.019f},
    {2000000, 38000, 0.02375f},
    {5000000, 109250, 0.03325f},
    {7000000, 175750, 0.0475f},
    {8000000, 223250, 0.06175f},
    {15000000, 655500, 0.0665f},
    SCHEDULE_END,
}};

inline constexpr std::array<TaxRateRow, 6> SCHEDULE_1995_SINGLE{{
    {0, 0, 0.017f},
    {2000000, 34000, 0.02125f},
    {3500000, 65875, 0.0425f},
    {4000000, 87125, 0.06013f},
    {7500000, 297580, 0.0658f},
    SCHEDULE_END,
}};

inline constexpr std::array<TaxRateRow, 7> SCHEDULE_1995_JOINT{{
    {0, 0, 0.017f},
    {2000000, 34000, 0.02125f},
    {5000000, 97750, 0.02975f},
    {7000000, 157250, 0.0425f},
    {8000000, 199750, 0.06013f},
    {15000000, 620660, 0.0658f},
    SCHEDULE_END,
}};

// which "T" selects the 1994 schedules, any other letter the 1995 ones;
// filing status "1" and "3" the single schedule, every other the joint one.
TaxSchedule select_schedule(char which, char filing_status);

}  // namespace kestra
