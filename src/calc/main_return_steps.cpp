#include "calc/main_return_steps.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "calc/tax_constants.h"
#include "forms/form_deletion.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "session.h"

namespace kestra {

namespace {
char box(bool checked) { return checked ? 'X' : ' '; }

// The age exemption goes to a person 65 or over at the end of the year. The
// age box says only 62 or older, so it decides alone when the birth date
// gives no age.
bool age_exemption(int16_t age_flag, const char* birth_date) {
    const int16_t age = age_at_year_end(birth_date);
    return age_flag != 0 && (age == 0 || age >= AGE_EXEMPTION_AGE);
}
}  // namespace

void set_age_boxes(CalcRun& run) {
    Block m = run.main();
    const int16_t tp_age = age_at_year_end(m.chars(f1::tp_birth_date));
    if (tp_age != 0) {
        m.set(f1::tp_age_box, box(tp_age >= RETIREMENT_AGE));
    }
    if (run.filing_status() == '2') {
        const int16_t sp_age = age_at_year_end(m.chars(f1::sp_birth_date));
        if (sp_age != 0) {
            m.set(f1::sp_age_box, box(sp_age >= RETIREMENT_AGE));
        }
    } else {
        m.set(f1::sp_age_box, ' ');
        m.set(f1::sp_blind_box, ' ');
    }
    CalcLinksRun& flags = run.links().run;
    flags.tp_age_flag = m.get(f1::tp_age_box) == 'X' ? 1 : 0;
    flags.sp_age_flag = m.get(f1::sp_age_box) == 'X' ? 1 : 0;
    flags.tp_blind_flag = m.get(f1::tp_blind_box) == 'X' ? 1 : 0;
    flags.sp_blind_flag = m.get(f1::sp_blind_box) == 'X' ? 1 : 0;
}

void count_exemptions(CalcRun& run) {
    Block m = run.main();
    const CalcLinksRun& flags = run.links().run;
    int regular = 1;
    int age = 0;
    int blind = 0;
    const bool tp_age = age_exemption(flags.tp_age_flag, m.chars(f1::tp_birth_date));
    m.set(f1::tp_age_exemption_box, box(tp_age));
    age += tp_age ? 1 : 0;
    m.set(f1::tp_blind_exemption_box, box(flags.tp_blind_flag != 0));
    blind += flags.tp_blind_flag != 0 ? 1 : 0;
    if (run.filing_status() == '2') {
        m.set(f1::sp_exemption_box, 'X');
        ++regular;
        const bool sp_age = age_exemption(flags.sp_age_flag, m.chars(f1::sp_birth_date));
        m.set(f1::sp_age_exemption_box, box(sp_age));
        age += sp_age ? 1 : 0;
        m.set(f1::sp_blind_exemption_box, box(flags.sp_blind_flag != 0));
        blind += flags.sp_blind_flag != 0 ? 1 : 0;
    }
    m.set(f1::regular_exemptions, static_cast<int16_t>(regular));
    m.set(f1::age_exemptions, static_cast<int16_t>(age));
    m.set(f1::blind_exemptions, static_cast<int16_t>(blind));
    m.set(f1::exemptions_1000, clamp16(int64_t{m.get(f1::extra_exemptions)} + regular + age + blind));
    m.set(f1::exemptions_1500, clamp16(int64_t{m.get(f1::dependent_children)} + m.get(f1::other_dependents)));
}

void take_pensions(CalcRun& run, AmountRef pensions, AmountRef exclusion, AmountRef taxable) {
    Block m = run.main();
    const CalcLinksRun& flags = run.links().run;
    const bool qualified = flags.tp_age_flag != 0 || flags.sp_age_flag != 0 || flags.tp_blind_flag != 0 ||
                           flags.sp_blind_flag != 0;
    if (m.get(pensions) > 0 && qualified && run.count(12) == 0) {
        add_form(run.s, 12);
        if (run.count(12) != 0) {
            seed_pension_worksheet(run, m.get(pensions));
            calc_pension_worksheet(run);
            m.set(pensions, run.links().kept.pension_total);
            m.set(exclusion, run.links().kept.pension_exclusion);
        }
    } else {
        m.set(exclusion, 0);
    }
    if (run.count(12) != 0) {
        calc_pension_worksheet(run);
        m.set(pensions, run.links().kept.pension_total);
        m.set(exclusion, run.links().kept.pension_exclusion);
    }
    m.set(taxable, clamp32(int64_t{m.get(pensions)} - m.get(exclusion)));
}

void take_excess_contributions(CalcRun& run, AmountRef unemployment, AmountRef disability) {
    const int n = std::min(run.count(5), 2);
    if (n == 0) {
        return;
    }
    const CalcLinksKept& kept = run.links().kept;
    int64_t ui = 0;
    int64_t di = 0;
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
        ui += kept.excess_unemployment[k];
        di += kept.excess_disability[k];
    }
    Block m = run.main();
    m.set(unemployment, clamp32(ui));
    m.set(disability, clamp32(di));
}

