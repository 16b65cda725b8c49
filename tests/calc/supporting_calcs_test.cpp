// Worked supporting forms on a resident return: the other-jurisdiction
// credit, the property disposition and four-column income schedules, the
// pension exclusion and other retirement income worksheets and the
// balance-due form, each against amounts computed by hand.
#include <gtest/gtest.h>

#include "calc/recalc.h"
#include "forms/field_values.h"
#include "forms/form_deletion.h"
#include "return_fixture.h"
#include "text/conversions.h"

namespace kestra {
namespace {

using Supporting = test::WorkedReturn<1>;

// Single, $60,000 of wages: taxable $59,000, tax $2,149.00 (midpoint $59,025
// in the 6.175% bracket). The credit is limited to the share of that tax
// which the income taxed elsewhere bears to the whole income.
TEST_F(Supporting, OtherJurisdictionCreditIsLimitedToTheShareOfTheTax) {
    struct Case {
        int32_t income_elsewhere, tax_paid, limit, credit, tax_after_credit;
    };
    const Case cases[] = {
        {3000000, 200000, 107450, 107450, 107450},  // half the income: half the tax
        {3000000, 50000, 107450, 50000, 164900},    // less paid elsewhere than the limit
        {2000000, 200000, 71633, 71633, 143267},    // a third, in single precision
        {0, 200000, 0, 0, 214900},
        // More income taxed elsewhere than the whole: the share is all of
        // it, and the credit is at most the tax.
        {8000000, 300000, 214900, 214900, 0},
        {6000000, 214901, 214900, 214900, 0},
        // A negative income or tax paid elsewhere credits nothing and never
        // adds to the tax.
        {-3000000, 200000, 0, 0, 214900},
        {3000000, -5000, 107450, 0, 214900},
    };
    set(f1::wages, 6000000);
    ASSERT_GT(add_form(s, 7), 0);
    for (const Case& c : cases) {
        uint8_t* w = form(7);
        write_value(w, f7::income_elsewhere, c.income_elsewhere);
        write_value(w, f7::tax_paid_elsewhere, c.tax_paid);
        recalc();
        EXPECT_EQ(get(f1::tax), 214900);
        w = form(7);
        EXPECT_EQ(read_value(w, f7::resident_income), 6000000);
        EXPECT_EQ(read_value(w, f7::resident_taxable_income), 5900000);
        EXPECT_EQ(read_value(w, f7::limit), c.limit) << c.income_elsewhere << " " << c.tax_paid;
        EXPECT_EQ(read_value(w, f7::credit), c.credit) << c.income_elsewhere << " " << c.tax_paid;
        EXPECT_EQ(get(f1::schedule_a_credit), c.credit);
        EXPECT_EQ(get(f1::tax_after_credit), c.tax_after_credit);
    }
}

TEST_F(Supporting, OtherJurisdictionCreditWithNoIncomeIsNothing) {
    ASSERT_GT(add_form(s, 7), 0);
    write_value(form(7), f7::income_elsewhere, 100000);
    write_value(form(7), f7::tax_paid_elsewhere, 5000);
    recalc();
    EXPECT_EQ(read_value(form(7), f7::limit), 0);
    EXPECT_EQ(get(f1::schedule_a_credit), 0);
}

// One Schedule A for each jurisdiction: every copy figures its own limit
// from its own income and tax paid, and line 35 takes their credits
// together, never more than the tax.
struct Jurisdiction {
    const char* name;
    int32_t income_elsewhere, tax_paid, limit, credit;
};

uint8_t* schedule_a_copy(Session& s, int n) {
    swap_work_area(s, 7);
    EXPECT_EQ(select_copy(s, 7, copy_index(s, 7, n)), 1);
    return s.forms.work_area.data();
}

void file_schedules_a(Session& s, const std::vector<Jurisdiction>& places) {
    for (const Jurisdiction& j : places)
        ASSERT_GT(test::add_schedule_a(s, j.name, j.income_elsewhere, j.tax_paid), 0);
}

void expect_schedules_a(Session& s, const std::vector<Jurisdiction>& places) {
    ASSERT_EQ(s.forms.entry(7).instance_count, places.size());
    for (size_t n = 1; n <= places.size(); ++n) {
        const uint8_t* w = schedule_a_copy(s, static_cast<int>(n));
        const Jurisdiction& j = places[n - 1];
        EXPECT_EQ(trimmed_right(read_value(w, f7::jurisdiction)), j.name);
        EXPECT_EQ(read_value(w, f7::income_elsewhere), j.income_elsewhere) << j.name;
        EXPECT_EQ(read_value(w, f7::limit), j.limit) << j.name;
        EXPECT_EQ(read_value(w, f7::credit), j.credit) << j.name;
    }
}

// Single, $60,000 of wages: tax $2,149.00.
TEST(OtherJurisdictions, EachCopyHasItsOwnLimitAndLine35AddsThemUpToTheTax) {
    struct Case {
        const char* what;
        std::vector<Jurisdiction> places;
        int32_t line_35;
    };
    const std::vector<Case> cases = {
        {"two, the second at its limit",
         {{"NEW YORK", 3000000, 50000, 107450, 50000}, {"PENNSYLVANIA", 1200000, 100000, 42980, 42980}},
         92980},
        {"three, two at their limits",
         {{"NEW YORK", 3000000, 50000, 107450, 50000},
          {"PENNSYLVANIA", 1200000, 100000, 42980, 42980},
          {"CONNECTICUT", 600000, 30000, 21490, 21490}},
         114470},
        // Income taxed by two jurisdictions at once: each limit is within
        // the tax, their sum is not.
        {"the sum above the tax",
         {{"NEW YORK", 4800000, 200000, 171920, 171920}, {"PHILADELPHIA", 3000000, 200000, 107450, 107450}},
         214900},
    };
    // The copies wait in the work file in either of its modes.
    for (const uint8_t mode : {uint8_t{1}, uint8_t{2}})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + std::string(" in work file mode ") + std::to_string(mode));
            test::ReturnSession r{1, mode};
            uint8_t* m = r.s.forms.main_area.data();
            write_value(m, f1::wages, 6000000);
            file_schedules_a(r.s, c.places);
            recalc_all(r.s, 0);
            EXPECT_EQ(read_value(m, f1::tax), 214900);
            expect_schedules_a(r.s, c.places);
            EXPECT_EQ(read_value(m, f1::schedule_a_credit), c.line_35);
            EXPECT_EQ(read_value(m, f1::tax_after_credit), 214900 - c.line_35);
        }
}

