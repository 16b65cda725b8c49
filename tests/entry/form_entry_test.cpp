// Scripted runs of form entry on a headless session with the shipped screens.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "entry/field_navigation.h"
#include "entry/form_entry.h"
#include "forms/attachment_links.h"
#include "forms/field_validation.h"
#include "forms/field_values.h"
#include "forms/layouts.h"
#include "instance_invariants.h"
#include "platform/scripted_keys.h"
#include "return_fixture.h"
#include "screen/message_line.h"
#include "screen/video.h"
#include "text/conversions.h"

namespace kestra {
namespace {

using test::ReturnSession;

using test::expect_consistent;

std::string row24(const Session& s) { return test::message_line(s.machine.video); }

// Holds one return session and checks its consistency after each test. s refers into r, so r must
// stay declared before it. SetUp loads screen 0, which gives the helpers below the field tables
// they read.
struct FormEntryTest : ::testing::Test {
    ReturnSession r{1};
    Session& s = r.s;
    void SetUp() override { ASSERT_EQ(load_screen(s.screen, 0), 1); }
    void TearDown() override { expect_consistent(s); }

    // Runs form entry on the instance until the script is used up.
    void run(int index, const std::string& keys) {
        // Each run gets fresh keys, but the session stays, so values and forms left by one run are
        // seen by the next. Form entry that still wants a key after the last one ends with
        // ScriptEnded, which leaves the screen as it stood; a script that leaves form entry by
        // itself simply returns.
        s.machine.set_keys(std::make_unique<ScriptedKeys>(keys));
        try {
            form_entry(s, index);
        } catch (const ScriptEnded&) {}
    }
    // Rows and columns count from 1 and both ends are included, so row(24, 69, 79) gives eleven
    // characters.
    std::string row(int r, int from, int to) const {
        std::string out;
        for (int c = from; c <= to; ++c) out += static_cast<char>(s.machine.video.at(r, c).ch);
        return out;
    }
    // The keys that bring the cursor from a page's first field to field.
    std::string keys_to(int type, int field) {
        Screen& scr = s.screen;
        int page = page_of_field(scr, type, field);
        // Pages 1 to 9 use their own digit and page 10 uses Alt-0, which is what the remainder
        // gives.
        std::string keys = "{Alt-" + std::to_string(page % 10) + "}";
        // Follows the same field order as form entry and adds one Enter for each step, so a field
        // that is third on its page costs two. The field has to be on that page: next_field
        // returns to the first field after the last, and the walk would not end otherwise.
        for (int f = first_field(scr, type, page); f != field && f >= 0; f = next_field(scr, type, page, f))
            keys += "{Enter}";
        return keys;
    }
};

TEST_F(FormEntryTest, PagesWrapAndAltDigitsStopAtTheLastPage) {
    // The count comes from the loaded screens, so the test holds when pages are added. With at
    // least three pages, the last one reached by PgUp cannot be mistaken for the second.
    const int pages = s.screen.store.info[1].page_count;
    ASSERT_GE(pages, 3);
    run(0, "{PgUp}");
    // PgUp on page 1 goes to the last page. Numbers are padded to two places, so five pages read
    // "PG  5 of  5", which fills columns 69 to 79 exactly.
    EXPECT_EQ(row(24, 69, 79), "PG " + std::string(pages < 10 ? " " : "") + std::to_string(pages) + " of " +
                                   std::string(pages < 10 ? " " : "") + std::to_string(pages));
    run(0, "{PgUp}{PgDn}");
    EXPECT_EQ(row(24, 69, 73), "PG  1");
    run(0, "{Alt-=}");
    // Alt-= asks for page 12 and stops at the last page of a shorter form: with 5 pages the two
    // columns read " 5", with 14 they read "12".
    EXPECT_EQ(row(24, 72, 73), (pages < 10 ? " " : "") + std::to_string(std::min(pages, 12)));
}

// Asks the navigation functions directly, without keys. On page 1 the order of the fields is a
// ring: after the last comes the first, and before the first comes the last. Moving down has to
// reach a different row, not just a neighbour on the same line.
TEST_F(FormEntryTest, TabOnTheLastFieldOfAPageStaysOnThePage) {
    Screen& scr = s.screen;
    const int last = last_field(scr, 1, 1), first = first_field(scr, 1, 1);
    EXPECT_EQ(next_field(scr, 1, 1, last), first);
    EXPECT_EQ(previous_field(scr, 1, 1, first), last);
    const int below = field_below(scr, 1, 1, first);
    EXPECT_NE(scr.store.work.fields[below].row, scr.store.work.fields[first].row);
}

TEST_F(FormEntryTest, TypedNameIsStoredAndTheQuitQuestionComesOnEsc) {
    // Tab leaves the field and so stores the name. The script stops right after Esc, with the
    // question unanswered, so that row 10 can still be read.
    run(0, "Smith{Tab}{Esc}");
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::text(0)).substr(0, 5), "Smith");
    EXPECT_FALSE(s.forms.saved);
    EXPECT_NE(row(10, 1, 80).find("OK to quit without saving tax return?"), std::string::npos);
}

