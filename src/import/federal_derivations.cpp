#include "import/federal_derivations.h"

#include <algorithm>

#include "calc/calc_access.h"
#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "forms/formhdlr.h"
#include "import/contributions_rebuild.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int PENSION_TYPE = 12;
constexpr int AGE_OF_PENSION = 62;

// The pensions of each person as the statements and the federal lines give them.
struct PensionSplit {
    int32_t tp_pension_17 = 0;
    int32_t tp_pension_rest = 0;
    int32_t sp_pension_17 = 0;
    int32_t sp_pension_rest = 0;
    int32_t tp_other_pension = 0;
};

// Distribution statements of form 34 count as marked; where the
// statements do not add up to the federal line, the taxpayer takes the
// whole line.
PensionSplit split_pensions(FederalValues v) {
    if (v.tp_has_form34) {
        v.tp_distributions = sum32({v.tp_distributions, v.tp_form34_total, -v.tp_marked17});
        v.tp_marked17 = v.tp_form34_total;
    }
    if (v.sp_has_form34) {
        v.sp_distributions = sum32({v.sp_distributions, v.sp_form34_total, -v.sp_marked17});
        v.sp_marked17 = v.sp_form34_total;
    }
    PensionSplit p;
    p.sp_pension_17 = v.sp_marked17;
    p.sp_pension_rest = diff32(v.sp_distributions, v.sp_marked17);
    p.tp_pension_17 = diff32(v.sum_124, p.sp_pension_17) != v.tp_marked17 ? v.sum_124 : v.tp_marked17;
    const int32_t rest = diff32(v.tp_distributions, v.tp_marked17);
    p.tp_pension_rest = diff32(v.sum_126, p.sp_pension_rest) != rest ? v.sum_126 : rest;
    p.tp_other_pension = diff32(v.sum_102, v.sp_dual_marked);
    return p;
}

// The identification fields lie where the resident return has them on both
// main forms.
void derive_identification(CalcRun& run, const FederalValues& v) {
    Block m = run.main();
    const char status = m.get(f1::filing_status);
    if (status == '3') {
        m.set(f1::separate_spouse_ssn, m.get(f1::sp_ssn));
        m.set(f1::sp_ssn, std::string(f1::sp_ssn.length, ' '));
    }
    if (age_at_year_end(m.chars(f1::tp_birth_date)) >= AGE_OF_PENSION || v.tp_age_box == 'X')
        m.set(f1::tp_age_box, 'X');
    if (v.tp_blind_box == 'X') m.set(f1::tp_blind_box, 'X');
    if (status == '2') {
        if (age_at_year_end(m.chars(f1::sp_birth_date)) >= AGE_OF_PENSION || v.sp_age_box == 'X')
            m.set(f1::sp_age_box, 'X');
        if (v.sp_blind_box == 'X') m.set(f1::sp_blind_box, 'X');
    } else {
        m.set(f1::sp_age_box, ' ');
        m.set(f1::sp_blind_box, ' ');
    }
    CalcLinksRun& flags = run.links().run;
    flags.tp_age_flag = m.get(f1::tp_age_box) == 'X';
    flags.tp_blind_flag = m.get(f1::tp_blind_box) == 'X';
    flags.sp_age_flag = m.get(f1::sp_age_box) == 'X';
    flags.sp_blind_flag = m.get(f1::sp_blind_box) == 'X';
}

// The other-income line shared by both main forms.
int32_t other_income(const FederalValues& v) {
    return sum32({max0(v.sum_130), max0(sum32({v.sum_136, -v.a_1, -v.a_0, -v.a_6, -v.a_5, -v.a_2})),
                  max0(v.sum_11_84)});
}

