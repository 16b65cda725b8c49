// Resident return (type 1): income, exclusions, exemptions and deductions,
// the tax with its minimum-income rule, credits, payments, the estimated tax
// worksheet and the homestead rebate section.
#include <algorithm>

#include "calc/calc_primitives.h"
#include "calc/main_return_calcs.h"
#include "calc/main_return_steps.h"
#include "calc/supporting_calcs.h"
#include "calc/tax_constants.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr TextRef PREPARER_ITEMS[9] = {f1::text(133), f1::text(134), f1::text(135),
                                       f1::text(136), f1::text(137), f1::text(138),
                                       f1::text(139), f1::text(140), f1::text(141)};

const SettlementLines RESIDENT_SETTLEMENT{
    f1::total_tax,           f1::total_payments, f1::balance_due,         f1::overpayment,
    f1::credit_forward,      f1::contribution_1, f1::contribution_2,      f1::contribution_3,
    f1::overpayment_applied, f1::refund,         f1::balance_due_addition};

}  // namespace

void calc_rebate_section(CalcRun& run) {
    Block m = run.main();
    if (m.get(f1::rebate_eligible) != 'N') {
        m.set(f1::rebate_eligible, 'Y');
    }
    if (m.get(f1::gross_income) > REBATE_INCOME_LIMIT) {
        m.set(f1::rebate_eligible, 'N');
    }
    const CharRef questions[] = {f1::rebate_question_1, f1::rebate_question_2, f1::rebate_question_3,
                                 f1::rebate_question_4};
    if (m.get(f1::rebate_eligible) == 'N') {
        for (CharRef q : questions) {
            m.set(q, ' ');
        }
        for (AmountRef r :
             {f1::rebate_gross_income, f1::rebate_other_income, f1::rebate_total_income,
              f1::homeowner_tax_share, f1::homeowner_taxes, f1::tenant_rent_share, f1::tenant_rent}) {
            m.set(r, 0);
        }
        m.set(f1::homeowner_days, 0);
        m.set(f1::tenant_days, 0);
        if (run.count(10) != 0 && !user_is_on(run, 10)) {
            delete_worksheet(run, 10, false);
            load_form_screen(run.s, run.user_type);
            select_copy(run.s, run.user_type, run.s.forms.entry(run.user_type).resident_copy);
        }
        return;
    }
    for (CharRef q : questions) {
        if (m.get(q) != 'Y') {
            m.set(q, 'N');
        }
    }
    m.set(f1::rebate_gross_income, m.get(f1::gross_income));
    m.set(f1::rebate_total_income, sum32({m.get(f1::rebate_gross_income), m.get(f1::rebate_other_income)}));
    if (run.count(10) != 0) {
        calc_homestead(run);
    }
    m.set(f1::rebate_other_income_box, m.get(f1::rebate_other_income) > 0 ? 'X' : ' ');
}