// A jurisdiction's copy deleted takes its credit off line 35; the copies
// after it move down with their own figures.
TEST(OtherJurisdictions, DeletingACopyTakesItsCreditOffLine35) {
    test::ReturnSession r{1};
    uint8_t* m = r.s.forms.main_area.data();
    write_value(m, f1::wages, 6000000);
    file_schedules_a(r.s, {{"NEW YORK", 3000000, 50000, 0, 0},
                           {"PENNSYLVANIA", 1200000, 100000, 0, 0},
                           {"CONNECTICUT", 600000, 30000, 0, 0}});
    recalc_all(r.s, 0);
    ASSERT_EQ(read_value(m, f1::schedule_a_credit), 114470);
    delete_instance(r.s, copy_index(r.s, 7, 1), true);
    compact_instances(r.s);
    recalc_all(r.s, 0);
    expect_schedules_a(
        r.s, {{"PENNSYLVANIA", 1200000, 100000, 42980, 42980}, {"CONNECTICUT", 600000, 30000, 21490, 21490}});
    EXPECT_EQ(read_value(m, f1::schedule_a_credit), 64470);
}

// A resident of half the year: each copy takes the prorated return's whole
// income and tax.
TEST(OtherJurisdictions, PartYearResidentCopiesShareTheProratedTax) {
    test::ReturnSession r{1};
    uint8_t* m = r.s.forms.main_area.data();
    write_value(m, f1::residency_from, "01/01/94");
    write_value(m, f1::residency_to, "06/30/94");
    write_value(m, f1::wages, 6000000);
    file_schedules_a(r.s, {{"NEW YORK", 3000000, 90000, 0, 0}, {"DELAWARE", 1500000, 10000, 0, 0}});
    recalc_all(r.s, 0);
    EXPECT_EQ(read_value(m, f1::residency_months), 6);
    EXPECT_EQ(read_value(m, f1::taxable_income), 5950000);  // $1,000 of exemption x 6/12
    EXPECT_EQ(read_value(m, f1::tax), 217900);
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(read_value(schedule_a_copy(r.s, n), f7::resident_taxable_income), 5950000);
    }
    // Half and a quarter of the whole income: half and a quarter of $2,179.
    expect_schedules_a(
        r.s, {{"NEW YORK", 3000000, 90000, 108950, 90000}, {"DELAWARE", 1500000, 10000, 54475, 10000}});
    EXPECT_EQ(read_value(m, f1::schedule_a_credit), 100000);
}