void settle_payments(CalcRun& run, const SettlementLines& l) {
    Block m = run.main();
    const int32_t tax = m.get(l.total_tax);
    const int32_t payments = m.get(l.total_payments);
    if (payments < tax) {
        const int64_t contributions =
            int64_t{m.get(l.contribution_1)} + m.get(l.contribution_2) + m.get(l.contribution_3);
        m.set(l.balance_due,
              clamp32(int64_t{tax} - payments + contributions + m.get(l.balance_due_addition)));
        for (AmountRef r : {l.overpayment, l.credit_forward, l.refund}) {
            m.set(r, 0);
        }
        // Nothing goes forward, so the line totalling the credit and the
        // contributions shows the contributions the balance due carries.
        m.set(l.overpayment_applied, clamp32(contributions));
        return;
    }
    const int32_t overpayment = clamp32(int64_t{payments} - tax);
    m.set(l.overpayment, overpayment);
    int32_t left = overpayment;
    int64_t applied = 0;
    for (AmountRef r : {l.credit_forward, l.contribution_1, l.contribution_2, l.contribution_3}) {
        const int32_t v = std::min(m.get(r), left);
        m.set(r, v);
        left = clamp32(int64_t{left} - v);
        applied += v;
    }
    m.set(l.overpayment_applied, clamp32(applied));
    m.set(l.refund, clamp32(int64_t{overpayment} - clamp32(applied)));
    m.set(l.balance_due, 0);
}

void fill_preparer_block(CalcRun& run, CharRef block, CharRef code, const TextRef (&items)[9]) {
    Block m = run.main();
    if (m.get(block) == ' ') {
        m.set(block, 'Y');
    }
    if (m.get(block) != 'Y') {
        return;
    }
    const Options& o = run.s.options;
    const char letter = o.preparer_flags.empty() ? ' ' : o.preparer_flags[0];
    m.set(code, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    const std::string* texts[9] = {&o.firm_name,        &o.preparer_ein,  &o.preparer_name,
                                   &o.preparer_address, &o.preparer_city, &o.preparer_state,
                                   &o.preparer_zip,     &o.preparer_ssn,  &o.preparer_phone};
    for (size_t i = 0; i < 9; ++i) {
        m.set(items[i], *texts[i]);
    }
}

void refresh_client_fee(CalcRun& run) {
    // The main form counts once, as the return's own type: the present mark
    // of the other main type only says that its screen was once loaded.
    const auto& fees = run.s.options.fees;
    int64_t fee = fees[static_cast<size_t>(run.main_type())];
    for (int type = 3; type < FORM_TYPES; ++type) {
        fee += int64_t{run.count(type)} * fees[static_cast<size_t>(type)];
    }
    run.links().client_fee = clamp32(fee);
}

bool user_is_on(const CalcRun& run, int type) {
    return run.user_type == type || is_below(run.s, type, run.user_type);
}

void delete_worksheet(CalcRun& run, int type, bool clear_parent_lines) {
    delete_instance(run.s, run.s.forms.entry(type).first_copy, clear_parent_lines);
    compact_instances(run.s);
}

std::optional<int32_t> other_retirement_step(CalcRun& run, bool allowed, int32_t income, int32_t earned) {
    if (!allowed) {
        if (run.count(11) == 0 || user_is_on(run, 11)) {
            return std::nullopt;
        }
        delete_worksheet(run, 11, true);
        return 0;
    }
    if (run.count(11) != 0) {
        calc_other_retirement(run);
        return run.links().kept.other_retirement_exclusion;
    }
    const CalcLinksRun& flags = run.links().run;
    const bool joint = run.filing_status() == '2';
    const bool small_earnings = income > 0 && earned <= EARNED_INCOME_LIMIT;
    if (small_earnings && (flags.tp_age_flag != 0 || (joint && flags.sp_age_flag != 0))) {
        add_form(run.s, 11);
    }
    return std::nullopt;
}

}  // namespace kestra
