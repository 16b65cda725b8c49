#include <gtest/gtest.h>

#include <functional>

#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "help/audit_report.h"
#include "help/help_file.h"
#include "help/help_text.h"
#include "help/message_file.h"
#include "return_fixture.h"
#include "test_support.h"

namespace kestra {
namespace {

using Codes = std::vector<std::string>;

// A return that passes every check: a single resident return with the
// taxpayer's number, birth date, whole address and county code.
struct AuditTest : ::testing::Test {
    test::ReturnSession r{1};
    Session& s = r.s;
    uint8_t* m = s.forms.main_area.data();

    AuditTest() {
        s.machine.dos.change_directory("C:\\KESTRA94");
        complete(m);
    }
    static void complete(uint8_t* main, bool resident = true) {
        write_value(main, f1::filing_status, '1');
        write_value(main, f1::text(0), "JOHN");
        write_value(main, f1::text(1), "SMITH");
        write_value(main, f1::tp_ssn, "123-45-6789");
        write_value(main, f1::tp_birth_date, "04/12/50");
        write_value(main, f1::street_address, "12 MAIN STREET");
        write_value(main, f1::text(17), "TRENTON");
        write_value(main, f1::text(18), "NJ");
        write_value(main, f1::text(19), "08601");
        if (resident) write_value(main, f1::county_code, "1101");
    }
    void spouse(const char* ssn = "987-65-4321", const char* birth = "06/01/52") {
        write_value(m, f1::filing_status, '2');
        write_value(m, f1::text(8), "JANE");
        write_value(m, f1::text(9), "SMITH");
        write_value(m, f1::sp_ssn, ssn);
        write_value(m, f1::sp_birth_date, birth);
    }
    std::string report() { return test::read_file(r.c / "KESTRA94" / "NJAUDIT.RPT"); }
};

TEST_F(AuditTest, ACompleteSingleReturnHasNothingToReport) {
    recalc_all(s, 0);
    EXPECT_EQ(failing_audit_checks(s), Codes{});
    ASSERT_EQ(write_audit_file(s), 1);
    EXPECT_EQ(report(), "NOTHING TO REPORT\xFF");
}

TEST_F(AuditTest, EachCheckFailsAlone) {
    struct Case {
        const char* name;
        std::function<void(AuditTest&)> change;
        Codes codes;
    };
    const Case cases[] = {
        {"spouse name, single", [](AuditTest& t) { write_value(t.m, f1::text(8), "JANE"); }, {"001"}},
        {"joint, no spouse name",
         [](AuditTest& t) {
             t.spouse();
             write_value(t.m, f1::text(8), "");
         },
         {"002"}},
        {"joint, nothing of the spouse",
         [](AuditTest& t) {
             t.spouse("", "");
             write_value(t.m, f1::text(8), "");
         },
         {"002", "004", "008"}},
        {"spouse number, status 5",
         [](AuditTest& t) {
             write_value(t.m, f1::filing_status, '5');
             write_value(t.m, f1::dependent_children, int16_t{1});
             write_value(t.m, f1::sp_ssn, "987-65-4321");
         },
         {"003"}},
        {"joint, no spouse number", [](AuditTest& t) { t.spouse(""); }, {"004"}},
        {"no city", [](AuditTest& t) { write_value(t.m, f1::text(17), ""); }, {"005"}},
        {"no ZIP", [](AuditTest& t) { write_value(t.m, f1::text(19), ""); }, {"005"}},
        {"separate, no spouse name",
         [](AuditTest& t) {
             write_value(t.m, f1::filing_status, '3');
             write_value(t.m, f1::separate_spouse_ssn, "987-65-4321");
         },
         {"006"}},
        {"no birth date", [](AuditTest& t) { write_value(t.m, f1::tp_birth_date, ""); }, {"007"}},
        {"joint, no spouse birth date", [](AuditTest& t) { t.spouse("987-65-4321", ""); }, {"008"}},
        {"separate spouse named, single",
         [](AuditTest& t) { write_value(t.m, f1::text(23), "JANE SMITH"); },
         {"013"}},
        {"no number", [](AuditTest& t) { write_value(t.m, f1::tp_ssn, ""); }, {"014"}},
        {"no county code", [](AuditTest& t) { write_value(t.m, f1::county_code, ""); }, {"015"}},
        {"age box, no usable birth year",
         [](AuditTest& t) {
             write_value(t.m, f1::tp_birth_date, "01/01/00");
             write_value(t.m, f1::tp_age_box, 'X');
         },
         {"020"}},
        {"age box, no birth date",
         [](AuditTest& t) {
             write_value(t.m, f1::tp_birth_date, "");
             write_value(t.m, f1::tp_age_box, 'X');
         },
         {"007", "020"}},
        {"both age boxes, joint",
         [](AuditTest& t) {
             t.spouse("987-65-4321", "01/01/00");
             write_value(t.m, f1::tp_birth_date, "01/01/00");
             write_value(t.m, f1::tp_age_box, 'X');
             write_value(t.m, f1::sp_age_box, 'X');
         },
         {"020", "020"}},
        {"withholding above wages",
         [](AuditTest& t) {
             write_value(t.m, f1::wages, 50000);
             write_value(t.m, f1::withholding, 50001);
         },
         {"101"}},
        {"withholding without wages", [](AuditTest& t) { write_value(t.m, f1::withholding, 100); }, {"101"}},
        {"college dependents above dependents",
         [](AuditTest& t) {
             write_value(t.m, f1::dependent_children, int16_t{1});
             write_value(t.m, f1::extra_exemptions, int16_t{2});
         },
         {"102"}},
        {"joint, one number twice", [](AuditTest& t) { t.spouse("123-45-6789"); }, {"103"}},
        {"separate, no spouse number",
         [](AuditTest& t) {
             write_value(t.m, f1::filing_status, '3');
             write_value(t.m, f1::text(23), "JANE SMITH");
         },
         {"104"}},
        {"separate spouse with the taxpayer's number",
         [](AuditTest& t) {
             write_value(t.m, f1::filing_status, '3');
             write_value(t.m, f1::text(23), "JANE SMITH");
             write_value(t.m, f1::separate_spouse_ssn, "123-45-6789");
         },
         {"105"}},
        {"born after 1994", [](AuditTest& t) { write_value(t.m, f1::tp_birth_date, "01/01/95"); }, {"106"}},
        {"widow(er) without a child",
         [](AuditTest& t) { write_value(t.m, f1::filing_status, '5'); },
         {"107"}},
        {"head of household without a dependent",
         [](AuditTest& t) { write_value(t.m, f1::filing_status, '4'); },
         {"108"}},
    };
    for (const Case& c : cases) {
        complete(m);
        for (int f : {8, 9, 10, 13, 23, 24}) write_value(m, f1::text(f), "");
        write_value(m, f1::tp_age_box, ' ');
        write_value(m, f1::sp_age_box, ' ');
        for (auto ref : {f1::dependent_children, f1::other_dependents, f1::extra_exemptions})
            write_value(m, ref, int16_t{0});
        write_value(m, f1::wages, 0);
        write_value(m, f1::withholding, 0);
        c.change(*this);
        EXPECT_EQ(failing_audit_checks(s), c.codes) << c.name;
    }
}

// Typed residence dates that cover less than half a month make a resident
// return of 0 months, which the audit names; blank dates are a full year.
TEST_F(AuditTest, APartYearOfNoMonthsIsNamed) {
    struct Case {
        const char* from;
        const char* to;
        Codes codes;
    };
    const Case cases[] = {
        {"12/20/94", "12/31/94", {"109"}},
        {"01/01/94", "01/14/94", {"109"}},
        {"12/17/94", "12/31/94", {}},  // 15 days: one month
        {"", "", {}},
    };
    for (const Case& c : cases) {
        write_value(m, f1::residency_from, c.from);
        write_value(m, f1::residency_to, c.to);
        recalc_all(s, 0);
        EXPECT_EQ(failing_audit_checks(s), c.codes) << c.from << "-" << c.to;
    }
    write_value(m, f1::residency_from, "12/20/94");
    write_value(m, f1::residency_to, "12/31/94");
    recalc_all(s, 0);
    ASSERT_EQ(write_audit_file(s), 1);
    EXPECT_EQ(report().substr(0, 39), "109 PART-YEAR RESIDENT FOR 0 MONTHS\xFFThe");
}

TEST_F(AuditTest, TheJointRetirementExclusionNeedsTheJointLimit) {
    spouse();
    write_value(m, f1::tp_age_box, 'X');
    ASSERT_GT(add_form(s, 11), 0);
    swap_work_area(s, 11);
    write_value(s.forms.work_area.data(), f11::total_available, 100000);
    write_value(s.forms.work_area.data(), f11::joint_limit, 0);
    EXPECT_EQ(failing_audit_checks(s), Codes{"NJ1-10"});
    swap_work_area(s, 11);
    write_value(s.forms.work_area.data(), f11::joint_limit, 100000);
    EXPECT_EQ(failing_audit_checks(s), Codes{});
}

TEST(AuditNonresident, TheStateOfResidenceAndThePercentageAreChecked) {
    test::ReturnSession r{2};
    uint8_t* m = r.s.forms.main_area.data();
    AuditTest::complete(m, false);
    write_value(m, f2::text(20), "PA");
    EXPECT_EQ(failing_audit_checks(r.s), Codes{});
    write_value(m, f2::text(20), "");
    write_value(m, f2::nr_percentage, 10001);
    EXPECT_EQ(failing_audit_checks(r.s), (Codes{"016", "030"}));
    write_value(m, f2::nr_percentage, 10000);
    write_value(m, f2::text(20), "PA");
    write_value(m, f2::amount(85), 100);
    write_value(m, f2::withholding, 101);
    EXPECT_EQ(failing_audit_checks(r.s), Codes{"101"});
}

TEST_F(AuditTest, TheReportHoldsEachMessageWithABlankLineAfterIt) {
    test::write_file(r.c / "KESTRA94" / "RI94.MSG",
                     "#001\nSpouse named.\nFix it.\n#0011\nnot this\n#014\r\nNo number.\n#\nstray\n");
    write_value(m, f1::text(8), "JANE");
    write_value(m, f1::tp_ssn, "");
    ASSERT_EQ(write_audit_file(s), 1);
    EXPECT_EQ(report(),
              "Spouse named.\xFF"
              "Fix it.\xFF \xFF"
              "No number.\xFF \xFF");
}

TEST_F(AuditTest, AMissingMessageFileAndAMissingCodeStillShowTheFailedCheck) {
    s.machine.dos.unmap_drive('B');
    write_value(m, f1::tp_ssn, "");
    ASSERT_EQ(write_audit_file(s), 1);
    EXPECT_EQ(report(), "MESSAGE FILE NOT FOUND. RE-INSTALL ON HARD DRIVE\xFF");

    test::write_file(r.c / "KESTRA94" / "RI94.MSG", "#001\nSpouse named.\n");
    ASSERT_EQ(write_audit_file(s), 1);
    EXPECT_EQ(report(), "Check 014 failed; its text is missing from RI94.MSG.\xFF \xFF");
}

TEST_F(AuditTest, MessageLinesThatWouldBreakTheReportAreKeptAsText) {
    test::write_file(r.c / "KESTRA94" / "RI94.MSG", "#014\n~tilde\n^caret\nend\xFFmark");
    write_value(m, f1::tp_ssn, "");
    ASSERT_EQ(write_audit_file(s), 1);
    HelpState h;
    auto f = s.machine.dos.open("NJAUDIT.RPT", OpenMode::Read);
    ASSERT_TRUE(f);
    read_help_file(*f, 0, h);
    std::vector<std::string> lines;
    for (size_t at = 0; at < h.text_end; at = next_help_line(h, at))
        lines.push_back(help_line_text(help_line_at(h, at)));
    EXPECT_EQ(lines, (std::vector<std::string>{"~tilde", "^caret", "endmark", " "}));
}

TEST_F(AuditTest, AReportThatCannotBeCreatedIsSaidSo) {
    std::filesystem::create_directories(r.c / "KESTRA94" / "NJAUDIT.RPT");
    EXPECT_EQ(write_audit_file(s), 0);
    s.machine.set_keys(std::make_unique<ScriptedKeys>(""));
    EXPECT_THROW(audit_report(s), ScriptEnded);
    EXPECT_EQ(test::message_line(s.machine.video), "Can't write audit report NJAUDIT.RPT. Press any key");
}

// The audit asked for from a worksheet that the return no longer takes (a
// homestead worksheet above the rebate's income limit) leaves it in place
// while the preparer is on it.
TEST_F(AuditTest, TheFormThePreparerIsOnStaysThroughTheAudit) {
    const int worksheet = add_form(s, 10);
    ASSERT_GT(worksheet, 0);
    write_value(m, f1::wages, 10000001);
    ASSERT_EQ(load_form_screen(s, 10), 1);
    ASSERT_EQ(select_copy(s, 10, worksheet), 1);
    s.machine.set_keys(std::make_unique<ScriptedKeys>("{Esc}"));
    audit_report(s);
    EXPECT_EQ(s.forms.entry(10).instance_count, 1);
    EXPECT_EQ(read_value(m, f1::rebate_eligible), 'N');
}

TEST_F(AuditTest, TheReportIsShownFromItsFirstLineAndDeletedAfterwards) {
    write_value(m, f1::tp_ssn, "");
    s.machine.set_keys(std::make_unique<ScriptedKeys>("{Esc}"));
    audit_report(s);
    EXPECT_EQ(s.help.mode, HelpMode::Audit);
    EXPECT_EQ(help_line_at(s.help, 0).substr(0, 3), "014");
    EXPECT_FALSE(std::filesystem::exists(r.c / "KESTRA94" / "NJAUDIT.RPT"));
    EXPECT_EQ(s.screen.store.menu_file, "NJSCRN1.S94");
    EXPECT_TRUE(s.screen.store.menu_loaded);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

TEST(MessageFile, LinesAreCutAtTheirLimitAndALastLineWithoutItsEndIsKept) {
    const auto lines = message_file_lines("#014\r\n" + std::string(1000, 'x') + "\n\nlast");
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "#014");
    EXPECT_EQ(lines[1], std::string(MESSAGE_LINE_LIMIT, 'x'));
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "last");
    std::vector<std::string> text;
    EXPECT_TRUE(find_message(lines, "014", text));
    EXPECT_EQ(text.size(), 3U);
    EXPECT_FALSE(find_message(lines, "01", text));
    EXPECT_EQ(message_file_lines(std::string(5000, '#')).size(), 1U);
}

}  // namespace
}  // namespace kestra
