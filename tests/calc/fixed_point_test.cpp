// Recalculation to its fixed point: a worksheet that a round creates or
// deletes is figured before the recalculation ends, forms that copy the main
// form's figures once take the settled ones, the rounds are bounded, and a
// return at its extremes comes out of a second recalculation unchanged.
#include <gtest/gtest.h>

#include <string>

#include "batch/batch_commands.h"
#include "calc/recalc.h"
#include "forms/field_values.h"
#include "forms/form_deletion.h"
#include "forms/layouts.h"
#include "return_fixture.h"

namespace kestra {
namespace {

using Recalc = test::WorkedReturn<1>;

// Single, 66 at the end of the year, $15,000 of income that is not earned:
// the other retirement income worksheet appears and its $7,500 exclusion
// leaves a gross income of $7,500, at the minimum: no tax.
void retired_with_unearned_income(Recalc& t) {
    t.set(f1::tp_birth_date, "01/01/28");
    t.set(f1::amount(51), 1500000);
}

TEST_F(Recalc, AWorksheetTheRecalculationMakesIsFiguredBeforeItEnds) {
    retired_with_unearned_income(*this);
    EXPECT_EQ(recalc_all(s, 0), 2);
    ASSERT_EQ(s.forms.entry(11).instance_count, 1);
    EXPECT_EQ(get(f1::other_retirement_exclusion), 750000);
    EXPECT_EQ(get(f1::gross_income), 750000);
    EXPECT_EQ(get(f1::tax), 0);
    EXPECT_EQ(get(f1::balance_due), 0);
    EXPECT_EQ(recalc_all(s, 0), 1);
}

// The recalculation after an edit on the main form shows the worksheet's
// exclusion at once, and leaves the main form current.
TEST_F(Recalc, AnEditsRecalculationSettlesTheWorksheetsItMakes) {
    retired_with_unearned_income(*this);
    recalc_chain(s, 0);
    ASSERT_EQ(s.forms.entry(11).instance_count, 1);
    EXPECT_EQ(get(f1::other_retirement_exclusion), 750000);
    EXPECT_EQ(get(f1::tax), 0);
    EXPECT_EQ(s.forms.current_type, 1);
}

// A worksheet deleted below the form on screen moves that form down one
// place: it is still the one made current after the recalculation.
TEST_F(Recalc, TheFormOnScreenStaysCurrentWhenAWorksheetBeforeItGoes) {
    retired_with_unearned_income(*this);
    recalc_all(s, 0);
    ASSERT_EQ(copy_index(s, 11, 1), 1);
    const int homestead = add_form(s, 10);
    ASSERT_EQ(homestead, 2);
    set(f1::residency_from, "01/01/94");
    set(f1::residency_to, "06/30/94");
    recalc_chain(s, homestead);
    EXPECT_EQ(s.forms.entry(11).instance_count, 0);
    ASSERT_EQ(copy_index(s, 10, 1), 1);
    EXPECT_EQ(s.forms.current_type, 10);
    EXPECT_EQ(s.forms.entry(10).resident_copy, 1);
    EXPECT_EQ(s.forms.instances.highest, 1);
}

// A round that changed the forms every time would never settle: the rounds
// stop at their bound, and a round that changes nothing runs once.
TEST_F(Recalc, RoundsStopAtTheirBound) {
    int run = 0;
    const int rounds = settle_form_table(s, [&] {
        ++run;
        if (s.forms.entry(4).instance_count == 0) {
            add_form(s, 4);
        } else {
            delete_instance(s, s.forms.entry(4).first_copy, false);
            compact_instances(s);
        }
    });
    EXPECT_EQ(rounds, MAX_RECALC_ROUNDS);
    EXPECT_EQ(run, MAX_RECALC_ROUNDS);
    run = 0;
    EXPECT_EQ(settle_form_table(s, [&] { ++run; }), 1);
    EXPECT_EQ(run, 1);
}

// The line of the main form that takes the supporting type, or -1.
int line_taking(Session& s, int type) {
    const int main = s.forms.instances[0].type;
    load_form_screen(s, main);
    const int highest = s.screen.store.info[static_cast<size_t>(main)].highest_field;
    for (int f = 0; f <= highest; ++f) {
        if (s.screen.store.work.fields[static_cast<size_t>(f)].support_type == type) return f;
    }
    return -1;
}

// A supporting form made as the preparer would make it: from the form list
// where the type allows it, otherwise with F6 on its line.
int make_form(Session& s, int type) {
    if (check_attachable(s, type) == 0) return add_form(s, type);
    const int line = line_taking(s, type);
    return line < 0 ? -1 : attach_supporting_form(s, type, 0, line);
}

// A balance-due form, an estimated tax worksheet and an amended return
// worksheet marked to copy the main form's figures, all in the recalculation
// that first figures the main form: each copies the figures the main form
// ends with, not the ones it held before.
TEST_F(Recalc, FormsThatCopyTheMainFormTakeItsSettledFigures) {
    set(f1::wages, 5000000);
    set(f1::withholding, 10000);
    const int voucher = make_form(s, 6);
    const int estimate = make_form(s, 4);
    const int amended = make_form(s, 3);
    ASSERT_GT(voucher, 0);
    ASSERT_GT(estimate, 0);
    ASSERT_GT(amended, 0);
    write_value(form(6), f6::refresh_mark, 'X');
    write_value(form(4), f4::refresh_mark, 'X');
    write_value(form(3), f3::character(1), 'X');
    recalc();
    EXPECT_EQ(get(f1::total_tax), 153100);
    EXPECT_EQ(read_value(form(6), f6::tax), 153100);
    EXPECT_EQ(read_value(form(6), f6::balance_due), 143100);
    EXPECT_EQ(read_value(form(6), f6::refresh_mark), ' ');
    EXPECT_EQ(read_value(form(4), f4::income), 5000000);
    EXPECT_EQ(read_value(form(4), f4::exemptions_1000), 1);
    EXPECT_EQ(read_value(form(3), f3::amount(92)), 153100);
    EXPECT_EQ(read_value(form(3), f3::amount(112)), 143100);
}

// Every field of the current form set to one extreme: amounts and whole
// numbers at 0 or the largest value, counts likewise, dates at an end of
// the year, boxes checked, answers "Y", texts full.
void fill_fields(Session& s, int type, bool largest, const char* date) {
    const int highest = s.screen.store.info[static_cast<size_t>(type)].highest_field;
    for (int i = 0; i <= highest; ++i) {
        ScreenField& f = s.screen.store.work.fields[static_cast<size_t>(i)];
        if (f.value == nullptr) continue;
        const char kind = field_kind_letter(f.kind);
        switch (value_class(kind)) {
            case ValueClass::Hundredths:
            case ValueClass::Whole: write_int32(f.value, largest ? INT32_MAX : 0); break;
            case ValueClass::Count: write_int16(f.value, largest ? INT16_MAX : 0); break;
            case ValueClass::Char: f.value[0] = static_cast<uint8_t>(kind == 'Y' ? 'Y' : 'X'); break;
            default: {
                const bool is_date = f.has_tag("MDY") || f.has_tag("DT1") || f.has_tag("DT2");
                write_text(f.value, f.length, is_date ? std::string(date) : std::string(f.length, 'W'));
            }
        }
    }
}

// Every supporting form of the main type with every field at an extreme,
// the residence period with it: a second recalculation changes nothing.
TEST(RecalcExtremes, EveryFormAtItsExtremesSettlesInOneRecalculation) {
    struct Case {
        bool largest;
        const char* date;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {false, "01/01/94", "01/01/94", "12/31/94"}, {true, "12/31/94", "12/31/94", "12/31/94"},
        {true, "01/01/94", "01/01/94", "01/01/94"},  {false, "12/31/94", "", ""},
        {true, "12/31/94", "12/20/94", "12/31/94"},
    };
    for (const int main_type : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(main_type) + " " + (c.largest ? "largest " : "zero ") + c.date + " " +
                         c.from + "-" + c.to);
            test::ReturnSession r{main_type};
            Session& s = r.s;
            int made = 0;
            for (int type = 3; type < FORM_TYPES; ++type) {
                const int index = make_form(s, type);
                if (index <= 0) continue;
                ++made;
                ASSERT_EQ(load_form_screen(s, type), 1);
                ASSERT_EQ(select_copy(s, type, index), 1);
                fill_fields(s, type, c.largest, c.date);
            }
            ASSERT_EQ(load_form_screen(s, main_type), 1);
            fill_fields(s, main_type, c.largest, c.date);
            write_value(s.forms.main_area.data(), f1::filing_status, '2');
            write_value(s.forms.main_area.data(), f1::residency_from, c.from);
            write_value(s.forms.main_area.data(), f1::residency_to, c.to);
            // The resident-only types 3, 7 and 10 stay off a nonresident return.
            EXPECT_EQ(made, main_type == 1 ? 12 : 9);
            recalc_all(s, 0);
            const std::string once = all_fields_text(s);
            recalc_all(s, 0);
            EXPECT_EQ(all_fields_text(s), once);
        }
    }
}

}  // namespace
}  // namespace kestra