TEST_F(Supporting, DispositionScheduleGainsAndItsNetNotBelowZero) {
    struct Case {
        int32_t price_2, basis_2, scratch, net;
    };
    const Case cases[] = {
        {0, 0, -500000, 0},                 // a loss of 5,000 beside 2,000 of other gains
        {1000000, 400000, 100000, 300000},  // a gain of 6,000 in the second row
    };
    ASSERT_GT(add_form(s, 8), 0);
    for (const Case& c : cases) {
        uint8_t* w = form(8);
        write_value(w, f8::sales_price(1), 100000);
        write_value(w, f8::cost_basis(1), 600000);
        write_value(w, f8::sales_price(2), c.price_2);
        write_value(w, f8::cost_basis(2), c.basis_2);
        write_value(w, f8::further_gain_1, 150000);
        write_value(w, f8::further_gain_2, 50000);
        recalc();
        w = form(8);
        EXPECT_EQ(read_value(w, f8::gain(1)), -500000);
        EXPECT_EQ(s.calc_links.run.disposition_total, c.scratch);
        EXPECT_EQ(read_value(w, f8::net_gain), c.net);
        EXPECT_EQ(get(f1::schedule_b_gains), c.net);
    }
}

TEST_F(Supporting, IncomeScheduleColumnsCountNegativeAmounts) {
    ASSERT_GT(add_form(s, 9), 0);
    uint8_t* w = form(9);
    const int32_t rows[2][4] = {{10000, -500, 0, 200}, {300, 0, -1000, 0}};
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 4; ++c) {
            write_value(w, f9::column(r, c), rows[r - 1][c - 1]);
        }
    }
    recalc();
    w = form(9);
    const int32_t totals[] = {10300, -500, -1000, 200};
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(read_value(w, f9::column_total(c)), totals[c - 1]) << c;
    }
    EXPECT_EQ(read_value(w, f9::net_total), 9000);
    EXPECT_EQ(get(f1::schedule_c_income), 9000);
    EXPECT_EQ(get(f1::total_income), 9000);
}

TEST_F(Supporting, PensionWorksheetLimits) {
    struct Case {
        char status;
        const char* sp_birth;
        const char* from;
        const char* to;
        int32_t tp_pension, sp_pension, exclusion, total;
    };
    const Case cases[] = {
        {'2', "01/01/50", "", "", 1200000, 300000, 1000000, 1500000},  // spouse of 44 not eligible
        {'2', "01/01/30", "", "", 600000, 600000, 1000000, 1200000},   // joint limit over both
        {'1', "", "01/01/94", "06/30/94", 500000, 0, 375000, 500000},  // 6 months: half of 7,500
        {'3', "", "", "", 600000, 0, 500000, 600000},
        {'5', "", "", "", 800000, 0, 750000, 800000},
    };
    for (const Case& c : cases) {
        test::ReturnSession fresh{1};
        Session& t = fresh.s;
        uint8_t* mm = t.forms.main_area.data();
        write_value(mm, f1::filing_status, c.status);
        write_value(mm, f1::tp_birth_date, "01/01/29");
        write_value(mm, f1::sp_birth_date, c.sp_birth);
        write_value(mm, f1::residency_from, c.from);
        write_value(mm, f1::residency_to, c.to);
        ASSERT_GT(add_form(t, 12), 0);
        swap_work_area(t, 12);
        write_value(t.forms.work_area.data(), f12::tp_pension, c.tp_pension);
        write_value(t.forms.work_area.data(), f12::sp_pension, c.sp_pension);
        recalc_all(t, 0);
        swap_work_area(t, 12);
        EXPECT_EQ(read_value(t.forms.work_area.data(), f12::exclusion), c.exclusion) << c.status << c.from;
        EXPECT_EQ(t.calc_links.kept.pension_total, c.total) << c.status << c.from;
        EXPECT_EQ(read_value(mm, f1::pensions), c.total);
        EXPECT_EQ(read_value(mm, f1::pension_exclusion), c.exclusion);
        EXPECT_EQ(read_value(mm, f1::taxable_pensions), c.total - c.exclusion);
    }
}

