// Deleting forms: chains, copy renumbering, compaction and relinking.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "forms/field_values.h"
#include "forms/form_deletion.h"
#include "forms/formhdlr.h"
#include "forms/work_file.h"
#include "instance_invariants.h"

namespace kestra {
namespace {

using test::expect_consistent;
using test::FormsFixture;

// Loading the main form again afterwards lets the next statement be attached to a main form line
// with that form current. The index is saved first, because it is the result the tests need.
int attach_statement(Session& s, int parent, int field) {
    int n = attach_supporting_form(s, STATEMENT_TYPE, parent, field);
    load_form_screen(s, 1);
    return n;
}

TEST(FormDeletion, DeletingAFormTakesItsChainAndZeroesItsParentLines) {
    FormsFixture fx(2);
    Session& s = fx.s;
    ASSERT_EQ(new_return(s, 1), 1);
    ASSERT_EQ(prepare_work_file(s, true), 1);
    write_value(s.forms.main_area.data(), f1::wages, 5000000);
    write_value(s.forms.main_area.data(), f1::county_code, "0102");
    // The indexes run 1 for this statement, 2 for the one below it, 3 for the county statement and
    // 4 for the type 8 form.
    int statement = attach_statement(s, 0, f1::wages.index);
    ASSERT_EQ(load_form_screen(s, STATEMENT_TYPE), 1);
    ASSERT_EQ(select_copy(s, STATEMENT_TYPE, statement), 1);
    int below = attach_supporting_form(s, STATEMENT_TYPE, statement, f13::line_amount(2).index);
    int county = attach_statement(s, 0, f1::county_code.index);
    int schedule_b = add_form(s, 8);
    ASSERT_EQ(schedule_b, 4);

    // Deleting sets the type to 0 and leaves the entry in place, so the index held in county is
    // still valid for the second call. Indexes move only in compact_instances.
    delete_instance(s, statement, true);
    delete_instance(s, county, true);
    EXPECT_EQ(s.forms.instances[statement].type, 0);
    EXPECT_EQ(s.forms.instances[below].type, 0);
    EXPECT_EQ(s.forms.entry(STATEMENT_TYPE).instance_count, 0);
    // The amount came with a supporting form and is zeroed when that form goes. The county code is
    // a text, and it survives the loss of its statement.
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::wages), 0);
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::county_code), "0102") << "texts keep what they hold";
    EXPECT_EQ(s.forms.link_table(1)[f1::wages.index], 0);

    // The type 8 form moves from index 4 to 1, so everything that stores its index has to follow:
    // its own next_copy, the first and last copy of its type and the link on the main form.
    compact_instances(s);
    EXPECT_EQ(s.forms.instances.highest, 1);
    EXPECT_EQ(s.forms.instances[1].type, 8);
    EXPECT_EQ(s.forms.instances[1].next_copy, 1);
    EXPECT_EQ(s.forms.entry(8).first_copy, 1);
    EXPECT_EQ(s.forms.entry(8).last_copy, 1);
    EXPECT_EQ(s.forms.link_table(1)[f1::schedule_b_gains.index], 1);
    expect_consistent(s);
}

TEST(FormDeletion, DeletingCopy1RenumbersTheOthersAndTheirChildrenFollow) {
    // Both fixture modes must give the same numbers and keep the same data.
    for (int mode : {1, 2}) {
        FormsFixture fx(mode);
        Session& s = fx.s;
        ASSERT_EQ(new_return(s, 1), 1);
        ASSERT_EQ(prepare_work_file(s, true), 1);
        int copy1 = attach_statement(s, 0, 50);
        int copy2 = attach_statement(s, 0, 51);
        int copy3 = attach_statement(s, 0, 53);
        ASSERT_EQ(load_form_screen(s, STATEMENT_TYPE), 1);
        ASSERT_EQ(select_copy(s, STATEMENT_TYPE, copy3), 1);
        write_value(s.forms.work_area.data(), f13::statement_text, "THIRD");
        int child = attach_supporting_form(s, STATEMENT_TYPE, copy3, f13::line_amount(0).index);
        ASSERT_EQ(child, 4);
        ASSERT_EQ(s.forms.instances[child].parent_copy, 3);

        // Removing instance 1 shifts instances 2, 3 and 4 to 1, 2 and 3, and each copy number also
        // drops by one. The child names its parent by type and copy, so its parent_copy must
        // change from 3 to 2 or it would point to itself.
        delete_instance(s, copy1, true);
        compact_instances(s);
        const Forms& f = s.forms;
        ASSERT_EQ(f.instances.highest, 3);
        EXPECT_EQ(f.instances[1].copy, 1);
        EXPECT_EQ(f.instances[1].parent_field_1, 51);
        EXPECT_EQ(f.instances[2].copy, 2);
        EXPECT_EQ(f.instances[3].copy, 3);
        EXPECT_EQ(f.instances[3].parent_copy, 2) << "the child follows its parent's new number";
        EXPECT_EQ(f.link_table(1)[50], 0);
        EXPECT_EQ(f.link_table(1)[51], 1);
        EXPECT_EQ(f.link_table(1)[53], 2);
        expect_consistent(s);
        // The renumbered parent keeps its data, and its line links to its child.
        ASSERT_EQ(load_form_screen(s, STATEMENT_TYPE), 1);
        // The parent is looked up by its new copy number, 2. Its text, written before the
        // deletion, comes back padded to 40 characters, which shows that the data moved with the
        // number.
        ASSERT_EQ(select_copy(s, STATEMENT_TYPE, copy_index(s, STATEMENT_TYPE, 2)), 1);
        EXPECT_EQ(read_value(s.forms.work_area.data(), f13::statement_text), "THIRD" + std::string(35, ' '));
        EXPECT_EQ(s.forms.link_table(STATEMENT_TYPE)[f13::line_amount(0).index], 3);
        (void)copy2;
    }
}

