// The fixed amounts of the 1994 New Jersey gross income tax that the
// calculations apply: tax-table range, filing thresholds, exemptions, limits.
#pragma once
#include <cstdint>

namespace kestra {

// The tax table covers taxable income from $49.01 to $100,000 in $50 brackets,
// each taxed at its midpoint.
constexpr int32_t TAX_TABLE_FLOOR = 4901;
constexpr int32_t TAX_TABLE_CEILING = 10000000;
constexpr int32_t TAX_TABLE_BRACKET = 5000;
constexpr int32_t TAX_TABLE_MIDPOINT = 2500;

constexpr int TAX_YEAR = 94;
constexpr const char* YEAR_FIRST_DATE = "01/01/94";
constexpr const char* YEAR_LAST_DATE = "12/31/94";

// Minimum taxable gross income for taxable years beginning on or after
// January 1, 1994 (N.J.S.A. 54A:2-4 as amended by P.L.1994, c.8): a full-year
// resident at or below it owes no tax, and so does a nonresident whose gross
// income from everywhere is at or below it.
constexpr int32_t MINIMUM_INCOME = 750000;
constexpr int32_t MINIMUM_INCOME_SEPARATE = 375000;  // married filing separately

constexpr int32_t EXEMPTION_1000 = 100000;
constexpr int32_t EXEMPTION_1500 = 150000;
// The age box of the main form: 62 or older qualifies for the pension and
// other retirement income exclusions (N.J.S.A. 54A:6-10, 54A:6-15).
constexpr int RETIREMENT_AGE = 62;
// The additional $1,000 exemption is for 65 or over (N.J.S.A. 54A:3-1(b)).
constexpr int AGE_EXEMPTION_AGE = 65;

constexpr int32_t MEDICAL_RATE = 200;  // 2% of gross income, in hundredths of a percent

// Pension exclusion limits (N.J.S.A. 54A:6-10).
constexpr int32_t PENSION_LIMIT_JOINT = 1000000;
constexpr int32_t PENSION_LIMIT_SEPARATE = 500000;
constexpr int32_t PENSION_LIMIT_SINGLE = 750000;

// Other retirement income: earned income limit and the special exclusion
// (N.J.S.A. 54A:6-15).
constexpr int32_t EARNED_INCOME_LIMIT = 300000;
constexpr int32_t SPECIAL_EXCLUSION_SINGLE = 300000;
constexpr int32_t SPECIAL_EXCLUSION_JOINT = 600000;

// Employee contributions: the most withheld per employer, beyond which the
// excess is a credit.
constexpr int32_t UNEMPLOYMENT_CONTRIBUTION_MAX = 10750;
constexpr int32_t DISABILITY_CONTRIBUTION_MAX = 8600;

// Above this gross income no homestead rebate is due.
constexpr int32_t REBATE_INCOME_LIMIT = 10000000;

// Estimated tax below this needs no installments.
constexpr int32_t ESTIMATE_MINIMUM = 9999;

}  // namespace kestra
