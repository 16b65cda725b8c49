#include "calc/recalc.h"

#include "calc/calc_access.h"
#include "calc/main_return_calcs.h"
#include "calc/supporting_calcs.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "screen/video.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr uint8_t INTENSITY = 0x08;
constexpr int STATUS_ROW = 24;
constexpr int SUMMARY_LAST_COLUMN = 53;

int type_of(const Session& s, int index) { return s.forms.instances[index].type; }

void select_and_calc(Session& s, int index, int user_instance) {
    const FormInstance& inst = s.forms.instances[index];
    select_form_type(s, inst.type);
    select_copy(s, inst.type, index);
    calc_instance(s, index, user_instance);
}

using Calculation = void (*)(CalcRun&, const FormInstance&, int index);

// Form type to calculation; type 0 and types without one are absent.
constexpr Calculation DISPATCH[FORM_TYPES] = {
    nullptr,
    [](CalcRun& r, const FormInstance&, int) { calc_resident_return(r); },
    [](CalcRun& r, const FormInstance&, int) { calc_nonresident_return(r); },
    [](CalcRun& r, const FormInstance&, int) { calc_amended(r); },
    [](CalcRun& r, const FormInstance&, int) { calc_estimate(r); },
    [](CalcRun& r, const FormInstance& inst, int) { calc_contributions(r, inst.copy); },
    [](CalcRun& r, const FormInstance&, int) { calc_balance_due_form(r); },
    [](CalcRun& r, const FormInstance&, int) { calc_other_jurisdiction_credit(r); },
    [](CalcRun& r, const FormInstance&, int) { calc_disposition(r); },
    [](CalcRun& r, const FormInstance&, int) { calc_income_schedule(r); },
    [](CalcRun& r, const FormInstance&, int) { calc_homestead(r); },
    [](CalcRun& r, const FormInstance&, int) { calc_other_retirement(r); },
    [](CalcRun& r, const FormInstance&, int) { calc_pension_worksheet(r); },
    [](CalcRun& r, const FormInstance&, int index) { calc_statement(r, index); },
    [](CalcRun& r, const FormInstance&, int) { swap_work_area(r.s, 14); },
};

}  // namespace

void calc_instance(Session& s, int index, int user_instance) {
    if (!s.forms.instances.valid(index)) {
        return;
    }
    const FormInstance inst = s.forms.instances[index];
    if (inst.type >= FORM_TYPES || DISPATCH[inst.type] == nullptr) {
        return;
    }
    const int user = s.forms.instances.valid(user_instance) ? user_instance : 0;
    CalcRun run{s, type_of(s, user)};
    DISPATCH[inst.type](run, inst, index);
}

void recalc_all(Session& s, int user_instance) {
    const WorkFileRun run(s);
    // A message waiting on row 24 for its key keeps the line: the progress
    // text, like every status text, never covers it.
    Screen& sc = s.screen;
    const bool keep_message = sc.message_showing;
    if (!keep_message) {
        sc.current_attr = static_cast<uint8_t>(sc.roles.message | INTENSITY);
        clear_window(sc, 0, STATUS_ROW, 1, STATUS_ROW, 80);
        put_text(sc, STATUS_ROW, 3, "Re-calculating..");
    }

    // Worksheets created or deleted on the way change the highest index,
    // so each pass reads it afresh.
    for (int i = s.forms.instances.highest; i >= 0; --i) {
        if (i <= s.forms.instances.highest) {
            select_and_calc(s, i, user_instance);
        }
    }
    for (int i = 1; i <= s.forms.instances.highest; ++i) {
        select_and_calc(s, i, user_instance);
    }

    sc.current_attr = sc.roles.normal;
    if (!keep_message) clear_window(sc, 0, STATUS_ROW, 1, STATUS_ROW, 80);
}

void recalc_chain(Session& s, int index) {
    if (!s.forms.instances.valid(index)) {
        return;
    }
    const WorkFileRun run(s);
    const int start = index;
    // A chain is at most the depth limit long; the bound guards a damaged table.
    for (int steps = 0; steps < MAX_INSTANCES && s.forms.instances.valid(index); ++steps) {
        select_and_calc(s, index, start);
        const FormInstance& inst = s.forms.instances[index];
        if (is_main_type(inst.type) || inst.type == 0) {
            break;
        }
        index = copy_index(s, inst.parent_type, inst.parent_copy);
    }
    const int type = type_of(s, start);
    load_form_screen(s, type);
    select_copy(s, type, start);
}

void show_tax_summary(Session& s) {
    Screen& sc = s.screen;
    clear_window(sc, 0, STATUS_ROW, 1, STATUS_ROW, SUMMARY_LAST_COLUMN);
    sc.current_attr = sc.roles.message;
    const Block m(s.forms.main_area.data());
    put_text(sc, STATUS_ROW, 4, "TAX = ");
    put_text(sc, STATUS_ROW, 15, format_amount(m.get(f1::total_tax), 10, 2));
    const int32_t overpayment = m.get(f1::overpayment);
    if (overpayment > 0) {
        put_text(sc, STATUS_ROW, 25, " OVERPAID = ");
        put_text(sc, STATUS_ROW, 38, format_amount(overpayment, 10, 2));
    } else {
        put_text(sc, STATUS_ROW, 25, " BALANCE DUE = ");
        put_text(sc, STATUS_ROW, 41, format_amount(m.get(f1::balance_due), 10, 2));
    }
}

}  // namespace kestra