TEST(FormDeletion, ContributionCopiesTakeTheirCalculationValuesAlong) {
    FormsFixture fx;
    Session& s = fx.s;
    ASSERT_EQ(new_return(s, 1), 1);
    int taxpayer = add_form(s, 5);
    add_form(s, 5);
    CalcLinksKept& kept = s.calc_links.kept;
    // Element 0 belongs to copy 1 and element 1 to copy 2. When copy 1 goes, the second values
    // must move to the front, or the remaining person would be calculated with the deleted
    // person's amounts.
    kept.excess_disability = {100, 200};
    kept.excess_unemployment = {300, 400};
    kept.contributions_person = {'1', '2'};
    delete_instance(s, taxpayer, true);
    compact_instances(s);
    EXPECT_EQ(kept.excess_disability[0], 200);
    EXPECT_EQ(kept.excess_unemployment[0], 400);
    EXPECT_EQ(kept.contributions_person[0], '2');
    EXPECT_EQ(s.forms.instances[1].copy, 1);
    // Both lines pointed to instance 2, the newest copy, and now have to name the same form at its
    // new index 1.
    EXPECT_EQ(s.forms.link_table(1)[93], 1);
    EXPECT_EQ(s.forms.link_table(1)[94], 1);
    expect_consistent(s);
}

TEST(FormDeletion, RelinkingClearsOverrideMarksOfParentLines) {
    FormsFixture fx;
    Session& s = fx.s;
    ASSERT_EQ(new_return(s, 1), 1);
    add_form(s, 9);
    // The mark is a bit in the same entry as the index, so a result of exactly 1 shows that the
    // bit is gone and the index has been kept.
    s.forms.link_table(1)[f1::schedule_c_income.index] |= LINK_OVERRIDE;
    relink_parents(s);
    EXPECT_EQ(s.forms.link_table(1)[f1::schedule_c_income.index], 1);
}

TEST(FormDeletion, RelinkingLeavesTheLinesOfACopyInMemoryWhenItsParentCannotBeBroughtIn) {
    FormsFixture fx;
    Session& s = fx.s;
    ASSERT_EQ(new_return(s, 1), 1);
    int schedule_b = add_form(s, 8);
    int s1 = attach_statement(s, 0, 51);
    int s2 = attach_statement(s, 0, 52);
    ASSERT_EQ(load_form_screen(s, STATEMENT_TYPE), 1);
    ASSERT_EQ(select_copy(s, STATEMENT_TYPE, s1), 1);
    const int line = f13::line_field(0) + 1;
    attach_supporting_form(s, STATEMENT_TYPE, s1, line);
    // The second statement is now in memory, while the form just attached belongs to the first.
    ASSERT_EQ(select_copy(s, STATEMENT_TYPE, s2), 1);
    s.machine.dos.unmap_drive('T');
    // This deletion serves to move all later indexes down by one, which forces relinking. The
    // line's parent is the first statement, and without drive T it cannot be exchanged for the one
    // in memory. Writing the link anyway would attach the form to the wrong statement.
    delete_instance(s, schedule_b, true);
    compact_instances(s);
    EXPECT_EQ(s.forms.entry(STATEMENT_TYPE).resident_copy, s2 - 1);
    EXPECT_EQ(s.forms.link_table(STATEMENT_TYPE)[static_cast<size_t>(line)], 0)
        << "the statement in memory is not the one the line belongs to";
}

TEST(FormDeletion, IsBelowFollowsParentTypesUpward) {
    FormsFixture fx;
    Session& s = fx.s;
    ASSERT_EQ(new_return(s, 1), 1);
    add_form(s, 11);
    // The first type is the possible ancestor and the second the form below it. The relation is
    // strict, so a type does not lie below itself.
    EXPECT_TRUE(is_below(s, 1, 11));
    EXPECT_FALSE(is_below(s, 11, 1));
    EXPECT_FALSE(is_below(s, 11, 11));
    EXPECT_FALSE(is_below(s, 12, 11));
    EXPECT_FALSE(is_below(s, 1, 12)) << "a type without an instance lies below nothing";
}

}  // namespace
}  // namespace kestra
