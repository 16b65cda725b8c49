#include "calc/recalc.h"

#include <array>
#include <cstdint>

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

// The form the preparer is on, by its type: the calculations ask only
// whether a worksheet is that form or lies above it, and the type stays
// true while deletions renumber the instances around it.
int user_type_of(const Session& s, int user_instance) {
    return type_of(s, s.forms.instances.valid(user_instance) ? user_instance : 0);
}

// Which forms the return holds and where each hangs.
struct FormTableShape {
    int highest = 0;
    std::array<std::array<uint8_t, 5>, MAX_INSTANCES> forms{};
    bool operator==(const FormTableShape&) const = default;
};

FormTableShape shape_of(const InstanceTable& t) {
    FormTableShape shape;
    shape.highest = t.highest;
    for (int i = 0; i <= t.highest; ++i) {
        const FormInstance& f = t[i];
        shape.forms[static_cast<size_t>(i)] = {f.type, f.copy, f.parent_type, f.parent_copy,
                                               f.parent_field_1};
    }
    return shape;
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

void calc_for(Session& s, int index, int user_type, bool main_figured) {
    if (!s.forms.instances.valid(index)) {
        return;
    }
    const FormInstance inst = s.forms.instances[index];
    if (inst.type >= FORM_TYPES || DISPATCH[inst.type] == nullptr) {
        return;
    }
    CalcRun run{s, user_type, main_figured};
    DISPATCH[inst.type](run, inst, index);
}

void select_and_calc(Session& s, int index, int user_type, bool main_figured) {
    const FormInstance& inst = s.forms.instances[index];
    select_form_type(s, inst.type);
    select_copy(s, inst.type, index);
    calc_for(s, index, user_type, main_figured);
}

// One round of the whole return: the supporting forms bring their totals up
// to the main form before it is figured (the copies that wait for its
// figures wait), then take its fresh figures after it. Worksheets created
// or deleted on the way change the highest index, so each pass reads it
// afresh.
void both_passes(Session& s, int user_type) {
    for (int i = s.forms.instances.highest; i >= 0; --i) {
        if (i <= s.forms.instances.highest) {
            select_and_calc(s, i, user_type, i == 0);
        }
    }
    for (int i = 1; i <= s.forms.instances.highest; ++i) {
        select_and_calc(s, i, user_type, true);
    }
}

}  // namespace

void calc_instance(Session& s, int index, int user_instance) {
    calc_for(s, index, user_type_of(s, user_instance), true);
}

int settle_form_table(Session& s, const std::function<void()>& round) {
    int rounds = 0;
    FormTableShape before = shape_of(s.forms.instances);
    while (rounds < MAX_RECALC_ROUNDS) {
        round();
        ++rounds;
        FormTableShape after = shape_of(s.forms.instances);
        if (after == before) break;
        before = after;
    }
    return rounds;
}

int recalc_all(Session& s, int user_instance) {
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

    const int user_type = user_type_of(s, user_instance);
    const int rounds = settle_form_table(s, [&] { both_passes(s, user_type); });

    sc.current_attr = sc.roles.normal;
    if (!keep_message) clear_window(sc, 0, STATUS_ROW, 1, STATUS_ROW, 80);
    return rounds;
}

void recalc_chain(Session& s, int index) {
    if (!s.forms.instances.valid(index)) {
        return;
    }
    const WorkFileRun run(s);
    const FormInstance start = s.forms.instances[index];
    const int user_type = start.type;
    const FormTableShape before = shape_of(s.forms.instances);
    // A chain is at most the depth limit long; the bound guards a damaged table.
    for (int steps = 0; steps < MAX_INSTANCES && s.forms.instances.valid(index); ++steps) {
        select_and_calc(s, index, user_type, true);
        const FormInstance& inst = s.forms.instances[index];
        if (is_main_type(inst.type) || inst.type == 0) {
            break;
        }
        index = copy_index(s, inst.parent_type, inst.parent_copy);
    }
    // A worksheet the chain made or removed changes what the rest of the
    // return figures, so the preparer sees its result at once.
    if (!(shape_of(s.forms.instances) == before)) {
        settle_form_table(s, [&] { both_passes(s, user_type); });
    }
    const int again = is_main_type(start.type) ? 0 : copy_index(s, start.type, start.copy);
    load_form_screen(s, start.type);
    if (type_of(s, again) == start.type) {
        select_copy(s, start.type, again);
    }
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