void calc_resident_return(CalcRun& run) {
    Block m = run.main();
    const bool whole = run.whole_dollars();

    set_age_boxes(run);

    // Blank dates are a full year. Typed dates count the months they cover,
    // down to 0 for a stay of less than half a month, which is a part year
    // like any other: its exemptions and limits are prorated to nothing.
    char* from = m.chars(f1::residency_from);
    char* to = m.chars(f1::residency_to);
    const bool dates_typed = day_number(from) > 0 || day_number(to) > 0;
    int16_t months = residency_months(from, to);
    if (months > 12 || (months == 0 && !dates_typed)) {
        months = 12;
    }
    m.set(f1::residency_months, months);

    count_exemptions(run);

    for (int i : {54, 56, 59, 60, 62, 63, 64}) {
        m.set(f1::amount(i), max0(m.get(f1::amount(i))));
    }

    if (run.count(8) != 0) {
        calc_disposition(run);
        m.set(f1::schedule_b_gains, max0(run.resident(8).get(f8::net_gain)));
    } else {
        m.set(f1::schedule_b_gains, max0(m.get(f1::schedule_b_gains)));
    }

    take_pensions(run, f1::pensions, f1::pension_exclusion, f1::taxable_pensions);

    if (run.count(9) != 0) {
        calc_income_schedule(run);
        m.set(f1::schedule_c_income, run.resident(9).get(f9::net_total));
    } else {
        m.set(f1::schedule_c_income, max0(m.get(f1::schedule_c_income)));
    }

    auto line = [&](int i) { return m.get(f1::amount(i)); };
    m.set(f1::other_income_subtotal, sum32({line(61), line(62), line(63), line(64)}));
    m.set(f1::total_income,
          sum32({line(51), line(53), line(54), m.get(f1::wages), m.get(f1::other_income_subtotal), line(59),
                 m.get(f1::schedule_b_gains), line(60), m.get(f1::taxable_pensions)}));

    // Other retirement income exclusion, for full-year residents only.
    const int32_t total_income = m.get(f1::total_income);
    const int32_t earned = sum32({line(59), line(60), line(54), m.get(f1::wages)});
    if (const auto exclusion = other_retirement_step(run, months == 12, total_income, earned)) {
        m.set(f1::other_retirement_exclusion, *exclusion);
    }

    m.set(f1::gross_income, max0(diff32(total_income, m.get(f1::other_retirement_exclusion))));
    m.set(f1::exemption_amount_1000, clamp32(int64_t{m.get(f1::exemptions_1000)} * EXEMPTION_1000));
    m.set(f1::exemption_amount_1500, clamp32(int64_t{m.get(f1::exemptions_1500)} * EXEMPTION_1500));
    m.set(f1::total_exemptions, sum32({m.get(f1::exemption_amount_1000), m.get(f1::exemption_amount_1500)}));
    if (months < 12) {
        m.set(f1::total_exemptions, prorate_by_months(m.get(f1::total_exemptions), months, whole));
    }

    const int32_t gross = m.get(f1::gross_income);
    if (m.get(f1::medical_expenses) == 0) {
        m.set(f1::medical_threshold, 0);
        m.set(f1::medical_deduction, 0);
    } else {
        m.set(f1::medical_threshold, apply_rate(gross, MEDICAL_RATE, whole));
        m.set(f1::medical_deduction, max0(diff32(m.get(f1::medical_expenses), m.get(f1::medical_threshold))));
    }
    m.set(f1::total_deductions,
          sum32({m.get(f1::medical_deduction), m.get(f1::other_deduction), m.get(f1::total_exemptions)}));
    m.set(f1::taxable_income, max0(diff32(gross, m.get(f1::total_deductions))));

    const char status = run.filing_status();
    const bool below_minimum = months == 12 && ((status == '3' && gross <= MINIMUM_INCOME_SEPARATE) ||
                                                (status != '3' && gross <= MINIMUM_INCOME));
    m.set(f1::tax, below_minimum ? 0 : tax_from_schedule(m.get(f1::taxable_income), 'T', status, whole));
    if (run.count(7) != 0) {
        calc_other_jurisdiction_credits(run);
    }
    m.set(f1::tax_after_credit, max0(diff32(m.get(f1::tax), m.get(f1::schedule_a_credit))));
    m.set(f1::total_tax, sum32({m.get(f1::tax_after_credit), m.get(f1::added_tax)}));

    m.set(f1::payments_subtotal, sum32({line(86), line(87), line(88), line(89), line(90), line(91)}));
    take_excess_contributions(run, f1::excess_ui_credit, f1::excess_di_credit);
    m.set(f1::total_payments, sum32({m.get(f1::payments_subtotal), m.get(f1::excess_ui_credit),
                                     m.get(f1::withholding), m.get(f1::excess_di_credit)}));
    settle_payments(run, RESIDENT_SETTLEMENT);

    if (run.count(4) != 0) {
        calc_estimate(run);
    }
    calc_rebate_section(run);
    fill_preparer_block(run, f1::preparer_block, f1::preparer_code, PREPARER_ITEMS);
    refresh_client_fee(run);
}

}  // namespace kestra
