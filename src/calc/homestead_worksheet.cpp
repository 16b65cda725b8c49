// Homestead rebate worksheet (type 10, resident return only): the shares of
// property taxes and rent that the homeowner or tenant bore.
#include <algorithm>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"

namespace kestra {

namespace {
// Typed int16_t to match the day counts in the clamp and min calls, which need both operands of
// one type.
constexpr int16_t DAYS_MAX = 365;
}  // namespace

// Runs one pass for homeowner rows and one for tenant rows, writing corrected entries back to the
// worksheet and copying each set of totals to the main form. The days and shares accumulators
// serve both passes, so they must be reset in between.
void calc_homestead(CalcRun& run) {
    Block f = run.resident(10);
    Block m = run.main();
    const bool whole = run.whole_dollars();

    int32_t days = 0;
    int32_t taxes = 0;
    int32_t shares = 0;
    for (int r = 1; r <= f10::ROWS; ++r) {
        f.set(f10::homeowner_days(r), std::clamp<int16_t>(f.get(f10::homeowner_days(r)), 0, DAYS_MAX));
        f.set(f10::ownership_percent(r), std::clamp<int32_t>(f.get(f10::ownership_percent(r)), 0, 100));
        f.set(f10::share_percent(r), std::clamp<int32_t>(f.get(f10::share_percent(r)), 0, 100));
        // A share percent of zero counts as not entered, and the ownership percent applies
        // instead.
        const int32_t percent = f.get(f10::share_percent(r)) == 0 ? f.get(f10::ownership_percent(r))
                                                                  : f.get(f10::share_percent(r));
        // Computed in single precision and cut toward zero; switching to integers or double can
        // change the last cents.
        const float x = static_cast<float>(percent) * static_cast<float>(f.get(f10::property_taxes(r)));
        f.set(f10::tax_share(r), trunc32(x * 0.01f));
        days += f.get(f10::homeowner_days(r));
        taxes = clamp32(int64_t{taxes} + f.get(f10::property_taxes(r)));
        shares = clamp32(int64_t{shares} + f.get(f10::tax_share(r)));
    }
    f.set(f10::homeowner_total_days, static_cast<int16_t>(days));
    f.set(f10::homeowner_total_taxes, taxes);
    f.set(f10::homeowner_total_share, shares);
    // The worksheet keeps the full sum while the main form stops at a year: two rows of 200 days
    // show 400 here and 365 there.
    m.set(f1::homeowner_days, std::min<int16_t>(f.get(f10::homeowner_total_days), DAYS_MAX));
    m.set(f1::homeowner_taxes, taxes);
    m.set(f1::homeowner_tax_share, shares);

    days = 0;
    int32_t rent = 0;
    shares = 0;
    for (int r = 1; r <= f10::ROWS; ++r) {
        f.set(f10::tenant_days(r), std::clamp<int16_t>(f.get(f10::tenant_days(r)), 0, DAYS_MAX));
        // A row with tenant days needs at least one tenant, otherwise its rent would yield no
        // share.
        if (f.get(f10::tenant_days(r)) > 0 && f.get(f10::tenants(r)) < 1) {
            f.set(f10::tenants(r), 1);
        }
        const int16_t tenants = f.get(f10::tenants(r));
        // Rent of 100000 among 3 tenants gives 33333, or 33300 in whole dollars. The guard avoids
        // dividing by zero.
        const int32_t share =
            tenants > 0
                ? round_dollars(
                      trunc32(static_cast<float>(f.get(f10::rent(r))) / static_cast<float>(tenants)), whole)
                : 0;
        f.set(f10::rent_share(r), share);
        days += f.get(f10::tenant_days(r));
        rent = clamp32(int64_t{rent} + f.get(f10::rent(r)));
        shares = clamp32(int64_t{shares} + share);
    }
    f.set(f10::tenant_total_days, static_cast<int16_t>(days));
    f.set(f10::tenant_total_rent, rent);
    f.set(f10::tenant_total_share, shares);
    m.set(f1::tenant_days, std::min<int16_t>(f.get(f10::tenant_total_days), DAYS_MAX));
    m.set(f1::tenant_rent, rent);
    m.set(f1::tenant_rent_share, shares);
}

}  // namespace kestra