TEST_F(FormEntryTest, F6CreatesTheSupportingFormOnceAndAltQUnwindsEverything) {
    const int line = 21;  // the attach line of the notes worksheet
    // Alt-Q is pressed inside the new form and one "y" is enough to get out, so the request passes
    // from the attached form through the main form to the quit question.
    run(0, keys_to(1, line) + "{F6}{Alt-Q}y");
    // The main form is instance 0, so a highest index of 1 means that exactly one form was
    // attached. The link is then checked from the side of the main form's line.
    ASSERT_EQ(s.forms.instances.highest, 1);
    EXPECT_EQ(s.forms.instances[1].type, 14);
    EXPECT_EQ(attached_instance(s.forms, 0, line), 1);
    // A second F6 on the same line opens the same form.
    run(0, keys_to(1, line) + "{F6}{Esc}{Esc}y");
    EXPECT_EQ(s.forms.instances.highest, 1);
    expect_consistent(s);
}

TEST_F(FormEntryTest, F6OnALineWithoutSupportingFormShowsMessage15) {
    // No movement is needed: entry starts on the first field of the main form, which has no
    // supporting form.
    run(0, "{F6}");
    EXPECT_EQ(row(24, 3, 36), "No supporting detail for this line");
}

TEST_F(FormEntryTest, OverrideToggleOnlyWhereAMarkerStands) {
    // The override needs a return of the second kind, so a session of its own runs beside the
    // fixture's. The run and keys_to helpers work on s, which is why both are repeated here for n.
    ReturnSession nr(2);
    Session& n = nr.s;
    const int line = 114;
    auto run_nr = [&](const std::string& keys) {
        n.machine.set_keys(std::make_unique<ScriptedKeys>(keys));
        try {
            form_entry(n, 0);
        } catch (const ScriptEnded&) {}
    };
    Screen& scr = n.screen;
    load_form_screen(n, 2);
    int page = page_of_field(scr, 2, line);
    std::string keys = "{Alt-" + std::to_string(page % 10) + "}";
    for (int f = first_field(scr, 2, page); f != line && f >= 0; f = next_field(scr, 2, page, f))
        keys += "{Enter}";
    run_nr(keys + "{F9}");
    // An entry of the link table can hold the number of an attached form as well as the override
    // bit, so the bit is masked out before comparing. The same keys are run twice on one session:
    // the first F9 sets the bit and the second clears it.
    EXPECT_EQ(n.forms.link_table(2)[line] & LINK_OVERRIDE, LINK_OVERRIDE);
    run_nr(keys + "{F9}");
    EXPECT_EQ(n.forms.link_table(2)[line] & LINK_OVERRIDE, 0);
    run_nr("{F9}");  // the name line has no marker
    // Without a marker F9 must leave the whole entry at zero, not just the override bit.
    EXPECT_EQ(n.forms.link_table(2)[first_field(scr, 2, 1)], 0);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// A nonresident return with a statement on line 109 holding three lines.
struct StatementTest : FormEntryTest {
    // The inherited session s stays in place beside this one. Tests built on this fixture use n
    // with run_on, line and to_line, while run, row and keys_to still act on s.
    ReturnSession nr{2};
    Session& n = nr.s;
    int statement = 0;

    // Overriding hides the inherited check, so it is called first and n is checked after it.
    void TearDown() override {
        FormEntryTest::TearDown();
        expect_consistent(n);
    }
    void SetUp() override {
        FormEntryTest::SetUp();
        ASSERT_EQ(load_screen(n.screen, 0), 1);
        ASSERT_EQ(load_form_screen(n, 2), 1);
        statement = attach_supporting_form(n, STATEMENT_TYPE, 0, 109);
        ASSERT_GT(statement, 0);
        ASSERT_EQ(load_form_screen(n, STATEMENT_TYPE), 1);
        ASSERT_EQ(select_copy(n, STATEMENT_TYPE, statement), 1);
        // The names are out of alphabetical order while the amounts rise, so a sort by description
        // can be told from one by amount and from no sort at all.
        const char* names[] = {"Alpha", "Charlie", "Bravo"};
        for (int i = 0; i < 3; ++i) {
            write_value(n.forms.work_area.data(), f13::line_description(i), names[i]);
            write_value(n.forms.work_area.data(), f13::line_amount(i), 100 * (i + 1));
        }
    }
    void run_on(int index, const std::string& keys) {
        n.machine.set_keys(std::make_unique<ScriptedKeys>(keys));
        try {
            form_entry(n, index);
        } catch (const ScriptEnded&) {}
    }
    std::string line(int i) {
        std::string d = read_value(n.forms.work_area.data(), f13::line_description(i));
        // Cuts the padding, so that "Alpha" and 100 give "Alpha=100". On a blank line nothing is
        // found, npos + 1 wraps to 0 and the whole text is erased, which gives "=0".
        d.erase(d.find_last_not_of(' ') + 1);
        return d + "=" + std::to_string(read_value(n.forms.work_area.data(), f13::line_amount(i)));
    }
    // Builds the Enters from the first field of page 1 to the description of line i. The keys hold
    // no page change, so they fit only a run that starts on the statement itself.
    std::string to_line(int i) {
        Screen& scr = n.screen;
        const int target = f13::line_field(i);
        std::string keys;
        for (int f = first_field(scr, STATEMENT_TYPE, 1); f != target && f >= 0;
             f = next_field(scr, STATEMENT_TYPE, 1, f))
            keys += "{Enter}";
        return keys;
    }
};

TEST_F(StatementTest, InsertDeleteAndSortMoveWholeLinesWithTheirForms) {
    // The form hangs on the field after the description of the third line, Bravo. It has to follow
    // Bravo through each change below.
    int child = attach_supporting_form(n, STATEMENT_TYPE, statement, f13::line_field(2) + 1);
    ASSERT_GT(child, 0);
    run_on(statement, to_line(1) + "{Alt-'}");
    EXPECT_EQ(line(0) + " " + line(1) + " " + line(2) + " " + line(3), "Alpha=100 =0 Charlie=200 Bravo=300");
    // The blank line pushes Bravo from the third place to the fourth, and the parent field kept by
    // the attached form must move with it.
    EXPECT_EQ(n.forms.instances[child].parent_field_1, f13::line_field(3) + 1);
    run_on(statement, to_line(1) + "{Alt-`}");
    EXPECT_EQ(line(1) + " " + line(2), "Charlie=200 Bravo=300");
    n.options.flags[3] = 'N';  // no auto-advance: Enter moves on
    run_on(statement, "{A-F1}D{Enter}A{F2}");
    // Sorted by description, the amounts come out as 100, 300, 200. Bravo is now second, so its
    // form belongs to line index 1.
    EXPECT_EQ(line(0) + " " + line(1) + " " + line(2), "Alpha=100 Bravo=300 Charlie=200");
    EXPECT_EQ(n.forms.instances[child].parent_field_1, f13::line_field(1) + 1);
    // The link is kept at both ends: the form names its parent field, and the statement's table
    // names the form. Both must agree, and the entry Bravo left behind must be empty, or one form
    // would seem attached to two lines.
    EXPECT_EQ(n.forms.link_table(STATEMENT_TYPE)[f13::line_field(1) + 1], child);
    EXPECT_EQ(n.forms.link_table(STATEMENT_TYPE)[f13::line_field(2) + 1], 0);
    expect_consistent(n);
}

TEST_F(StatementTest, LineWithAFormCannotBeDeletedAndFullStatementRefusesInsert) {
    // Here the form hangs on the first line, Alpha, so deleting that line would leave the form
    // without a parent line.
    int child = attach_supporting_form(n, STATEMENT_TYPE, statement, f13::line_field(0) + 1);
    ASSERT_GT(child, 0);
    run_on(statement, to_line(0) + "{Alt-`}");
    EXPECT_EQ(line(0), "Alpha=100");
    // An amount alone makes a line count as used. With the lines after the first three filled this
    // way, an insert has no blank line to take up and must be refused rather than push the last
    // line out.
    for (int i = 3; i < f13::LINES; ++i) write_value(n.forms.work_area.data(), f13::line_amount(i), 1);
    run_on(statement, to_line(1) + "{Alt-'}");
    EXPECT_EQ(row24(n), "Can't insert...no blank lines below cursor.");
}

TEST_F(StatementTest, EmptyStatementIsRemovedWhenLeft) {
    for (int i = 0; i < 3; ++i) {
        write_value(n.forms.work_area.data(), f13::line_description(i), "");
        write_value(n.forms.work_area.data(), f13::line_amount(i), 0);
    }
    // Esc leaves the statement after both the text and the amount of its three lines were blanked.
    // The instance itself must go, and the count kept for its type with it.
    run_on(statement, "{Esc}");
    EXPECT_EQ(n.forms.instances.highest, 0);
    EXPECT_EQ(n.forms.entry(STATEMENT_TYPE).instance_count, 0);
    expect_consistent(n);
}

TEST_F(StatementTest, DeletingTheParentFromANestedFormRemovesTheChain) {
    int child = attach_supporting_form(n, STATEMENT_TYPE, statement, f13::line_field(0) + 1);
    ASSERT_GT(child, 0);
    // The delete list starts with the main form, so one Down reaches the statement above the form
    // being edited. The plus marks it, Enter goes on and "y" confirms. The form on screen is
    // removed along with its parent, and entry has to cope with losing the one it was working on.
    run_on(child, "{Alt-D}{Down}+{Enter}y");
    EXPECT_EQ(n.forms.instances.highest, 0);
    load_form_screen(n, 2);
    EXPECT_EQ(n.forms.link_table(2)[109], 0);
    expect_consistent(n);
}

// A statement below line 0 of the statement on screen, holding one line.
struct StatementBelowTest : StatementTest {
    int below = 0;
    // Extends the chain to three levels: main form, statement, statement below. The work area
    // holds one copy at a time, so the lower one is selected to write its text and the upper one
    // is selected again for the test to start from.
    void SetUp() override {
        StatementTest::SetUp();
        below = attach_supporting_form(n, STATEMENT_TYPE, statement, f13::line_field(0) + 1);
        ASSERT_GT(below, 0);
        ASSERT_EQ(select_copy(n, STATEMENT_TYPE, below), 1);
        write_value(n.forms.work_area.data(), f13::line_description(0), "Bonus");
        ASSERT_EQ(select_copy(n, STATEMENT_TYPE, statement), 1);
    }
};

// Blank lines with a statement attached to one of them are not an empty
// statement: leaving keeps both statements.
TEST_F(StatementBelowTest, StatementWithAFormOnABlankLineIsKept) {
    for (int i = 0; i < 3; ++i) {
        write_value(n.forms.work_area.data(), f13::line_description(i), "");
        write_value(n.forms.work_area.data(), f13::line_amount(i), 0);
    }
    run_on(statement, "{Esc}");
    // Both statements must remain: the upper one, though all its lines are blank, and the one that
    // hangs on its first line.
    ASSERT_EQ(n.forms.instances.highest, 2);
    ASSERT_EQ(select_copy(n, STATEMENT_TYPE, below), 1);
    // The lower statement was given a description but no amount, hence the zero.
    EXPECT_EQ(line(0), "Bonus=0");
}

TEST_F(StatementTest, MainFormCannotBeDeleted) {
    // Without a Down the plus marks the first row of the delete list, which is the main form.
    run_on(statement, "{Alt-D}+{Enter}");
    EXPECT_EQ(row24(n), "Can't delete main form");
    EXPECT_EQ(n.forms.instances.highest, 1);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Rows count from 1 while the vector starts at 0. A row past the end of a short dump reads as
// empty text.
std::string dump_row(const std::vector<std::string>& screen, int r) {
    return r <= static_cast<int>(screen.size()) ? screen[r - 1] : "";
}

// The real program: a new resident return with a name, a social security
// number typed through its mask, wages, a worksheet attached with F6, and
// the way out through the quit question.
TEST_F(FormEntryTest, ProgramStartsAReturnTypesThroughMasksAndAttachesAForm) {
    test::TempDir home;
    const int ssn = f1::tp_ssn.index, wages = f1::wages.index, pensions = f1::pensions.index;
    // The script dumps the screen six times: after the social security number, after the wages, in
    // the worksheet, back on the main form, at the quit question and at the main menu. The checks
    // below pick the dumps by these numbers, so a dump added in between shifts the later ones.
    std::string keys = "11Mary{Enter}Smith" + keys_to(1, ssn) + "123456789{Dump}" + keys_to(1, wages) +
                       "1234.56{Enter}{Dump}" + keys_to(1, pensions) +
                       "{F6}{Dump}{Esc}{Dump}{Esc}{Dump}y{Dump}Q";
    // The program runs as a process of its own with a temporary home and gets its keys through the
    // environment. The fixture's session takes no part in the run; it only supplies the positions
    // of the fields.
    auto r = test::run_program(KESTRA_BINARY, {},
                               {{"KESTRA_HOME", home.path().string()},
                                {"KESTRA_KEYS", keys},
                                {"KESTRA_SCREEN_DUMP", (home / "dump.txt").string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string dump = test::read_file(home / "dump.txt");
    Screen& scr = s.screen;
    // Field columns count from 1, hence the col - 1 in the cut. Nine typed digits show as eleven
    // characters because the mask adds two hyphens.
    const ScreenField& ssn_field = scr.store.work.fields[ssn];
    EXPECT_EQ(dump_row(test::dump_screen_text(dump, 1), ssn_field.row).substr(ssn_field.col - 1, 11),
              "123-45-6789");
    const ScreenField& wages_field = scr.store.work.fields[wages];
    auto after_wages = test::dump_screen_text(dump, 2);
    EXPECT_NE(dump_row(after_wages, wages_field.row)
                  .substr(wages_field.col - 1, wages_field.length)
                  .find("1234.56"),
              std::string::npos);
    EXPECT_NE(dump_row(after_wages, 24).find("TAX ="), std::string::npos);
    auto worksheet = test::dump_screen_text(dump, 3);
    EXPECT_NE(dump_row(worksheet, 1).find(s.forms.entry(12).title), std::string::npos);
    const ScreenField& pension_field = scr.store.work.fields[pensions];
    auto back = test::dump_screen_text(dump, 4);
    // The index counts from 0, so col - 4 is the third column to the left of the field: for a
    // field at column 60 it is column 57. The star there shows that the line has a form attached.
    EXPECT_EQ(dump_row(back, pension_field.row)[pension_field.col - 4], '*');
    EXPECT_NE(test::dump_screen_text(dump, 5)[9].find("OK to quit without saving tax return?"),
              std::string::npos);
    EXPECT_NE(dump_row(test::dump_screen_text(dump, 6), 5).find("MAIN MENU"), std::string::npos);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Looks at one row at a time, so text that runs over the end of a row is not found.
bool screen_shows(const Session& s, const std::string& text) {
    for (int r = 1; r <= 25; ++r) {
        std::string line;
        for (int c = 1; c <= 80; ++c) line += static_cast<char>(s.machine.video.at(r, c).ch);
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// The rows of the copy list (rows 9 to 17 from column 21).
bool copy_rows_show(const Session& s, const std::string& text) {
    for (int r = 9; r <= 17; ++r) {
        std::string line;
        for (int c = 21; c <= 60; ++c) line += static_cast<char>(s.machine.video.at(r, c).ch);
        // The text must begin in column 21, where a row of the list begins. The same words
        // elsewhere on the screen do not count.
        if (line.rfind(text, 0) == 0) return true;
    }
    return false;
}

TEST_F(FormEntryTest, CopyListOffersNewCopiesUntilTheTypeIsFull) {
    const int line = f1::excess_ui_credit.index;
    // The run ends with the list still open, so its rows can be read.
    run(0, keys_to(1, line) + "{F6}");
    EXPECT_TRUE(copy_rows_show(s, "New Copy"));
    run(0, keys_to(1, line) + "{F6}{Enter}{Esc}{Enter}{Esc}{Esc}y");
    // Enter is pressed on the list twice and leaves two copies. That is the limit for this type:
    // the next list shows a second copy and no longer offers a new one.
    EXPECT_EQ(s.forms.entry(CONTRIBUTIONS_TYPE).instance_count, 2);
    run(0, keys_to(1, line) + "{F6}");
    EXPECT_FALSE(copy_rows_show(s, "New Copy"));
    EXPECT_TRUE(copy_rows_show(s, "2. "));
    expect_consistent(s);
}

// A form of one copy opens at once; Schedule A, one copy for each
// jurisdiction, opens its copy list first, where "New Copy" makes one.
TEST_F(FormEntryTest, FormsListCreatesAndOpensAForm) {
    run(0, "{F8}");
    EXPECT_TRUE(screen_shows(s, "------ Forms and Schedules -------------------"));
    EXPECT_TRUE(screen_shows(s, "------ Worksheets ----------------------------"));
    struct Case {
        int type;
        const char* then;
    };
    for (const Case c : {Case{8, ""}, Case{7, "{Enter}"}}) {
        SCOPED_TRACE(c.type);
        const std::string title = s.forms.entry(c.type).title;
        // Type-ahead is off in this list, and it keeps its cursor: move to
        // the row of the type by keys from the first.
        std::string keys = "{F8}{Home}";
        int row = 1;
        for (int t = 1; t < c.type; ++t)
            if (!s.forms.entry(t).is_worksheet() && s.screen.store.info[t].screen_offset != 0) ++row;
        for (int i = 1; i < row; ++i) keys += "{Down}";
        run(0, keys + "{Enter}" + c.then);
        EXPECT_TRUE(screen_shows(s, title));
        EXPECT_EQ(s.forms.entry(c.type).instance_count, 1);
        expect_consistent(s);
    }
}

TEST_F(FormEntryTest, ReviewListEntersTheChosenForm) {
    ASSERT_GT(add_form(s, 7), 0);
    // The first row is the main form, so one Down reaches the form just added.
    run(0, "{Alt-R}{Down}{Enter}");
    EXPECT_TRUE(screen_shows(s, s.forms.entry(7).title));
}

TEST_F(FormEntryTest, ActionMenuRunsTheChosenAction) {
    run(0, "{F5}");
    EXPECT_TRUE(screen_shows(s, "FORM ENTRY ACTIONS"));
    run(0, "{F5}9");
    EXPECT_TRUE(screen_shows(s, "FORMS IN THIS RETURN"));
    run(0, "{F5}{Esc}");
    EXPECT_FALSE(screen_shows(s, "FORM ENTRY ACTIONS"));
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Schedule A (index 1) comes before a statement (2) with a statement below
// it (3). Deleting Schedule A from the lowest form moves both statements
// down: the lowest leaves, the one below it is found again and stays.
TEST_F(FormEntryTest, FormBelowADeletionIsFoundAgainAfterRenumbering) {
    // The exact indexes are asserted because the test depends on them: the deletion must take out
    // an instance that lies before both statements.
    ASSERT_EQ(add_form(s, 7), 1);
    ASSERT_EQ(load_form_screen(s, 1), 1);
    const int statement = attach_supporting_form(s, STATEMENT_TYPE, 0, f1::wages.index);
    ASSERT_EQ(statement, 2);
    ASSERT_EQ(load_form_screen(s, STATEMENT_TYPE), 1);
    ASSERT_EQ(select_copy(s, STATEMENT_TYPE, statement), 1);
    // The two descriptions differ so that the screen can tell later which statement is shown.
    write_value(s.forms.work_area.data(), f13::line_description(0), "Salary");
    const int below = attach_supporting_form(s, STATEMENT_TYPE, statement, f13::line_field(0) + 1);
    ASSERT_EQ(below, 3);
    ASSERT_EQ(select_copy(s, STATEMENT_TYPE, below), 1);
    write_value(s.forms.work_area.data(), f13::line_description(0), "Bonus");

    std::string keys;
    Screen& scr = s.screen;
    for (int f = first_field(scr, STATEMENT_TYPE, 1); f != f13::line_field(0) + 1 && f >= 0;
         f = next_field(scr, STATEMENT_TYPE, 1, f))
        keys += "{Enter}";
    // Rows of the delete list: the main form, Schedule A, the two statements.
    run(statement, keys + "{F6}{Alt-D}{Down}+{Enter}y");
    // Three attached forms become two. The upper statement moves from index 2 to 1 and the lower
    // from 3 to 2, so an index remembered from before the deletion would now name the wrong form.
    EXPECT_EQ(s.forms.instances.highest, 2);
    EXPECT_EQ(s.forms.entry(7).instance_count, 0);
    EXPECT_EQ(s.forms.instances[1].type, STATEMENT_TYPE);
    EXPECT_EQ(s.forms.instances[1].copy, 1);
    EXPECT_TRUE(screen_shows(s, "Salary"));
    EXPECT_FALSE(screen_shows(s, "Bonus"));
    EXPECT_EQ(row(24, 69, 79), "PG  1 of  3");
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Row 1 carries the version tag and the identification value on every page
// of a form, the pages after the first included.
TEST_F(FormEntryTest, EveryPageOfAFormCarriesTheHeader) {
    s.screen.version_tag = "RI94PRO.0104";
    s.screen.identification = "12345";
    const int notes = attach_supporting_form(s, 14, 0, 21);
    ASSERT_GT(notes, 0);
    for (const int index : {0, notes}) {
        const int type = s.forms.instances[index].type;
        ASSERT_EQ(load_form_screen(s, type), 1);
        const int pages = s.screen.store.info[static_cast<size_t>(type)].page_count;
        ASSERT_GT(pages, 1) << type;
        std::string script = "{Dump}";
        for (int p = 2; p <= pages; ++p) script += "{PgDn}{Dump}";
        std::vector<std::string> headers;
        auto keys = std::make_unique<ScriptedKeys>(script);
        keys->on_dump = [&] { headers.push_back(row(1, 1, 18)); };
        s.machine.set_keys(std::move(keys));
        try {
            form_entry(s, index);
        } catch (const ScriptEnded&) {}
        ASSERT_EQ(static_cast<int>(headers.size()), pages) << type;
        for (int p = 1; p <= pages; ++p)
            EXPECT_EQ(headers[static_cast<size_t>(p - 1)], "RI94PRO.0104 12345")
                << "type " << type << " page " << p;
    }
}

// A field that an edit leaves with its value shows that value as its page
// does: an empty field has its underscores and its mask back, whichever key
// went over them.
TEST_F(FormEntryTest, AClearedFieldShowsItsUnderscoresAgain) {
    const std::string name(20, '_');
    const std::string ssn = "___-__-____";
    struct Case {
        const char* keys;  // from the first name
        int row, col;
        const std::string& shown;
    };
    const Case cases[] = {
        {"{Del}{Tab}", 4, 21, name},
        {"{Bksp}{Tab}", 4, 21, name},
        {"{Right}{Right}{Del}{Del}{Tab}", 4, 21, name},
        {"{C-End}{Tab}", 4, 21, name},
        {"Smith{Tab}{S-Tab}{C-End}{Tab}", 4, 21, name},  // a name cleared
        {"{Down}{Del}{Del}{Del}{Del}{Tab}", 5, 21, ssn},
        {"{Down}{Right}{Right}{Right}{Bksp}{Up}", 5, 21, ssn},
        {"{Down}123{Tab}{S-Tab}{C-End}{Tab}", 5, 21, ssn},
    };
    for (const Case& c : cases) {
        write_value(s.forms.main_area.data(), f1::text(0), "");
        write_value(s.forms.main_area.data(), f1::tp_ssn, "");
        run(0, c.keys);
        EXPECT_EQ(row(c.row, c.col, c.col + static_cast<int>(c.shown.size()) - 1), c.shown) << c.keys;
    }
}

TEST_F(FormEntryTest, AnEntryIsRecalculatedAndShownWhenTheFieldIsLeft) {
    run(0, keys_to(1, f1::wages.index) + "52000{Tab}");
    const int32_t tax = read_value(s.forms.main_area.data(), f1::total_tax);
    EXPECT_GT(tax, 0);
    // The stored amount counts in cents and is formatted with two decimals before it is looked
    // for. No fixed tax is expected, just that it is positive and that the screen shows the stored
    // figure.
    EXPECT_NE(row(24, 1, 53).find(format_amount(tax, 10, 2)), std::string::npos) << row(24, 1, 53);
}

// An entry that makes the recalculation create a worksheet shows what the
// worksheet allows at once: a single person of 66 with $15,000 of income
// that is not earned gets the other retirement exclusion and owes no tax.
TEST_F(FormEntryTest, AWorksheetAnEntryMakesShowsItsResultAtOnce) {
    write_value(s.forms.main_area.data(), f1::tp_birth_date, "01/01/28");
    run(0, keys_to(1, f1::amount(51).index) + "15000{Tab}");
    ASSERT_EQ(s.forms.entry(11).instance_count, 1);
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::other_retirement_exclusion), 750000);
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::total_tax), 0);
    // Without the exclusion the tax would be $247.00.
    EXPECT_EQ(row(24, 1, 53).substr(3, 22), "TAX =                 ") << row(24, 1, 53);
}

// F6 on a pensions line that holds what was typed makes the pension
// worksheet with that amount as the taxpayer's pension: the line keeps it.
TEST_F(FormEntryTest, APensionWorksheetMadeWithF6StartsWithThePensionsTyped) {
    const int line = f1::pensions.index;
    run(0, keys_to(1, line) + "6000{Tab}" + keys_to(1, line) + "{F6}");
    ASSERT_EQ(s.forms.entry(12).instance_count, 1);
    swap_work_area(s, 12);
    EXPECT_EQ(read_value(s.forms.work_area.data(), f12::tp_pension), 600000);
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::pensions), 600000);
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::taxable_pensions), 600000);
}

// Printing and the letters work on the whole return recalculated: a
// statement whose total its line does not hold yet (a return another
// program wrote) is posted before the print or the letters see the line.
TEST_F(FormEntryTest, PrintAndLettersRecalculateTheWholeReturnFirst) {
    for (const char* key : {"{F7}", "{Alt-L}"}) {
        SCOPED_TRACE(key);
        ReturnSession fresh{1};
        Session& t = fresh.s;
        ASSERT_EQ(load_screen(t.screen, 0), 1);
        const int statement = attach_supporting_form(t, STATEMENT_TYPE, 0, 51);
        ASSERT_GT(statement, 0);
        ASSERT_EQ(select_copy(t, STATEMENT_TYPE, statement), 1);
        write_value(t.forms.work_area.data(), f13::line_description(0), "Interest");
        write_value(t.forms.work_area.data(), f13::line_amount(0), 123400);
        t.machine.set_keys(std::make_unique<ScriptedKeys>(key));
        try {
            form_entry(t, 0);
        } catch (const ScriptEnded&) {}
        EXPECT_EQ(read_value(t.forms.main_area.data(), f1::amount(51)), 123400);
        EXPECT_EQ(read_value(t.forms.main_area.data(), f1::total_income), 123400);
    }
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// What a preparer types on the resident return is what it holds: a text
// that is no number, or one beyond what the line holds, leaves the line as
// it was with "Invalid value", and the cursor stays on it.
TEST_F(FormEntryTest, LineFourteenHoldsTheNumberTypedOrKeepsItsValue) {
    const int line = f1::amount(50).index;  // line 14, 11 wide
    struct Case {
        const char* typed;
        int32_t stored;  // -1: refused, the previous value stays
    };
    const Case
        cases[] =
            {
                {"5-00{Tab}", 50000},    {"$42000{Tab}", 4200000}, {"1.2.3{Tab}", 123},
                {"1,234{Tab}", 123400},  {"30000000{Tab}", -1},    {"99999999{Tab}", -1},
                {"42949672.95", -1},  // the last position ends the edit
                {"9999999999{Tab}", -1},
            };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from 1000.00, so a refusal has a known value to fall back to and
        // nothing is carried over from the case before.
        run(0, keys_to(1, line) + "1000{Tab}");
        ASSERT_EQ(read_value(s.forms.main_area.data(), f1::amount(50)), 100000);
        const int32_t tax = read_value(s.forms.main_area.data(), f1::tax);
        run(0, keys_to(1, line) + c.typed);
        if (c.stored >= 0) {
            EXPECT_EQ(read_value(s.forms.main_area.data(), f1::amount(50)), c.stored);
            continue;
        }
        EXPECT_EQ(read_value(s.forms.main_area.data(), f1::amount(50)), 100000);
        EXPECT_EQ(read_value(s.forms.main_area.data(), f1::tax), tax);
        EXPECT_EQ(row24(s), "Invalid value");
        const ScreenField& f = s.screen.store.work.fields[static_cast<size_t>(line)];
        // The refused text is gone from the screen: the field shows the previous value again, set
        // to the right in its eleven columns.
        EXPECT_EQ(row(f.row, f.col, f.col + f.length - 1), "    1000.00");
        // The edit goes on in the same field: what is typed next is taken.
        run(0, keys_to(1, line) + c.typed + "250{Tab}");
        // The 250 replaces the value and is not added to the refused digits, so 250.00 is stored.
        EXPECT_EQ(read_value(s.forms.main_area.data(), f1::amount(50)), 25000);
    }
}

// Identifiers and dates that cannot be real are refused on leaving their
// field, and the field stays current with what was typed.
TEST_F(FormEntryTest, IdentifiersAndDatesThatCannotBeRealAreRefused) {
    struct Case {
        int field;
        const char* typed;
        std::string message;
    };
    // Digits are typed without separators. A full number or date leaves its field at the last
    // position, so only the entry that is one digit short needs a Tab.
    const Case cases[] = {
        {f1::tp_ssn.index, "12345678{Tab}", "Invalid value"},
        {f1::tp_ssn.index, "000000000", "Invalid value"},
        {f1::tp_ssn.index, "123456789", ""},
        {f1::tp_birth_date.index, "023058", std::string(message_text(31))},
        {f1::tp_birth_date.index, "022993", std::string(message_text(31))},
        {f1::tp_birth_date.index, "043160", std::string(message_text(31))},
        {f1::tp_birth_date.index, "022992", ""},
        {f1::residency_from.index, "070193", std::string(RESIDENCE_OUTSIDE_TAX_YEAR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The session is shared by the cases, so the message of the previous one is cleared first.
        // Otherwise an accepted entry could be judged by an old refusal.
        s.screen.message_showing = false;
        clear_status(s.screen);
        run(0, keys_to(1, c.field) + c.typed);
        EXPECT_EQ(row24(s).substr(0, c.message.size()), c.message);
        // An empty expected text matches whatever row 24 holds, so for accepted entries the flag
        // decides.
        if (c.message.empty()) {
            EXPECT_FALSE(s.screen.message_showing);
        }
    }
    // The end of the period before its beginning, typed on either date.
    write_value(s.forms.main_area.data(), f1::residency_from, "");
    write_value(s.forms.main_area.data(), f1::residency_to, "");
    // The first six digits fill the beginning, 07/01/94, and entry moves on to the end of the
    // period, which takes 03/31/94.
    run(0, keys_to(1, f1::residency_from.index) + "070194033194");
    EXPECT_EQ(row24(s), message_text(52));
    // The refused date stays stored. Changing the beginning to 12/01/94 is then checked against it
    // and refused as well.
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::residency_to), "03/31/94");
    run(0, keys_to(1, f1::residency_from.index) + "120194");
    EXPECT_EQ(row24(s), message_text(52));
    // Put right, the period holds and gives its months.
    run(0, keys_to(1, f1::residency_from.index) + "010194{Tab}{Tab}");
    recalc_all(s, 0);
    // January 1 to March 31 gives three months.
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::residency_months), 3);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

std::vector<std::string> screen_rows(const Session& s) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) {
        std::string line;
        for (int c = 1; c <= 80; ++c) line += static_cast<char>(s.machine.video.at(r, c).ch);
        rows.push_back(line);
    }
    return rows;
}

