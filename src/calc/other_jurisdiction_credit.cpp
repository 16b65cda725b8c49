// Credit for income tax paid to another jurisdiction (type 7, resident
// return only; N.J.S.A. 54A:4-1): the credit is limited to the share of the
// New Jersey tax that the income taxed elsewhere bears to the whole income.
#include <algorithm>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"

namespace kestra {

void calc_other_jurisdiction_credit(CalcRun& run) {
    Block f = run.resident(7);
    Block m = run.main();
    f.set(f7::resident_income, clamp32(int64_t{m.get(f1::pension_exclusion)} + m.get(f1::total_income)));
    f.set(f7::resident_taxable_income, m.get(f1::taxable_income));
    const int32_t whole = f.get(f7::resident_income);
    const float ratio =
        whole == 0 ? 0.0f : static_cast<float>(f.get(f7::income_elsewhere)) / static_cast<float>(whole);
    // The limit is a share of the tax before credits (N.J.S.A. 54A:4-1(b)),
    // never of the taxable income the schedule shows beside it. Income taxed
    // elsewhere is part of the whole income, so the share lies between none
    // and all of it: the credit never exceeds the tax it credits, and never
    // adds to it.
    const float share = std::clamp(ratio, 0.0f, 1.0f);
    const int32_t tax = m.get(f1::tax);
    const float limit = static_cast<float>(tax) * share;
    // A large tax held in single precision may come out a cent above itself.
    f.set(f7::limit, std::min(tax, round_dollars(trunc32(limit), run.whole_dollars())));
    const int32_t credit = max0(std::min(f.get(f7::limit), f.get(f7::tax_paid_elsewhere)));
    f.set(f7::credit, credit);
    m.set(f1::schedule_a_credit, credit);
}

}  // namespace kestra