// Creates the pension exclusion worksheet when the return has none, puts
// the seeds into its taxpayer and spouse pensions and calculates it.
void seed_pensions(CalcRun& run, int32_t tp_pension, int32_t sp_pension) {
    if (run.count(PENSION_TYPE) == 0) add_form(run.s, PENSION_TYPE);
    if (run.count(PENSION_TYPE) == 0) return;
    seed_pension_worksheet(run, tp_pension);
    run.resident(PENSION_TYPE).set(f12::sp_pension, sp_pension);
    calc_pension_worksheet(run);
}

void derive_resident(CalcRun& run, const FederalValues& v, const PensionSplit& p) {
    Block m = run.main();
    int32_t wages = sum32({v.tp_instate_wages, v.sp_instate_wages});
    if (m.get(f1::residency_months) == 12)
        wages = sum32({wages, v.tp_outstate_wages, v.sp_outstate_wages, v.extra_wages, v.sum_101});
    m.set(f1::wages, wages);
    m.set(f1::amount(51), max0(diff32(m.get(f1::amount(51)), v.f_total)));
    m.set(f1::amount(52), v.f_total);
    m.set(f1::amount(53), sum32({max0(diff32(m.get(f1::amount(53)), v.g_shortfall)), v.g_excess}));
    m.set(f1::pensions, sum32({max0(diff32(m.get(f1::pensions), v.marked_distributions)), v.sum_102}));
    const CalcLinksRun& flags = run.links().run;
    if (m.get(f1::pensions) > 0 && (flags.tp_age_flag != 0 || flags.sp_age_flag != 0)) {
        seed_pensions(run,
                      sum32({p.tp_other_pension, -v.tp_marked27, p.tp_pension_17, p.tp_pension_rest,
                             v.tp_form54_13, v.tp_form54_17}),
                      sum32({v.sp_dual_marked, p.sp_pension_17, v.sp_form54_13, p.sp_pension_rest,
                             v.sp_form54_17, -v.sp_marked27}));
    }
    m.set(f1::amount(62), max0(diff32(m.get(f1::amount(62)), v.l_value)));
    m.set(f1::amount(64), other_income(v));
}

void derive_nonresident(CalcRun& run, const FederalValues& v, const PensionSplit& p) {
    Block m = run.main();
    const int32_t instate = sum32({v.tp_instate_wages, v.sp_instate_wages});
    m.set(f2::amount(85),
          sum32({v.extra_wages, v.sum_101, v.tp_outstate_wages, v.sp_outstate_wages, instate}));
    m.set(f2::amount(86), instate > 0 ? sum32({instate, v.extra_wages}) : instate);
    m.set(f2::amount(97), max0(diff32(m.get(f2::amount(97)), v.l_value)));
    m.set(f2::amount(98), std::min(m.get(f2::amount(97)), v.instate_statement_total));
    m.set(f2::pensions, sum32({m.get(f2::pensions), v.sum_102}));
    const CalcLinksRun& flags = run.links().run;
    const bool qualified = flags.tp_age_flag != 0 || flags.sp_age_flag != 0 || flags.tp_blind_flag != 0 ||
                           flags.sp_blind_flag != 0;
    if (m.get(f2::pensions) > 0 && qualified) {
        seed_pensions(
            run,
            sum32({p.tp_other_pension, p.tp_pension_17, p.tp_pension_rest, v.tp_form54_13, v.tp_form54_17}),
            sum32({p.sp_pension_17, p.sp_pension_rest}));
    }
    m.set(f2::amount(106), other_income(v));
}

}  // namespace

void derive_federal_values(Session& s, const FederalValues& v) {
    CalcRun run{s, s.forms.instances[0].type};
    const PensionSplit pensions = split_pensions(v);
    derive_identification(run, v);
    Block m = run.main();
    const int32_t withheld = sum32({v.tp_state_withheld, v.sp_state_withheld});
    if (run.main_type() == 1) {
        m.set(f1::withholding, withheld);
        derive_resident(run, v, pensions);
    } else {
        m.set(f2::withholding, withheld);
        derive_nonresident(run, v, pensions);
    }
    rebuild_contributions_worksheets(s, v);
}

}  // namespace kestra
