// Nonresident return (type 2): income from all sources (column A) and from
// New Jersey sources (column B); the tax on column A's taxable income as if
// resident, times column B's share of gross income (N.J.S.A. 54A:2-1.1).
#include <algorithm>
#include <cstring>

#include "calc/calc_primitives.h"
#include "calc/main_return_calcs.h"
#include "calc/main_return_steps.h"
#include "calc/supporting_calcs.h"
#include "calc/tax_constants.h"
#include "forms/formhdlr.h"
#include "session.h"

namespace kestra {

namespace {

// Must follow the order of the texts in fill_preparer_block: firm name, employer number, preparer
// name, address, city, state, zip, social security number, phone.
constexpr TextRef PREPARER_ITEMS[9] = {f2::text(128), f2::text(129), f2::text(130),
                                       f2::text(131), f2::text(132), f2::text(133),
                                       f2::text(134), f2::text(135), f2::text(136)};

// Initialized by position, and every member has the same type, so two swapped lines would compile
// unnoticed. Keep the order of SettlementLines.
const SettlementLines NONRESIDENT_SETTLEMENT{
    f2::total_tax,           f2::total_payments, f2::balance_due,         f2::overpayment,
    f2::credit_forward,      f2::contribution_1, f2::contribution_2,      f2::contribution_3,
    f2::overpayment_applied, f2::refund,         f2::balance_due_addition};

constexpr const char* STATEMENT_NOTE = "See Statement";

// Blank means exactly length spaces, so the text has to arrive at its full padded width to
// qualify.
bool all_blank(const std::string& text, int length) {
    return static_cast<int>(std::count(text.begin(), text.end(), ' ')) == length;
}

// A separate return carries the spouse only by name and number.
void clear_spouse_block(Block& m) {
    const TextRef first_name = f2::text(8);
    const TextRef moved_name = f2::text(23);
    // Only a filled field is moved, so a blank source doesn't wipe a name that was moved earlier.
    if (!all_blank(m.get(first_name), first_name.length)) {
        // Clearing one byte beyond the length supplies the terminating NUL, which memcpy does not
        // write here.
        std::memset(m.chars(moved_name), 0, moved_name.length + 1u);
        std::memcpy(m.chars(moved_name), m.chars(first_name), moved_name.length);
        m.set(first_name, "");
    }
    if (!all_blank(m.get(f2::sp_ssn), f2::sp_ssn.length)) {
        std::memset(m.chars(f2::separate_spouse_ssn), 0, f2::separate_spouse_ssn.length + 1u);
        std::memcpy(m.chars(f2::separate_spouse_ssn), m.chars(f2::sp_ssn), f2::sp_ssn.length);
        m.set(f2::sp_ssn, "");
    }
    m.set(f2::text(9), "");
    m.set(f2::text(11), "");
    m.set(f2::text(12), "");
    m.set(f2::sp_birth_date, "");
    m.set(f2::sp_fund_box, ' ');
    m.set(f2::character(15), ' ');
}

}  // namespace

// Recalculates the whole return in a single pass: boxes and exemptions, supporting schedules, the
// two income columns, deductions, tax, then settlement. Later steps read the lines earlier ones
// stored, so the sequence matters. Column A alone determines the taxable income and the full tax;
// column B enters only through the percentage.
void calc_nonresident_return(CalcRun& run) {
    Block m = run.main();
    const bool whole = run.whole_dollars();
    // Reads the block at each call, so it sees amounts changed earlier in the same pass.
    auto line = [&](int i) { return m.get(f2::amount(i)); };

    set_age_boxes(run);
    if (run.filing_status() == '3') {
        clear_spouse_block(m);
    }

    // Months lived in New Jersey; none or a whole year reads as none.
    int16_t months = residency_months(m.chars(f2::residency_from), m.chars(f2::residency_to));
    if (months == 0 || months > 12) {
        months = 0;
    }
    m.set(f2::residency_months, months);

    count_exemptions(run);

    // Negative entries are removed first, since take_pensions seeds its worksheet from this line.
    m.set(f2::pensions, max0(m.get(f2::pensions)));
    take_pensions(run, f2::pensions, f2::pension_exclusion, f2::taxable_pensions);

    const std::string note = m.get(f2::nr_statement_note);
    // Without a link, only a note beginning with one of the two known wordings is erased; other
    // text the preparer typed stays.
    if (run.link(2, 109) != 0) {
        m.set(f2::nr_statement_note, STATEMENT_NOTE);
    } else if (note.starts_with(STATEMENT_NOTE) || note.starts_with("See Stmt")) {
        m.set(f2::nr_statement_note, "");
    }

    if (run.count(8) != 0) {
        calc_disposition(run);
        const Block schedule = run.resident(8);
        // This is the signed total, not the schedule's floored net gain, so a loss can still
        // offset the further gains below: -5000 with items of 3000 and 4000 nets 2000.
        m.set(f2::nr_sched_b_sum, run.links().run.disposition_total);
        // An item line with its own link keeps its amount instead of taking the schedule's.
        if (run.link(2, f2::nr_sched_b_item_1.index) == 0) {
            m.set(f2::nr_sched_b_item_1, schedule.get(f8::further_gain_1));
        }
        if (run.link(2, f2::nr_sched_b_item_2.index) == 0) {
            m.set(f2::nr_sched_b_item_2, schedule.get(f8::further_gain_2));
        }
    }
    if (run.count(9) != 0) {
        calc_income_schedule(run);
        m.set(f2::nr_sched_c_total, run.resident(9).get(f9::net_total));
    }
    m.set(
        f2::nr_sched_b_net,
        max0(sum32({m.get(f2::nr_sched_b_item_2), m.get(f2::nr_sched_b_sum), m.get(f2::nr_sched_b_item_1)})));
    // These lines feed column B's total, so they must be filled before the sums are taken.
    m.set(f2::amount(94), m.get(f2::nr_sched_b_net));
    m.set(f2::amount(96), m.get(f2::nr_sched_c_total));
    m.set(f2::nr_sched_c_copy, m.get(f2::nr_sched_c_total));

    // Wages earned partly outside the state, allocated by days worked.
    if (m.get(f2::nr_wages_to_allocate) > 0) {
        m.set(f2::nr_days_total, std::min<int16_t>(m.get(f2::nr_days_total), 366));
        // Of 365 days with 105 off, 260 were worked; with 52 of those outside, 208 were inside.
        // The share is 0.8, and wages of 5000000 allocate 4000000. Both differences stop at zero
        // when the entered counts don't agree.
        const int16_t worked =
            static_cast<int16_t>(std::max(0, m.get(f2::nr_days_total) - m.get(f2::nr_days_off)));
        m.set(f2::nr_days_worked, worked);
        const int16_t inside = static_cast<int16_t>(std::max(0, worked - m.get(f2::nr_days_outside)));
        m.set(f2::nr_days_inside, inside);
        int32_t allocated = 0;
        // With no days worked the allocation stays zero and the division is skipped.
        if (worked > 0) {
            const float share = static_cast<float>(inside) / static_cast<float>(worked);
            allocated =
                round_dollars(trunc32(share * static_cast<float>(m.get(f2::nr_wages_to_allocate))), whole);
        }
        m.set(f2::nr_wages_allocated, allocated);
        m.set(f2::amount(86), allocated);
    } else {
        m.set(f2::nr_wages_allocated, 0);
        for (CountRef r : {f2::nr_days_total, f2::nr_days_off, f2::nr_days_worked, f2::nr_days_outside,
                           f2::nr_days_inside}) {
            m.set(r, 0);
        }
    }

    // Floors must come before the totals: a loss on one of these lines counts as zero and doesn't
    // reduce the others. A line of -2000 beside one of 50000 adds up to 50000.
    for (int i = 85; i <= 98; ++i) {
        m.set(f2::amount(i), max0(line(i)));
    }
    for (int i : {100, 102, 103, 104, 105, 106, 107, 109, 110}) {
        m.set(f2::amount(i), max0(line(i)));
    }
    m.set(f2::nr_total_a, sum32({line(87), line(85), line(95), line(91), line(93), line(89), line(104),
                                 line(97), line(106), line(102), m.get(f2::taxable_pensions), line(109)}));
    m.set(f2::nr_income_a, m.get(f2::nr_total_a));
    m.set(f2::nr_total_b, sum32({line(86), line(88), line(94), line(90), line(96), line(92), line(107),
                                 line(103), line(105), line(98), line(110)}));
    m.set(f2::nr_income_b, m.get(f2::nr_total_b));

    // Other retirement income exclusion, for a taxpayer who did not move.
    const int32_t income_a = m.get(f2::nr_income_a);
    const int32_t earned = sum32({line(91), line(104), line(85), line(102)});
    // An empty result leaves both lines as they are, while a zero, returned after the worksheet is
    // removed, clears them. The same exclusion is entered in both columns.
    if (const auto exclusion = other_retirement_step(run, months == 0 || months == 12, income_a, earned)) {
        m.set(f2::nr_retirement_excl_a, *exclusion);
        m.set(f2::nr_retirement_excl_b, *exclusion);
    }

    m.set(f2::nr_gross_a, max0(diff32(income_a, m.get(f2::nr_retirement_excl_a))));
    m.set(f2::nr_gross_b, max0(diff32(m.get(f2::nr_income_b), m.get(f2::nr_retirement_excl_b))));

    m.set(f2::exemption_amount_1000, clamp32(int64_t{m.get(f2::exemptions_1000)} * EXEMPTION_1000));
    m.set(f2::exemption_amount_1500, clamp32(int64_t{m.get(f2::exemptions_1500)} * EXEMPTION_1500));
    // Exemptions cover the part of the year outside the residency period: 3 months of residence
    // leave 9 twelfths.
    m.set(f2::total_exemptions,
          prorate_by_months(sum32({m.get(f2::exemption_amount_1000), m.get(f2::exemption_amount_1500)}),
                            static_cast<int16_t>(12 - months), whole));

    const int32_t gross_a = m.get(f2::nr_gross_a);
    // Without expenses the threshold is zeroed too, so the form shows no threshold with nothing to
    // compare.
    if (m.get(f2::medical_expenses) == 0) {
        m.set(f2::medical_threshold, 0);
        m.set(f2::medical_deduction, 0);
    } else {
        m.set(f2::medical_threshold, apply_rate(gross_a, MEDICAL_RATE, whole));
        m.set(f2::medical_deduction, max0(diff32(m.get(f2::medical_expenses), m.get(f2::medical_threshold))));
    }
    m.set(f2::total_deductions,
          sum32({m.get(f2::medical_deduction), m.get(f2::other_deduction), m.get(f2::total_exemptions)}));
    m.set(f2::taxable_income, max0(diff32(gross_a, m.get(f2::total_deductions))));

    // No tax is due on gross income at or below the minimum of the filing
    // status; a nonresident's gross income for it is the income from
    // everywhere, as if resident (N.J.S.A. 54A:2-4).
    const char status = run.filing_status();
    const bool below_minimum = gross_a <= (status == '3' ? MINIMUM_INCOME_SEPARATE : MINIMUM_INCOME);
    m.set(f2::nr_full_tax,
          below_minimum ? 0 : tax_from_schedule(m.get(f2::taxable_income), 'T', status, whole));
    // The percentage is in ten-thousandths. Gross income of 8000000 in column A and 2000000 in
    // column B gives 2500, which turns a full tax of 120000 into 30000. A zero column A gives 0,
    // not a division by zero.
    m.set(f2::nr_percentage, ratio_of(m.get(f2::nr_gross_b), gross_a));
    m.set(f2::total_tax, apply_rate(m.get(f2::nr_full_tax), m.get(f2::nr_percentage), whole));

    // Has to precede the payments total, which includes both credits.
    take_excess_contributions(run, f2::excess_ui_credit, f2::excess_di_credit);
    m.set(f2::total_payments, sum32({m.get(f2::excess_ui_credit), m.get(f2::excess_di_credit),
                                     m.get(f2::withholding), line(70)}));
    settle_payments(run, NONRESIDENT_SETTLEMENT);

    // Runs after the return is settled, because a refresh copies this form's finished income and
    // deduction lines.
    if (run.count(4) != 0) {
        calc_estimate(run);
    }
    fill_preparer_block(run, f2::preparer_block, f2::preparer_code, PREPARER_ITEMS);
    // Comes last because it counts the forms present, and the steps above may have added or
    // deleted worksheets.
    refresh_client_fee(run);
}

}  // namespace kestra
