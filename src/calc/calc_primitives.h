// The arithmetic every calculation shares: whole-dollar rounding, rates,
// ratios, divisions, prorations, ages, months of residence and the tax from
// the rate schedules with the tax-table rule. Amounts are int32 cents.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "calc/tax_schedules.h"

namespace kestra {

// A wider intermediate held within the 32-bit (16-bit) range of the values
// it is stored in: beyond the range it stops at the range's end, so that a
// sum too large for the return never turns into one of the other sign.
constexpr int32_t clamp32(int64_t x) {
    return static_cast<int32_t>(x < INT32_MIN ? INT32_MIN : x > INT32_MAX ? INT32_MAX : x);
}
constexpr int16_t clamp16(int64_t x) {
    return static_cast<int16_t>(x < INT16_MIN ? INT16_MIN : x > INT16_MAX ? INT16_MAX : x);
}
// Truncation toward zero, clamped to the 32-bit range (NaN gives 0).
int32_t trunc32(double x);

constexpr int32_t max0(int32_t x) { return x < 0 ? 0 : x; }
// Sums and differences of amounts, held within 32 bits as the stored values are.
constexpr int32_t sum32(std::initializer_list<int32_t> values) {
    int64_t total = 0;
    for (int32_t v : values) total += v;
    return clamp32(total);
}
constexpr int32_t diff32(int32_t a, int32_t b) { return clamp32(int64_t{a} - b); }

// Rounds to whole dollars (halves away from zero) when whole_dollars is set;
// otherwise returns the amount unchanged.
int32_t round_dollars(int32_t cents, bool whole_dollars);
// amount x rate / 10000 rounded half away from zero to the cent; rate in
// hundredths of a percent (200 = 2%).
int32_t apply_rate(int32_t amount, int32_t rate, bool whole_dollars);
// part / whole in ten-thousandths (5000 = one half); 0 when whole is 0.
int32_t ratio_of(int32_t part, int32_t whole);
// The truncated quotient of amount by parts (the half is added before the
// division); 0 for a part count below 1.
int32_t split_amount(int32_t amount, int16_t parts, bool whole_dollars);
// amount x months / 12 through a single-precision twelfth, truncated.
int32_t prorate_by_months(int32_t amount, int16_t months, bool whole_dollars);
// Age on December 31 of the tax year from a MM/DD/YY birth date; 0 for no
// usable year, 99 for a year after the tax year.
int16_t age_at_year_end(const char* birth_date);
// Months of residence (0..12) between two MM/DD/YY texts of 8 characters
// and a NUL; a missing date beside a valid one becomes the first or last day
// of the year in place.
int16_t residency_months(char* from_date, char* to_date);
// The row of the schedule whose bracket holds income (an income equal to a
// limit belongs to the row below).
const TaxRateRow& find_bracket(TaxSchedule schedule, int32_t income);
// Tax on taxable income from the schedule chosen by which ("T" 1994, other
// letters 1995) and the filing status; inside the tax-table range the tax is
// that of the $50 bracket's midpoint in whole dollars.
int32_t tax_from_schedule(int32_t income, char which, char filing_status, bool whole_dollars);

}  // namespace kestra
