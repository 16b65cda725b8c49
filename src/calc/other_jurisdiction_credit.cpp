// Credit for income tax paid to other jurisdictions (type 7, resident
// return only; N.J.S.A. 54A:4-1): each copy of the schedule is one
// jurisdiction, its credit limited to the share of the New Jersey tax that
// the income taxed there bears to the whole income. The return takes the
// sum of the copies' credits, never more than its tax.
#include <algorithm>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "session.h"

namespace kestra {

void calc_other_jurisdiction_credit(CalcRun& run) {
    Block f = run.resident(OTHER_JURISDICTION_TYPE);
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
    f.set(f7::credit, max0(std::min(f.get(f7::limit), f.get(f7::tax_paid_elsewhere))));
}

void calc_other_jurisdiction_credits(CalcRun& run) {
    Session& s = run.s;
    const int resident = s.forms.entry(OTHER_JURISDICTION_TYPE).resident_copy;
    int64_t sum = 0;
    for (int n = 1; n <= run.count(OTHER_JURISDICTION_TYPE); ++n) {
        const int index = copy_index(s, OTHER_JURISDICTION_TYPE, n);
        run.resident(OTHER_JURISDICTION_TYPE);
        // A copy the work file cannot give back is left out of the sum
        // rather than figured over another copy's figures.
        if (index <= 0 || select_copy(s, OTHER_JURISDICTION_TYPE, index) != 1) continue;
        calc_other_jurisdiction_credit(run);
        sum += run.resident(OTHER_JURISDICTION_TYPE).get(f7::credit);
    }
    // Every copy's limit is within the tax, but the limits of several
    // jurisdictions together may not be.
    Block m = run.main();
    m.set(f1::schedule_a_credit, clamp32(std::min<int64_t>(sum, m.get(f1::tax))));
    if (resident != 0 && s.forms.instances.valid(resident) &&
        s.forms.instances[resident].type == OTHER_JURISDICTION_TYPE) {
        run.resident(OTHER_JURISDICTION_TYPE);
        select_copy(s, OTHER_JURISDICTION_TYPE, resident);
    }
}

}  // namespace kestra
