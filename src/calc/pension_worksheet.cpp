// Pension exclusion worksheet (type 12; N.J.S.A. 54A:6-10): pensions of a
// taxpayer or spouse 62 or older, or blind or disabled, up to a limit.
#include <algorithm>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "calc/tax_constants.h"

namespace kestra {

namespace {
char box(int16_t flag) { return flag != 0 ? 'X' : ' '; }
}  // namespace

void seed_pension_worksheet(CalcRun& run, int32_t amount) { run.resident(12).set(f12::tp_pension, amount); }

void calc_pension_worksheet(CalcRun& run) {
    Block f = run.resident(12);
    const CalcLinksRun& flags = run.links().run;
    const char status = run.filing_status();
    f.set(f12::tp_age_box, box(flags.tp_age_flag));
    f.set(f12::tp_blind_box, box(flags.tp_blind_flag));
    const bool tp_eligible = f.get(f12::tp_age_box) == 'X' || f.get(f12::tp_blind_box) == 'X';
    bool sp_eligible = false;
    if (status == '2') {
        f.set(f12::sp_age_box, box(flags.sp_age_flag));
        f.set(f12::sp_blind_box, box(flags.sp_blind_flag));
        sp_eligible = f.get(f12::sp_age_box) == 'X' || f.get(f12::sp_blind_box) == 'X';
    } else {
        f.set(f12::sp_age_box, ' ');
        f.set(f12::sp_blind_box, ' ');
    }
    int32_t limit = status == '2'   ? PENSION_LIMIT_JOINT
                    : status == '3' ? PENSION_LIMIT_SEPARATE
                                    : PENSION_LIMIT_SINGLE;
    f.set(f12::tp_pension, max0(f.get(f12::tp_pension)));
    f.set(f12::sp_pension, max0(f.get(f12::sp_pension)));
    const int32_t eligible = clamp32(int64_t{tp_eligible ? f.get(f12::tp_pension) : 0} +
                                     (sp_eligible ? f.get(f12::sp_pension) : 0));
    // A resident return's months below 12 are a part year, 0 included; on a
    // nonresident return 0 months means no residence, which keeps the limit.
    const int16_t months = run.main().get(f1::residency_months);
    const bool part_year = run.main_type() == 2 ? months >= 1 && months <= 11 : months < 12;
    if (part_year) {
        limit = prorate_by_months(limit, months, run.whole_dollars());
    }
    f.set(f12::exclusion, std::min(eligible, limit));
    run.links().kept.pension_total = clamp32(int64_t{f.get(f12::tp_pension)} + f.get(f12::sp_pension));
    run.links().kept.pension_exclusion = f.get(f12::exclusion);
}

}  // namespace kestra
