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
// taxpayer's name, number, birth date, whole address and county code (a
// nonresident's address out of the state).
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
        write_value(main, f1::text(17), resident ? "TRENTON" : "NEW HOPE");
        write_value(main, f1::text(18), resident ? "NJ" : "PA");
        write_value(main, f1::text(19), resident ? "08601" : "18938");
        if (resident) write_value(main, f1::county_code, "1101");
    }
    void spouse(const char* ssn = "987-65-4321", const char* birth = "06/01/52") {
        write_value(m, f1::filing_status, '2');
        write_value(m, f1::text(8), "JANE");
        write_value(m, f1::text(9), "SMITH");
        write_value(m, f1::sp_ssn, ssn);
        write_value(m, f1::sp_birth_date, birth);
    }
    void widow(const char* death_year) {
        write_value(m, f1::filing_status, '5');
        write_value(m, f1::text(26), death_year);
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
             t.widow("93");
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
        {"widow(er) without a child", [](AuditTest& t) { t.widow("92"); }, {"107"}},
        {"head of household without a dependent",
         [](AuditTest& t) { write_value(t.m, f1::filing_status, '4'); },
         {"108"}},
        {"withholding from a pension",
         [](AuditTest& t) {
             write_value(t.m, f1::pensions, 1200000);
             write_value(t.m, f1::amount(51), 400000);
             write_value(t.m, f1::withholding, 10000);
         },
         {}},
        {"withholding from gambling winnings and other income",
         [](AuditTest& t) {
             write_value(t.m, f1::amount(62), 300000);
             write_value(t.m, f1::amount(64), 100000);
             write_value(t.m, f1::withholding, 400000);
         },
         {}},
        {"withholding above wages and pensions together",
         [](AuditTest& t) {
             write_value(t.m, f1::wages, 100000);
             write_value(t.m, f1::pensions, 100000);
             write_value(t.m, f1::withholding, 200001);
         },
         {"101"}},
        {"county 22", [](AuditTest& t) { write_value(t.m, f1::county_code, "2201"); }, {"110"}},
        {"county 00", [](AuditTest& t) { write_value(t.m, f1::county_code, "0012"); }, {"110"}},
        {"three digits", [](AuditTest& t) { write_value(t.m, f1::county_code, "110"); }, {"110"}},
        {"a letter in the code", [](AuditTest& t) { write_value(t.m, f1::county_code, "11A1"); }, {"110"}},
        {"the last county", [](AuditTest& t) { write_value(t.m, f1::county_code, "2123"); }, {}},
        {"widow(er) whose spouse died in 1991",
         [](AuditTest& t) {
             t.widow("91");
             write_value(t.m, f1::dependent_children, int16_t{1});
         },
         {"112"}},
        {"widow(er) with no year of death",
         [](AuditTest& t) {
             t.widow("");
             write_value(t.m, f1::dependent_children, int16_t{1});
         },
         {"112"}},
        {"widow(er) whose spouse died in 1993",
         [](AuditTest& t) {
             t.widow("93");
             write_value(t.m, f1::dependent_children, int16_t{1});
         },
         {}},
        {"excess UI typed without the worksheet",
         [](AuditTest& t) { write_value(t.m, f1::excess_ui_credit, 2500); },
         {"114"}},
        {"excess DI typed without the worksheet",
         [](AuditTest& t) { write_value(t.m, f1::excess_di_credit, 1200); },
         {"114"}},
        {"rebate asked for a home described without amounts",
         [](AuditTest& t) {
             write_value(t.m, f1::rebate_eligible, 'Y');
             write_value(t.m, f1::character(114), 'X');
         },
         {"115"}},
        {"rebate asked for a home with its taxes",
         [](AuditTest& t) {
             write_value(t.m, f1::rebate_eligible, 'Y');
             write_value(t.m, f1::character(114), 'X');
             write_value(t.m, f1::homeowner_taxes, 300000);
         },
         {}},
        {"rebate answered N",
         [](AuditTest& t) {
             write_value(t.m, f1::rebate_eligible, 'N');
             write_value(t.m, f1::character(115), 'X');
         },
         {}},
        {"no last name", [](AuditTest& t) { write_value(t.m, f1::text(1), ""); }, {"117"}},
        {"owned and rented for more than a year",
         [](AuditTest& t) {
             write_value(t.m, f1::homeowner_days, int16_t{200});
             write_value(t.m, f1::tenant_days, int16_t{166});
         },
         {"118"}},
        {"owned then rented within the year",
         [](AuditTest& t) {
             write_value(t.m, f1::homeowner_days, int16_t{200});
             write_value(t.m, f1::tenant_days, int16_t{165});
         },
         {}},
    };
    for (const Case& c : cases) {
        complete(m);
        for (int f : {8, 9, 10, 13, 23, 24, 26, 112}) write_value(m, f1::text(f), "");
        for (auto ref : {f1::tp_age_box, f1::sp_age_box, f1::rebate_eligible, f1::character(114),
                         f1::character(115), f1::character(116)})
            write_value(m, ref, ' ');
        for (auto ref : {f1::dependent_children, f1::other_dependents, f1::extra_exemptions,
                         f1::homeowner_days, f1::tenant_days})
            write_value(m, ref, int16_t{0});
        for (auto ref : {f1::wages, f1::amount(51), f1::pensions, f1::amount(62), f1::amount(64),
                         f1::withholding, f1::excess_ui_credit, f1::excess_di_credit, f1::homeowner_taxes})
            write_value(m, ref, 0);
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

// Every copy of Schedule A is looked at, whichever is in memory: each names
// its jurisdiction, no jurisdiction twice, and none has more income taxed
// elsewhere than the whole.
TEST_F(AuditTest, EachScheduleACopyIsChecked) {
    struct Place {
        const char* name;
        int32_t income;
    };
    struct Case {
        const char* what;
        std::vector<Place> places;
        Codes codes;
    };
    const Case cases[] = {
        {"three jurisdictions", {{"NEW YORK", 1000000}, {"PENNSYLVANIA", 2000000}, {"DELAWARE", 500000}}, {}},
        {"the last above the whole", {{"NEW YORK", 1000000}, {"DELAWARE", 5000001}}, {"113"}},
        {"the second unnamed", {{"NEW YORK", 1000000}, {"", 1000000}, {"DELAWARE", 1000000}}, {"NJA-1"}},
        {"one jurisdiction twice",
         {{"NEW YORK", 1000000}, {"DELAWARE", 100000}, {"NEW YORK", 2000000}},
         {"NJA-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ReturnSession fresh{1};
        Session& t = fresh.s;
        t.machine.dos.change_directory("C:\\KESTRA94");
        complete(t.forms.main_area.data());
        write_value(t.forms.main_area.data(), f1::wages, 5000000);
        for (const Place& p : c.places) ASSERT_GT(test::add_schedule_a(t, p.name, p.income), 0);
        recalc_all(t, 0);
        const int first = copy_index(t, 7, 1);
        ASSERT_EQ(select_copy(t, 7, first), 1);
        EXPECT_EQ(failing_audit_checks(t), c.codes);
        EXPECT_EQ(t.forms.entry(7).resident_copy, first);
    }
}

// Checks that read a supporting form: the dependents list, Schedule A and
// the homestead rebate worksheet, each with the entry that makes it right.
TEST_F(AuditTest, TheSupportingFormsAreCheckedAgainstTheReturn) {
    write_value(m, f1::wages, 5000000);
    write_value(m, f1::withholding, 100000);
    write_value(m, f1::dependent_children, int16_t{2});
    recalc_all(s, 0);
    EXPECT_EQ(failing_audit_checks(s), Codes{}) << "no dependents list: nothing to compare";

    ASSERT_GT(add_form(s, 14), 0);
    EXPECT_EQ(failing_audit_checks(s), Codes{"111"});
    swap_work_area(s, 14);
    write_value(s.forms.work_area.data(), f14::last_name(f14::DEPENDENT_ROWS - 1), "SMITH");
    EXPECT_EQ(failing_audit_checks(s), Codes{});

    ASSERT_GT(add_form(s, 7), 0);
    swap_work_area(s, 7);
    write_value(s.forms.work_area.data(), f7::jurisdiction, "NEW YORK");
    write_value(s.forms.work_area.data(), f7::income_elsewhere, 5000001);
    recalc_all(s, 0);
    EXPECT_EQ(failing_audit_checks(s), Codes{"113"});
    swap_work_area(s, 7);
    write_value(s.forms.work_area.data(), f7::income_elsewhere, 5000000);
    recalc_all(s, 0);
    EXPECT_EQ(failing_audit_checks(s), Codes{});

    ASSERT_GT(add_form(s, 10), 0);
    struct Days {
        int16_t owned_1, owned_2, rented;
        Codes codes;
    };
    const Days cases[] = {
        {180, 0, 185, {}},
        {180, 0, 186, {"118"}},
        {300, 300, 0, {"118"}},  // two homes owned at once
        {0, 0, 365, {}},
    };
    for (const Days& c : cases) {
        swap_work_area(s, 10);
        uint8_t* w = s.forms.work_area.data();
        write_value(w, f10::homeowner_days(1), c.owned_1);
        write_value(w, f10::homeowner_days(2), c.owned_2);
        write_value(w, f10::tenant_days(1), c.rented);
        write_value(w, f10::property_taxes(1), 300000);
        write_value(w, f10::ownership_percent(1), 100);
        recalc_all(s, 0);
        EXPECT_EQ(failing_audit_checks(s), c.codes) << c.owned_1 << "+" << c.owned_2 << "+" << c.rented;
    }
    swap_work_area(s, 10);
    write_value(s.forms.work_area.data(), f10::property_taxes(1), 0);
    recalc_all(s, 0);
    EXPECT_EQ(failing_audit_checks(s), Codes{"115"}) << "a worksheet without taxes or rent";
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

// A nonresident's residence and wages: a New Jersey resident files the
// resident return, and a Pennsylvania resident's New Jersey wages are not
// taxed by New Jersey.
TEST(AuditNonresident, TheResidenceAndThePennsylvaniaWagesAreChecked) {
    test::ReturnSession r{2};
    uint8_t* m = r.s.forms.main_area.data();
    struct Case {
        const char* residence;
        const char* address_state;
        int32_t nj_wages;
        Codes codes;
    };
    const Case cases[] = {
        {"NEW YORK", "NY", 1800000, {}},
        {"NJ", "NY", 0, {"116"}},
        {"NEW JERSEY", "NY", 0, {"116"}},
        {"NEW YORK", "NJ", 0, {"116"}},
        {"PA", "PA", 1800000, {"119"}},
        {"PENNSYLVANIA", "PA", 1800000, {"119"}},
        {"PA", "PA", 0, {}},
    };
    for (const Case& c : cases) {
        AuditTest::complete(m, false);
        write_value(m, f2::text(18), c.address_state);
        write_value(m, f2::text(20), c.residence);
        write_value(m, f2::amount(85), 5200000);
        write_value(m, f2::amount(86), c.nj_wages);
        EXPECT_EQ(failing_audit_checks(r.s), c.codes) << c.residence << " " << c.address_state;
    }
    // Tax withheld from a pension is no tax withheld above the income.
    write_value(m, f2::amount(85), 0);
    write_value(m, f2::pensions, 1200000);
    write_value(m, f2::withholding, 10000);
    EXPECT_EQ(failing_audit_checks(r.s), Codes{});
    write_value(m, f2::excess_di_credit, 1000);
    EXPECT_EQ(failing_audit_checks(r.s), Codes{"114"});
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
