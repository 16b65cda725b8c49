// Estimated tax worksheet (type 4): next year's estimate on the 1995 rate
// schedules and its four installments, less the overpayment credited forward.
#include <algorithm>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "calc/tax_constants.h"

namespace kestra {

void calc_estimate(CalcRun& run) {
    Block f = run.resident(4);
    Block m = run.main();
    const bool nonresident = run.main_type() == 2;
    const bool whole = run.whole_dollars();

    if (f.get(f4::refresh_mark) == 'X' && run.main_figured) {
        f.set(f4::refresh_mark, ' ');
        f.set(f4::exemptions_1000, m.get(f1::exemptions_1000));
        f.set(f4::exemptions_1500, m.get(f1::exemptions_1500));
        f.set(f4::months, m.get(f1::residency_months));
        if (nonresident) {
            f.set(f4::income, m.get(f2::nr_income_b));
            f.set(f4::exclusion, m.get(f2::nr_retirement_excl_b));
            f.set(f4::medical_expenses, m.get(f2::medical_expenses));
            f.set(f4::other_deduction, m.get(f2::other_deduction));
        } else {
            f.set(f4::income, m.get(f1::total_income));
            f.set(f4::exclusion, m.get(f1::other_retirement_exclusion));
            f.set(f4::medical_expenses, m.get(f1::medical_expenses));
            f.set(f4::other_deduction, m.get(f1::other_deduction));
            f.set(f4::credit, m.get(f1::schedule_a_credit));
        }
    }
    f.set(f4::months, std::min<int16_t>(f.get(f4::months), 12));
    f.set(f4::gross_income, max0(diff32(f.get(f4::income), f.get(f4::exclusion))));

    const int64_t months = nonresident ? 12 - f.get(f4::months) : f.get(f4::months);
    const int32_t exemptions = clamp32(int64_t{f.get(f4::exemptions_1000)} * EXEMPTION_1000 +
                                       int64_t{f.get(f4::exemptions_1500)} * EXEMPTION_1500);
    f.set(f4::exemption_amount, round_dollars(clamp32(clamp32(exemptions * months) / 12), whole));

    const int32_t threshold = apply_rate(f.get(f4::gross_income), MEDICAL_RATE, whole);
    f.set(f4::medical_deduction, max0(diff32(f.get(f4::medical_expenses), threshold)));
    f.set(f4::total_deductions, clamp32(int64_t{f.get(f4::exemption_amount)} + f.get(f4::medical_deduction) +
                                        f.get(f4::other_deduction)));
    f.set(f4::taxable_income, max0(diff32(f.get(f4::gross_income), f.get(f4::total_deductions))));

    f.set(f4::tax, tax_from_schedule(f.get(f4::taxable_income), 'E', run.filing_status(), whole));
    f.set(f4::tax_after_credit, max0(diff32(f.get(f4::tax), f.get(f4::credit))));
    f.set(f4::estimated_tax, max0(diff32(f.get(f4::tax_after_credit), f.get(f4::preparer_amount))));
    f.set(f4::overpayment_credited, m.get(f1::credit_forward));
    f.set(f4::balance, max0(diff32(f.get(f4::estimated_tax), f.get(f4::overpayment_credited))));

    if (f.get(f4::balance) <= ESTIMATE_MINIMUM) {
        for (int q = 1; q <= f4::INSTALLMENTS; ++q) {
            f.set(f4::installment_amount(q), 0);
            f.set(f4::installment_applied(q), 0);
            f.set(f4::installment_due(q), 0);
        }
        return;
    }

    // An installment line with a form attached or overridden keeps its amount.
    int32_t rest = f.get(f4::estimated_tax);
    for (int q = 1; q <= f4::INSTALLMENTS; ++q) {
        const AmountRef amount = f4::installment_amount(q);
        if (run.link(4, amount.index) == 0) {
            const auto parts = static_cast<int16_t>(f4::INSTALLMENTS + 1 - q);
            f.set(amount, parts == 1 ? max0(rest) : split_amount(max0(rest), parts, whole));
        }
        rest = diff32(rest, f.get(amount));
    }

    int32_t left = f.get(f4::overpayment_credited);
    for (int q = 1; q <= f4::INSTALLMENTS; ++q) {
        const int32_t amount = f.get(f4::installment_amount(q));
        if (amount >= left) {
            f.set(f4::installment_applied(q), left);
            f.set(f4::installment_due(q), diff32(amount, left));
            left = 0;
        } else {
            f.set(f4::installment_applied(q), amount);
            f.set(f4::installment_due(q), 0);
            left = diff32(left, amount);
        }
    }
}

}  // namespace kestra
