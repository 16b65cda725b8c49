// Starting a return and creating form instances: the attachment checks and
// their messages, the attachment table's lines, copy chains and far links.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"

namespace kestra {
namespace {

using test::FormsFixture;

// A statement attached to line field of instance parent.
int attach_statement(Session& s, int parent, int field) {
    // The F6 entry point is used rather than add_form, because a statement takes its parent and
    // field from the caller and has no fixed place in the attachment table.
    return attach_supporting_form(s, STATEMENT_TYPE, parent, field);
}

TEST(FormAttach, NewReturnHoldsOnlyTheBlankMainForm) {
    for (int main_type : {1, 2}) {
        FormsFixture fx;
        // The flag and the main area start out wrong on purpose, so the checks below pass only if
        // new_return itself writes them. With the area full of 0xAA, a value it skipped could not
        // read back as a blank or a zero.
        fx.s.forms.saved = false;
        fx.s.forms.main_area.fill(0xAA);
        ASSERT_EQ(new_return(fx.s, main_type), 1);
        const Forms& f = fx.s.forms;
        EXPECT_EQ(f.instances.highest, 0);
        const FormInstance& main = f.instances[0];
        EXPECT_EQ(main.type, main_type);
        EXPECT_EQ(main.copy, 1);
        EXPECT_EQ(std::string(main.parent_label.data()), "   ");
        EXPECT_EQ(main.work_file_position, -1);
        EXPECT_TRUE(f.saved);
        EXPECT_EQ(f.instruction_letter, 'N');
        EXPECT_EQ(f.client_statement, 'N');
        // Only the return's own main form is present (the summary and the
        // client fee go by it).
        EXPECT_EQ(f.entry(1).instance_count, main_type == 1 ? 1 : 0);
        EXPECT_EQ(f.entry(2).instance_count, main_type == 2 ? 1 : 0);
        const uint8_t* area = f.main_area.data();
        // A blank form is not all blanks: filing status starts at '1' and the taxpayer's exemption
        // box at 'X'. These five values are read through the f1 places for both main types, so the
        // two layouts must agree on where they lie.
        EXPECT_EQ(read_value(area, f1::filing_status), '1');
        EXPECT_EQ(read_value(area, f1::tp_exemption_box), 'X');
        EXPECT_EQ(read_value(area, f1::tp_ssn), std::string(11, ' '));
        EXPECT_EQ(read_value(area, f1::regular_exemptions), 0);
        EXPECT_EQ(read_value(area, f1::total_tax), 0);
        // From here the two layouts differ, so each main type is read through its own places.
        if (main_type == 1) {
            EXPECT_EQ(read_value(area, f1::rebate_eligible), ' ');
            EXPECT_EQ(read_value(area, f1::tenant_days), 0);
        } else {
            EXPECT_EQ(read_value(area, f2::nr_statement_note), std::string(25, ' '));
            EXPECT_EQ(read_value(area, f2::nr_total_a), 0);
        }
    }
}

TEST(FormAttach, CheckAttachableGivesTheMessageOfTheFirstRuleThatHolds) {
    FormsFixture fx;
    // Before a return is started even a main type is turned down, with message 23.
    EXPECT_EQ(check_attachable(fx.s, 1), 23);
    ASSERT_EQ(new_return(fx.s, 2), 1);
    struct Case {
        int type;
        int message;
    };
    // With a type 2 return open, 0 means that no rule objected. Types 3, 7 and 10 share message 27
    // while the statement type, 13, has its own, 25. Type 2 gets 0 although it is the open main
    // form.
    const Case cases[] = {{2, 0}, {13, 25}, {3, 27}, {7, 27}, {10, 27}, {5, 0}, {11, 0}, {14, 0}};
    for (const Case& c : cases) EXPECT_EQ(check_attachable(fx.s, c.type), c.message) << c.type;
}

TEST(FormAttach, AddFormLinksBothLinesAndChainsTheCopies) {
    FormsFixture fx;
    ASSERT_EQ(new_return(fx.s, 1), 1);
    Forms& f = fx.s.forms;
    // Instance 0 is the main form, so the first two added forms get indexes 1 and 2.
    int first = add_form(fx.s, 5);
    int second = add_form(fx.s, 5);
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 2);
    EXPECT_FALSE(f.saved);
    const FormInstance& a = f.instances[first];
    EXPECT_EQ(a.parent_type, 1);
    EXPECT_EQ(a.parent_copy, 1);
    // The attachment table gives type 5 two parent lines, 93 and 94, and the label is taken from
    // the first of them.
    EXPECT_EQ(a.parent_field_1, 93);
    EXPECT_EQ(a.parent_field_2, 94);
    EXPECT_EQ(std::string(a.parent_label.data()), "L93");
    EXPECT_EQ(a.depth, 1);
    // The chain ends at a copy whose next_copy is its own index. Zero could not mark the end,
    // because 0 is the index of the main form.
    EXPECT_EQ(a.next_copy, second);
    EXPECT_EQ(f.instances[second].copy, 2);
    EXPECT_EQ(f.instances[second].next_copy, second);
    EXPECT_EQ(f.entry(5).instance_count, 2);
    EXPECT_EQ(f.entry(5).first_copy, first);
    EXPECT_EQ(f.entry(5).last_copy, second);
    // A link entry holds one instance, so with two copies on the same lines both entries point to
    // the newest, 2. The older copy is reached through first_copy and next_copy.
    EXPECT_EQ(f.link_table(1)[93], second);
    EXPECT_EQ(f.link_table(1)[94], second);
    EXPECT_EQ(copy_index(fx.s, 5, 1), first);
    EXPECT_EQ(copy_index(fx.s, 5, 2), second);
    EXPECT_EQ(copy_index(fx.s, 5, 3), 0);
    // The result 0 is ambiguous: here it is the true index of the main form, while for copy 3 of
    // type 5 it means that there is no such copy.
    EXPECT_EQ(copy_index(fx.s, 1, 1), 0);
    EXPECT_EQ(f.current_type, 1);  // the form on screen is current again
}

TEST(FormAttach, AddingACopyWhileTheWorkFileFailsKeepsTheCopyInMemory) {
    FormsFixture fx;
    Session& s = fx.s;
    ASSERT_EQ(new_return(s, 1), 1);
    int first = add_form(s, 5);
    ASSERT_EQ(load_form_screen(s, 5), 1);
    ASSERT_EQ(select_copy(s, 5, first), 1);
    // The amount exists only in the work area at this point, so losing drive T before the next
    // copy is made puts it at risk.
    write_value(s.forms.work_area.data(), f5::wages(1), 2500000);
    s.machine.dos.unmap_drive('T');
    int second = add_form(s, 5);
    EXPECT_EQ(fx.message(), message_text(19));
    ASSERT_EQ(load_form_screen(s, 5), 1);
    // The second copy was created, but the first could not be written out, so it has to stay the
    // resident copy with its amount untouched.
    EXPECT_EQ(s.forms.entry(5).resident_copy, first);
    EXPECT_EQ(read_value(s.forms.work_area.data(), f5::wages(1)), 2500000);
    s.machine.dos.map_drive('T', fx.dir.path() / "t");
    // With the drive back, switching to the second copy writes the first one out, and the switch
    // after it must read the same 2500000 back.
    ASSERT_EQ(select_copy(s, 5, second), 1);
    EXPECT_EQ(read_value(s.forms.work_area.data(), f5::wages(1)), 0) << "the new copy starts blank";
    ASSERT_EQ(select_copy(s, 5, first), 1);
    EXPECT_EQ(read_value(s.forms.work_area.data(), f5::wages(1)), 2500000);
}

TEST(FormAttach, AddFormOfATypeTheTableCannotPlaceIsAnInternalError) {
    FormsFixture fx;
    ASSERT_EQ(new_return(fx.s, 2), 1);
    for (int type : {13, 3}) {
        try {
            add_form(fx.s, type);
            ADD_FAILURE() << type;
        } catch (const InternalError& e) {
            std::string report = e.what();
            // Searching backwards from position 0 makes this a prefix test, so the source line
            // that ends the report may change freely.
            EXPECT_EQ(report.rfind(
                          "FORM (" + std::to_string(type) + ") NOT IN XREF TABLE, file formhdlr, line ", 0),
                      0u)
                << report;
        }
    }
    // The error has to come before an instance is taken, otherwise a half-made entry would remain
    // in the table.
    EXPECT_EQ(fx.s.forms.instances.highest, 0);
}

TEST(FormAttach, F6UsesTheTableLinesUnderTheirParentAndTheF6LineElsewhere) {
    FormsFixture fx;
    ASSERT_EQ(new_return(fx.s, 1), 1);
    Forms& f = fx.s.forms;
    int on_main = attach_supporting_form(fx.s, 5, 0, 50);
    EXPECT_EQ(f.instances[on_main].parent_field_1, 93);
    EXPECT_EQ(f.instances[on_main].parent_field_2, 94);
    EXPECT_EQ(f.link_table(1)[50], 0);
    int statement = attach_statement(fx.s, 0, 51);
    EXPECT_EQ(f.instances[statement].parent_field_1, 51);
    EXPECT_EQ(f.instances[statement].parent_field_2, 51);
    ASSERT_EQ(load_form_screen(fx.s, STATEMENT_TYPE), 1);
    ASSERT_EQ(select_copy(fx.s, STATEMENT_TYPE, statement), 1);
    // The same type under a statement is outside the table's reach, so the line given by the
    // caller is kept. Depth counts from the main form at 0: the statement is 1 and this form 2.
    int under_statement = attach_supporting_form(fx.s, 5, statement, f13::line_field(0) + 1);
    EXPECT_EQ(f.instances[under_statement].parent_type, STATEMENT_TYPE);
    EXPECT_EQ(f.instances[under_statement].parent_field_1, f13::line_field(0) + 1);
    EXPECT_EQ(f.instances[under_statement].depth, 2);
    EXPECT_EQ(f.link_table(STATEMENT_TYPE)[93], 0);
}

TEST(FormAttach, RefusalsShowTheLastFailingCheckAndChangeNothing) {
    FormsFixture fx;
    ASSERT_EQ(new_return(fx.s, 1), 1);
    Forms& f = fx.s.forms;
    // A chain of statements down to depth 9 on instances 1..9.
    int parent = 0;
    for (int depth = 1; depth <= MAX_CHAIN_DEPTH; ++depth) {
        parent = attach_statement(fx.s, parent, 4);
        ASSERT_EQ(f.instances[parent].depth, depth);
    }
    EXPECT_EQ(attach_statement(fx.s, 8, 6), 10);  // depth 8 still takes one
    // Fill the table up to index 149 with statements on the main form.
    while (f.instances.highest < MAX_INSTANCE_INDEX) ASSERT_GT(attach_statement(fx.s, 0, 50), 0);
    fx.expect_no_message();
    EXPECT_EQ(add_form(fx.s, 8), -2) << "add_form creates nothing in a full table";
    EXPECT_EQ(fx.message(), message_text(16));
    EXPECT_EQ(f.entry(8).instance_count, 0);
    // Whole copies of the instance entries and link tables are compared, so a refusal that alters
    // anything and only partly undoes it is caught. The drive is mapped again at the end so that
    // each case starts from the same state.
    auto refused = [&](int type, int on, int field, int message, bool temp_drive) {
        if (!temp_drive) fx.s.machine.dos.unmap_drive('T');
        auto before = f.instances.entries;
        auto links = f.link_tables;
        fx.expect_no_message();
        EXPECT_EQ(attach_supporting_form(fx.s, type, on, field), -2);
        EXPECT_EQ(fx.message(), message_text(message)) << type << " on " << on;
        EXPECT_EQ(f.instances.highest, MAX_INSTANCE_INDEX);
        EXPECT_TRUE(f.instances.entries == before);
        EXPECT_TRUE(f.link_tables == links);
        fx.s.machine.dos.map_drive('T', fx.dir / "t");
    };
    // Temporary space (message 3), the full table (16) and the depth (20) are checked in that
    // order, and a later failure replaces the message of an earlier one.
    refused(8, 0, 55, 16, true);                    // full
    refused(5, 0, 93, 16, false);                   // temp space, then full
    refused(8, parent, 4, 20, true);                // full, then depth
    refused(STATEMENT_TYPE, parent, 4, 20, false);  // all three: depth is shown
}

TEST(FormAttach, TemporarySpaceIsCheckedForMultiCopyTypesOnly) {
    FormsFixture fx;
    ASSERT_EQ(new_return(fx.s, 1), 1);
    fx.s.machine.dos.unmap_drive('T');
    EXPECT_EQ(attach_supporting_form(fx.s, 5, 0, 93), -2);
    EXPECT_EQ(fx.message(), message_text(3));
    // Type 8 passes with drive T still missing, and it gets index 1 because the refused attempt
    // before it used none.
    EXPECT_EQ(attach_supporting_form(fx.s, 8, 0, 55), 1);
}

TEST(FormAttach, LinesOfFarInstancesFindTheirFormThroughTheParentLine) {
    FormsFixture fx;
    ASSERT_EQ(new_return(fx.s, 1), 1);
    Forms& f = fx.s.forms;
    // Instance i + 1 on main line i, up to an index beyond the seven bits.
    for (int field = 0; field < 130; ++field) ASSERT_EQ(attach_statement(fx.s, 0, field), field + 1);
    ASSERT_EQ(attach_statement(fx.s, 0, 124), 131);
    EXPECT_EQ(f.link_table(1)[100], 101);
    // Index 130 does not fit in seven bits, so the entry holds a mark instead and
    // attached_instance has to search the instances by their parent line.
    EXPECT_EQ(f.link_table(1)[129], LINK_FAR);
    EXPECT_EQ(attached_instance(f, 0, 100), 101);
    EXPECT_EQ(attached_instance(f, 0, 126), 127);
    EXPECT_EQ(attached_instance(f, 0, 129), 130);
    EXPECT_EQ(attached_instance(f, 0, 124), 131);
    EXPECT_EQ(attached_instance(f, 0, 135), 0);
    // The page drawing refreshes the label of the far form of line 124.
    ASSERT_EQ(load_form_screen(fx.s, 1), 1);
    f.instances[131].parent_label = {'?', '\0', '\0', '\0'};
    // The hook receives just the far mark and the tag of the field, so it must work out that
    // instance 131 is meant. The label of instance 127, checked last, must stay as it was.
    fx.s.screen.store.hooks.attached_label(LINK_FAR, fx.s.screen.store.work.fields[124].tag);
    EXPECT_EQ(std::string(f.instances[131].parent_label.data()), "L12");
    EXPECT_EQ(std::string(f.instances[127].parent_label.data()), "");
}

}  // namespace
}  // namespace kestra