// The sort box left with Esc takes nothing with it: the lines beneath it
// and the key bar of the statement are as they were before Alt-F1.
TEST_F(StatementTest, SortBoxLeftWithEscRestoresTheLinesAndTheKeyBar) {
    std::vector<std::vector<std::string>> looks;
    auto keys = std::make_unique<ScriptedKeys>("{Dump}{A-F1}{Dump}{Esc}{Dump}");
    // The callback is set before the keys are handed to the machine, since the pointer is empty
    // afterwards. It takes a picture at each {Dump}: before the box, with the box open and after
    // Esc.
    keys->on_dump = [&] { looks.push_back(screen_rows(n)); };
    n.machine.set_keys(std::move(keys));
    try {
        form_entry(n, statement);
    } catch (const ScriptEnded&) {}
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_NE(looks[1], looks[0]);  // the box was there
    EXPECT_NE(looks[1][24].find("Sort"), std::string::npos);
    // Index r is screen row r + 1, so this compares rows 2 to 23. The key bar in row 25 is
    // compared on its own below, and rows 1 and 24 are left out.
    for (int r = 1; r < 23; ++r)
        EXPECT_EQ(looks[2][static_cast<size_t>(r)], looks[0][static_cast<size_t>(r)]) << r + 1;
    EXPECT_EQ(looks[2][24], looks[0][24]);
    EXPECT_EQ(looks[2][24].find("Sort"), std::string::npos);
    EXPECT_EQ(line(0) + " " + line(1) + " " + line(2), "Alpha=100 Charlie=200 Bravo=300");
}

}  // namespace
}  // namespace kestra