// Other income of $20,000 beside the earned income of the case.
TEST_F(Supporting, OtherRetirementWorksheetLimits) {
    struct Case {
        char status;
        const char* tp_birth;
        const char* sp_birth;
        int32_t wages, joint_limit, pension_limit, special, available, exclusion;
    };
    const Case cases[] = {
        {'1', "01/01/29", "", 0, 0, 750000, 300000, 1050000, 1050000},
        {'1', "01/01/29", "", 300001, 0, 0, 300000, 300000, 300000},  // earnings over $3,000
        {'1', "", "", 0, 0, 0, 0, 0, 0},                              // no age box
        {'2', "01/01/29", "01/01/50", 0, 400000, 1000000, 600000, 1600000, 400000},
        {'2', "01/01/29", "01/01/30", 0, 400000, 1000000, 600000, 1600000, 1600000},
    };
    for (const Case& c : cases) {
        test::ReturnSession fresh{1};
        Session& t = fresh.s;
        uint8_t* mm = t.forms.main_area.data();
        write_value(mm, f1::filing_status, c.status);
        write_value(mm, f1::tp_birth_date, c.tp_birth);
        write_value(mm, f1::sp_birth_date, c.sp_birth);
        write_value(mm, f1::wages, c.wages);
        write_value(mm, f1::amount(53), 2000000);
        ASSERT_GT(add_form(t, 11), 0);
        swap_work_area(t, 11);
        write_value(t.forms.work_area.data(), f11::answer, 'N');
        write_value(t.forms.work_area.data(), f11::joint_limit, c.joint_limit);
        recalc_all(t, 0);
        swap_work_area(t, 11);
        const uint8_t* w = t.forms.work_area.data();
        EXPECT_EQ(read_value(w, f11::income_total), c.wages);
        EXPECT_EQ(read_value(w, f11::pension_limit), c.pension_limit) << c.status << c.wages;
        EXPECT_EQ(read_value(w, f11::remaining_limit_2), c.pension_limit);
        EXPECT_EQ(read_value(w, f11::special_exclusion), c.special) << c.status << c.wages;
        EXPECT_EQ(read_value(w, f11::total_available), c.available) << c.status << c.wages;
        EXPECT_EQ(t.calc_links.kept.other_retirement_exclusion, c.exclusion) << c.status << c.wages;
        EXPECT_EQ(read_value(mm, f1::other_retirement_exclusion), c.exclusion);
        EXPECT_EQ(read_value(mm, f1::gross_income), std::max(0, c.wages + 2000000 - c.exclusion));
    }
}

// Single, $10,000 of wages: taxable $9,000, tax $171.00 (midpoint $9,025).
TEST_F(Supporting, BalanceDueFormCopiesOnceAndKeepsTheAddress) {
    set(f1::wages, 1000000);
    set(f1::withholding, 5000);
    set(f1::amount(86), 2000);
    ASSERT_GT(add_form(s, 6), 0);
    recalc();  // the main form is calculated before the mark asks for its values
    write_value(form(6), f6::refresh_mark, 'X');
    recalc();
    uint8_t* w = form(6);
    EXPECT_EQ(read_value(w, f6::tax_year), "1994");
    EXPECT_EQ(read_value(w, f6::refresh_mark), ' ');
    EXPECT_EQ(read_value(w, f6::resident_box), 'X');
    EXPECT_EQ(read_value(w, f6::tax), 17100);
    EXPECT_EQ(read_value(w, f6::withholding), 5000);
    EXPECT_EQ(read_value(w, f6::payments), 2000);
    EXPECT_EQ(read_value(w, f6::total_payments), 7000);
    EXPECT_EQ(read_value(w, f6::balance_due), 10100);
    EXPECT_EQ(read_value(w, f6::same_address), 'Y');
    EXPECT_EQ(read_value(w, f6::address_1), "SAME" + std::string(26, ' '));

    // Copied values are the preparer's once the mark is cleared.
    write_value(w, f6::tax, 20000);
    write_value(w, f6::same_address, 'N');
    recalc();
    w = form(6);
    EXPECT_EQ(read_value(w, f6::tax), 20000);
    EXPECT_EQ(read_value(w, f6::balance_due), 13000);
    EXPECT_EQ(read_value(w, f6::address_1), std::string(30, ' '));
}

}  // namespace
}  // namespace kestra
