// Other retirement income worksheet (type 11; N.J.S.A. 54A:6-15): the
// unused pension exclusion and the special exclusion for those 62 or older
// with little earned income.
#include <algorithm>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "calc/tax_constants.h"
#include "forms/forms_state.h"

namespace kestra {

namespace {
// The earned-income lines of each main form that the items copy.
constexpr AmountRef RESIDENT_EARNED[f11::INCOME_ITEMS] = {f1::wages, f1::amount(54), f1::amount(59),
                                                          f1::amount(60)};
constexpr AmountRef NONRESIDENT_EARNED[f11::INCOME_ITEMS] = {f2::amount(85), f2::amount(91), f2::amount(102),
                                                             f2::amount(104)};
}  // namespace

void calc_other_retirement(CalcRun& run) {
    Block f = run.resident(11);
    Block m = run.main();
    const int main = run.main_type();
    const char status = run.filing_status();
    const CalcLinksRun& flags = run.links().run;

    if (f.get(f11::answer) != 'N') {
        f.set(f11::answer, 'Y');
    }
    if (is_main_type(main)) {
        const AmountRef* earned = main == 1 ? RESIDENT_EARNED : NONRESIDENT_EARNED;
        for (int i = 0; i < f11::INCOME_ITEMS; ++i) {
            if (run.link(11, i) == 0) {
                f.set(f11::income_item(i), m.get(earned[i]));
            }
        }
    }
    int32_t items = 0;
    for (int i = 0; i < f11::INCOME_ITEMS; ++i) {
        items = clamp32(int64_t{items} + f.get(f11::income_item(i)));
    }
    f.set(f11::income_total, items);

    if (items > EARNED_INCOME_LIMIT) {
        for (AmountRef r : {f11::pension_limit, f11::pension_exclusion_taken, f11::remaining_limit_1,
                            f11::remaining_limit_2}) {
            f.set(r, 0);
        }
    } else {
        f.set(f11::pension_limit, status == '2'   ? PENSION_LIMIT_JOINT
                                  : status == '3' ? PENSION_LIMIT_SEPARATE
                                                  : PENSION_LIMIT_SINGLE);
        if (is_main_type(main)) {
            f.set(f11::pension_exclusion_taken,
                  m.get(main == 1 ? f1::pension_exclusion : f2::pension_exclusion));
        }
        const int32_t remaining =
            max0(clamp32(int64_t{f.get(f11::pension_limit)} - f.get(f11::pension_exclusion_taken)));
        f.set(f11::remaining_limit_1, remaining);
        f.set(f11::remaining_limit_2, remaining);
    }
    const bool single = status == '1' || status == '3';
    f.set(f11::special_exclusion, f.get(f11::answer) == 'Y' ? 0
                                  : single                  ? SPECIAL_EXCLUSION_SINGLE
                                                            : SPECIAL_EXCLUSION_JOINT);
    if (flags.tp_age_flag == 0 && flags.sp_age_flag == 0) {
        for (AmountRef r :
             {f11::special_exclusion, f11::remaining_limit_2, f11::remaining_limit_1, f11::pension_limit}) {
            f.set(r, 0);
        }
    }
    const int32_t available = clamp32(int64_t{f.get(f11::special_exclusion)} + f.get(f11::remaining_limit_2));
    f.set(f11::total_available, available);
    const bool both_aged = flags.tp_age_flag != 0 && flags.sp_age_flag != 0;
    run.links().kept.other_retirement_exclusion =
        status == '2' && !both_aged ? std::min(available, f.get(f11::joint_limit)) : available;
}

}  // namespace kestra
