// Worked resident returns: the tax at bracket edges and the minimum-income
// rule, exemptions, pensions and their worksheets, the medical deduction,
// payments, the estimated tax worksheet and the homestead section.
#include <gtest/gtest.h>

#include "calc/recalc.h"
#include "forms/field_values.h"
#include "forms/form_deletion.h"
#include "return_fixture.h"

namespace kestra {
namespace {

using Resident = test::WorkedReturn<1>;

TEST_F(Resident, WagesOnlyAtBracketEdges) {
    // One exemption ($1,000) single, two joint.
    struct Case {
        char status;
        int32_t wages;
        int32_t taxable;
        int32_t tax;
    };
    const Case cases[] = {
        {'1', 2100000, 2000000, 38000},    {'1', 2100001, 2000001, 38100},
        {'1', 3600000, 3500000, 73700},    {'1', 7600001, 7500001, 313700},
        {'1', 10100000, 10000000, 479900}, {'1', 10100001, 10000001, 479750},
        {'2', 5200000, 5000000, 109300},   {'2', 5200001, 5000001, 109300},
        {'2', 8200000, 8000000, 223400},   {'2', 15200000, 15000000, 655500},
        {'4', 7100001, 7000001, 175900},
    };
    for (const Case& c : cases) {
        set(f1::filing_status, c.status);
        set(f1::wages, c.wages);
        recalc();
        EXPECT_EQ(get(f1::taxable_income), c.taxable) << c.status << " " << c.wages;
        EXPECT_EQ(get(f1::tax), c.tax) << c.status << " " << c.wages;
        EXPECT_EQ(get(f1::total_tax), c.tax);
        EXPECT_EQ(get(f1::balance_due), c.tax);
    }
}

// A full-year resident owes nothing at or below the 1994 minimum income.
// Lines whose sum is beyond what an amount holds: the totals stay at the
// largest amount and the tax is that of the largest income, never of a
// negative one.
TEST_F(Resident, TotalsBeyondTheLargestAmountStayThere) {
    set(f1::wages, 2000000000);
    set(f1::amount(51), 2000000000);
    recalc();
    EXPECT_EQ(get(f1::total_income), INT32_MAX);
    EXPECT_GT(get(f1::gross_income), 2000000000);
    EXPECT_GT(get(f1::tax), 100000000);
    set(f1::amount(86), 2000000000);
    set(f1::amount(87), 2000000000);
    recalc();
    EXPECT_EQ(get(f1::payments_subtotal), INT32_MAX);
    EXPECT_EQ(get(f1::total_payments), INT32_MAX);
    EXPECT_GT(get(f1::overpayment), 0);
}

TEST_F(Resident, MinimumIncomeOfNineteenNinetyFour) {
    struct Case {
        char status;
        int32_t wages;
        int32_t tax;
    };
    const Case cases[] = {
        {'1', 750000, 0}, {'1', 750001, 12400}, {'2', 750000, 0},    {'2', 750001, 10500},
        {'5', 750000, 0}, {'3', 375000, 0},     {'3', 375001, 5300}, {'3', 750000, 12400},
    };
    for (const Case& c : cases) {
        set(f1::filing_status, c.status);
        set(f1::wages, c.wages);
        recalc();
        EXPECT_EQ(get(f1::gross_income), c.wages);
        EXPECT_EQ(get(f1::tax), c.tax) << c.status << " " << c.wages;
    }
}

TEST_F(Resident, PartYearResidentProratesExemptionsAndHasNoMinimum) {
    set(f1::residency_from, "01/01/94");
    set(f1::residency_to, "06/30/94");
    set(f1::extra_exemptions, int16_t{1});
    set(f1::wages, 250000);
    recalc();
    EXPECT_EQ(get(f1::residency_months), 6);
    EXPECT_EQ(get(f1::total_exemptions), 100000);  // 2 x $1,000 x 6/12
    EXPECT_EQ(get(f1::taxable_income), 150000);
    EXPECT_EQ(get(f1::tax), 2900);  // $1,525 x 1.9% = $28.975, in whole dollars

    set(f1::residency_from, "07/01/94");
    set(f1::residency_to, "        ");
    recalc();
    EXPECT_EQ(get(f1::residency_to), "12/31/94");
    EXPECT_EQ(get(f1::residency_months), 6);
}

TEST_F(Resident, ExemptionsByAgeBlindnessAndDependents) {
    set(f1::filing_status, '2');
    set(f1::tp_birth_date, "05/12/29");
    set(f1::sp_birth_date, "01/01/40");
    set(f1::sp_blind_box, 'X');
    set(f1::dependent_children, int16_t{2});
    set(f1::other_dependents, int16_t{1});
    set(f1::extra_exemptions, int16_t{1});
    recalc();
    EXPECT_EQ(get(f1::tp_age_box), 'X');
    EXPECT_EQ(get(f1::sp_age_box), ' ');
    EXPECT_EQ(get(f1::regular_exemptions), 2);
    EXPECT_EQ(get(f1::age_exemptions), 1);
    EXPECT_EQ(get(f1::blind_exemptions), 1);
    EXPECT_EQ(get(f1::sp_exemption_box), 'X');
    EXPECT_EQ(get(f1::sp_blind_exemption_box), 'X');
    EXPECT_EQ(get(f1::exemptions_1000), 5);
    EXPECT_EQ(get(f1::exemptions_1500), 3);
    EXPECT_EQ(get(f1::total_exemptions), 950000);
    EXPECT_EQ(s.calc_links.run.tp_age_flag, 1);
    EXPECT_EQ(s.calc_links.run.sp_blind_flag, 1);

    // Another status clears the spouse's boxes; 62 is reached on December 31.
    set(f1::filing_status, '1');
    set(f1::sp_age_box, 'X');
    set(f1::tp_birth_date, "12/31/32");
    recalc();
    EXPECT_EQ(get(f1::sp_age_box), ' ');
    EXPECT_EQ(get(f1::sp_blind_box), ' ');
    EXPECT_EQ(get(f1::tp_age_box), 'X');
    EXPECT_EQ(s.calc_links.run.sp_age_flag, 0);
    set(f1::tp_birth_date, "01/01/33");
    recalc();
    EXPECT_EQ(get(f1::tp_age_box), ' ');
}

// The age box is for 62 or older (pensions, other retirement income); the
// $1,000 age exemption only for 65 or over at the end of 1994.
TEST_F(Resident, AgeExemptionAtSixtyFiveAndPensionsFromSixtyTwo) {
    struct Case {
        char status;
        const char* tp_birth;
        char tp_box_entered;
        const char* sp_birth;
        char tp_box, tp_exemption, sp_box, sp_exemption;
        int16_t age_exemptions, exemptions_1000;
        int32_t pension_exclusion;
    };
    const Case cases[] = {
        {'1', "12/31/29", ' ', "", 'X', 'X', ' ', ' ', 1, 2, 500000},
        {'1', "01/01/30", ' ', "", 'X', ' ', ' ', ' ', 0, 1, 500000},  // 64
        {'1', "12/31/32", ' ', "", 'X', ' ', ' ', ' ', 0, 1, 500000},  // 62
        {'1', "01/01/33", ' ', "", ' ', ' ', ' ', ' ', 0, 1, 0},       // 61
        {'1', "", 'X', "", 'X', 'X', ' ', ' ', 1, 2, 500000},          // no date: the box decides
        {'2', "01/01/20", ' ', "06/15/31", 'X', 'X', 'X', ' ', 1, 3, 500000},
        {'2', "01/01/40", ' ', "06/15/29", ' ', ' ', 'X', 'X', 1, 3, 0},  // only the taxpayer's pension
    };
    for (const Case& c : cases) {
        test::ReturnSession fresh{1};
        Session& t = fresh.s;
        uint8_t* mm = t.forms.main_area.data();
        write_value(mm, f1::filing_status, c.status);
        write_value(mm, f1::tp_birth_date, c.tp_birth);
        write_value(mm, f1::tp_age_box, c.tp_box_entered);
        write_value(mm, f1::sp_birth_date, c.sp_birth);
        write_value(mm, f1::pensions, 500000);
        write_value(mm, f1::amount(51), 2000000);
        recalc_all(t, 0);
        const std::string label = std::string(1, c.status) + " " + c.tp_birth + " " + c.sp_birth;
        EXPECT_EQ(read_value(mm, f1::tp_age_box), c.tp_box) << label;
        EXPECT_EQ(read_value(mm, f1::tp_age_exemption_box), c.tp_exemption) << label;
        EXPECT_EQ(read_value(mm, f1::sp_age_box), c.sp_box) << label;
        EXPECT_EQ(read_value(mm, f1::sp_age_exemption_box), c.sp_exemption) << label;
        EXPECT_EQ(read_value(mm, f1::age_exemptions), c.age_exemptions) << label;
        EXPECT_EQ(read_value(mm, f1::exemptions_1000), c.exemptions_1000) << label;
        EXPECT_EQ(read_value(mm, f1::total_exemptions), c.exemptions_1000 * 100000) << label;
        EXPECT_EQ(read_value(mm, f1::pension_exclusion), c.pension_exclusion) << label;
    }
}

TEST_F(Resident, PensionCreatesItsWorksheetAndTheOtherRetirementExclusionFollows) {
    set(f1::pensions, 500000);
    set(f1::amount(51), 2000000);
    recalc();
    EXPECT_EQ(s.forms.entry(12).instance_count, 0);  // no age or blindness box
    EXPECT_EQ(get(f1::pension_exclusion), 0);

    set(f1::tp_birth_date, "05/12/29");
    recalc();
    ASSERT_EQ(s.forms.entry(12).instance_count, 1);
    EXPECT_EQ(read_value(form(12), f12::tp_pension), 500000);
    EXPECT_EQ(get(f1::pension_exclusion), 500000);
    EXPECT_EQ(get(f1::taxable_pensions), 0);
    // Earned income nil: the worksheet for other retirement income appears
    // and allows the unused $2,500 of the pension exclusion.
    ASSERT_EQ(s.forms.entry(11).instance_count, 1);
    recalc();
    EXPECT_EQ(get(f1::other_retirement_exclusion), 250000);
    EXPECT_EQ(get(f1::gross_income), 1750000);
    EXPECT_EQ(get(f1::total_exemptions), 200000);
    EXPECT_EQ(get(f1::tax), 29500);

    // Above the $7,500 limit only the limit is excluded.
    write_value(form(12), f12::tp_pension, 900000);
    recalc();
    EXPECT_EQ(get(f1::pensions), 900000);
    EXPECT_EQ(get(f1::pension_exclusion), 750000);
    EXPECT_EQ(get(f1::taxable_pensions), 150000);

    // A part-year resident loses the other retirement worksheet.
    set(f1::residency_from, "01/01/94");
    set(f1::residency_to, "06/30/94");
    recalc();
    EXPECT_EQ(s.forms.entry(11).instance_count, 0);
    EXPECT_EQ(get(f1::other_retirement_exclusion), 0);
    EXPECT_EQ(get(f1::pension_exclusion), 375000);  // the limit prorated over 6 months
}

// Blank residence dates are a full year; typed dates count the months they
// cover, and a stay shorter than half a month is a part year of 0 months:
// no exemptions, no pension exclusion, the tax on the schedule without the
// minimum income.
TEST_F(Resident, TypedResidenceDatesCountTheirMonthsDownToNone) {
    struct Case {
        const char* from;
        const char* to;
        int16_t months;
        int32_t exemptions, pension_exclusion, tax;
    };
    const Case cases[] = {
        {"", "", 12, 200000, 100000, 0},
        {"01/01/94", "12/31/94", 12, 200000, 100000, 0},
        {"01/01/94", "06/30/94", 6, 100000, 100000, 11400},
        {"12/17/94", "12/31/94", 1, 16666, 62500, 13700},
        {"12/20/94", "12/31/94", 0, 0, 0, 15200},
        {"12/31/94", "12/31/94", 0, 0, 0, 15200},
        {"12/20/94", "", 0, 0, 0, 15200},  // the year's last day filled in
    };
    for (const Case& c : cases) {
        test::ReturnSession fresh{1};
        Session& t = fresh.s;
        uint8_t* mm = t.forms.main_area.data();
        write_value(mm, f1::tp_birth_date, "05/12/29");
        write_value(mm, f1::wages, 700000);
        write_value(mm, f1::pensions, 100000);
        write_value(mm, f1::residency_from, c.from);
        write_value(mm, f1::residency_to, c.to);
        recalc_all(t, 0);
        const std::string label = std::string(c.from) + "-" + c.to;
        EXPECT_EQ(read_value(mm, f1::residency_months), c.months) << label;
        EXPECT_EQ(read_value(mm, f1::total_exemptions), c.exemptions) << label;
        EXPECT_EQ(read_value(mm, f1::pension_exclusion), c.pension_exclusion) << label;
        EXPECT_EQ(read_value(mm, f1::tax), c.tax) << label;
    }
}

TEST_F(Resident, MedicalDeductionAboveTwoPercent) {
    set(f1::wages, 1000000);
    set(f1::medical_expenses, 1);
    recalc();
    EXPECT_EQ(get(f1::medical_threshold), 20000);
    EXPECT_EQ(get(f1::medical_deduction), 0);
    set(f1::medical_expenses, 50000);
    recalc();
    EXPECT_EQ(get(f1::medical_deduction), 30000);
    EXPECT_EQ(get(f1::total_deductions), 130000);
    set(f1::medical_expenses, 0);
    recalc();
    EXPECT_EQ(get(f1::medical_threshold), 0);
}

TEST_F(Resident, OverpaymentIsAllocatedInOrder) {
    set(f1::withholding, 10000);
    set(f1::credit_forward, 6000);
    set(f1::contribution_1, 5000);
    set(f1::contribution_2, 1000);
    recalc();
    EXPECT_EQ(get(f1::overpayment), 10000);
    EXPECT_EQ(get(f1::credit_forward), 6000);
    EXPECT_EQ(get(f1::contribution_1), 4000);
    EXPECT_EQ(get(f1::contribution_2), 0);
    EXPECT_EQ(get(f1::overpayment_applied), 10000);
    EXPECT_EQ(get(f1::refund), 0);
    EXPECT_EQ(get(f1::balance_due), 0);
}

TEST_F(Resident, BalanceDueAddsContributionsAndTheAddition) {
    set(f1::added_tax, 50000);
    set(f1::amount(86), 40000);
    set(f1::contribution_1, 500);
    set(f1::balance_due_addition, 250);
    set(f1::credit_forward, 700);
    recalc();
    EXPECT_EQ(get(f1::total_tax), 50000);
    EXPECT_EQ(get(f1::total_payments), 40000);
    EXPECT_EQ(get(f1::balance_due), 10750);
    EXPECT_EQ(get(f1::credit_forward), 0);
    EXPECT_EQ(get(f1::overpayment), 0);
    // The contributions line shows what the balance due holds for the funds.
    EXPECT_EQ(get(f1::overpayment_applied), 500);
    EXPECT_EQ(get(f1::refund), 0);
}

TEST_F(Resident, ExcessContributionsOfBothPersons) {
    ASSERT_GT(add_form(s, 5), 0);
    uint8_t* w = form(5);
    write_value(w, f5::person_code, '1');
    write_value(w, f5::unemployment(1), 6000);
    write_value(w, f5::unemployment(2), 6000);
    write_value(w, f5::disability(1), 12000);
    recalc();
    EXPECT_EQ(read_value(form(5), f5::disability(1)), 8600);
    EXPECT_EQ(read_value(form(5), f5::excess_unemployment), 1250);
    EXPECT_EQ(read_value(form(5), f5::excess_disability), 0);
    EXPECT_EQ(get(f1::excess_ui_credit), 1250);
    EXPECT_EQ(get(f1::total_payments), 1250);
    EXPECT_EQ(s.calc_links.kept.contributions_person[0], '1');
}

TEST_F(Resident, EstimatedTaxInstallmentsTakeTheCreditForward) {
    set(f1::withholding, 3000);
    set(f1::credit_forward, 3000);
    ASSERT_GT(add_form(s, 4), 0);
    write_value(form(4), f4::income, 1176470);  // 1995 tax $200.18, $200 in whole dollars
    recalc();
    uint8_t* w = form(4);
    EXPECT_EQ(read_value(w, f4::tax), 20000);
    EXPECT_EQ(read_value(w, f4::overpayment_credited), 3000);
    EXPECT_EQ(read_value(w, f4::balance), 17000);
    const int32_t applied[] = {3000, 0, 0, 0};
    const int32_t due[] = {2000, 5000, 5000, 5000};
    for (int q = 1; q <= 4; ++q) {
        EXPECT_EQ(read_value(w, f4::installment_amount(q)), 5000) << q;
        EXPECT_EQ(read_value(w, f4::installment_applied(q)), applied[q - 1]) << q;
        EXPECT_EQ(read_value(w, f4::installment_due(q)), due[q - 1]) << q;
    }
    write_value(w, f4::preparer_amount, 7001);  // 9,999 left after the credit
    recalc();
    w = form(4);
    for (int q = 1; q <= 4; ++q) {
        EXPECT_EQ(read_value(w, f4::installment_amount(q)), 0);
    }
}

TEST_F(Resident, HomesteadSectionAndItsWorksheet) {
    ASSERT_GT(add_form(s, 10), 0);
    uint8_t* w = form(10);
    write_value(w, f10::homeowner_days(1), int16_t{400});
    write_value(w, f10::ownership_percent(1), 100);
    write_value(w, f10::share_percent(1), 50);
    write_value(w, f10::property_taxes(1), 400000);
    write_value(w, f10::tenant_days(1), int16_t{200});
    write_value(w, f10::rent(1), 600000);
    set(f1::wages, 2000000);
    set(f1::rebate_other_income, 10000);
    set(f1::rebate_question_1, 'Y');
    recalc();
    EXPECT_EQ(get(f1::rebate_eligible), 'Y');
    EXPECT_EQ(get(f1::rebate_question_1), 'Y');
    EXPECT_EQ(get(f1::rebate_question_2), 'N');
    EXPECT_EQ(get(f1::rebate_gross_income), 2000000);
    EXPECT_EQ(get(f1::rebate_total_income), 2010000);
    EXPECT_EQ(get(f1::rebate_other_income_box), 'X');
    EXPECT_EQ(get(f1::homeowner_days), 365);
    EXPECT_EQ(get(f1::homeowner_taxes), 400000);
    EXPECT_EQ(get(f1::homeowner_tax_share), 200000);
    EXPECT_EQ(get(f1::tenant_days), 200);
    EXPECT_EQ(get(f1::tenant_rent_share), 600000);
    EXPECT_EQ(read_value(form(10), f10::tenants(1)), 1);

    // Above $100,000 of gross income there is no rebate and no worksheet.
    set(f1::wages, 10000001);
    recalc();
    EXPECT_EQ(get(f1::rebate_eligible), 'N');
    EXPECT_EQ(get(f1::rebate_question_1), ' ');
    EXPECT_EQ(get(f1::homeowner_tax_share), 0);
    EXPECT_EQ(get(f1::rebate_other_income), 0);
    EXPECT_EQ(s.forms.entry(10).instance_count, 0);
    EXPECT_EQ(s.forms.instances.highest, 0);
}

TEST_F(Resident, TheFormOnScreenIsNeverDeleted) {
    const int worksheet = add_form(s, 10);
    ASSERT_GT(worksheet, 0);
    set(f1::rebate_eligible, 'N');
    recalc_all(s, worksheet);
    EXPECT_EQ(s.forms.entry(10).instance_count, 1);
    recalc_all(s, 0);
    EXPECT_EQ(s.forms.entry(10).instance_count, 0);
}

}  // namespace
}  // namespace kestra
