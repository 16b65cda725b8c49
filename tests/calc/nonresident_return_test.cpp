// Worked nonresident returns: the column B share of the tax, exemptions
// prorated over the months outside the state, wage allocation by days, the
// separate-return clean-up, and the supporting forms they draw on.
#include <gtest/gtest.h>

#include "calc/recalc.h"
#include "forms/field_values.h"
#include "return_fixture.h"

namespace kestra {
namespace {

using Nonresident = test::WorkedReturn<2>;

TEST_F(Nonresident, TaxIsTheColumnBShareOfTheFullTax) {
    set(f2::amount(85), 4000000);
    set(f2::amount(86), 1000000);
    recalc_all(s, 0);
    EXPECT_EQ(get(f2::nr_gross_a), 4000000);
    EXPECT_EQ(get(f2::nr_gross_b), 1000000);
    EXPECT_EQ(get(f2::total_exemptions), 100000);  // no months in the state: whole
    EXPECT_EQ(get(f2::taxable_income), 3900000);
    EXPECT_EQ(get(f2::nr_full_tax), 92700);
    EXPECT_EQ(get(f2::nr_percentage), 2500);
    EXPECT_EQ(get(f2::total_tax), 23175);

    // Three months in the state leave nine months of exemptions.
    set(f2::residency_from, "01/01/94");
    set(f2::residency_to, "03/31/94");
    recalc_all(s, 0);
    EXPECT_EQ(get(f2::residency_months), 3);
    EXPECT_EQ(get(f2::total_exemptions), 75000);

    // A larger column B is not capped.
    set(f2::amount(86), 8000000);
    recalc_all(s, 0);
    EXPECT_EQ(get(f2::nr_percentage), 20000);
    EXPECT_EQ(get(f2::total_tax), 2 * get(f2::nr_full_tax));
}

// A nonresident owes no tax when the gross income from everywhere, as a
// resident would report it, is at or below the minimum of the filing
// status: the same boundaries as a full-year resident's.
TEST_F(Nonresident, NoTaxAtOrBelowTheMinimumOfTheGrossIncomeFromEverywhere) {
    struct Case {
        char status;
        int32_t column_a;
        int32_t column_b;
        int32_t full_tax;
    };
    const Case cases[] = {
        {'1', 700000, 700000, 0},      {'1', 750000, 750000, 0},     {'1', 750001, 750001, 12400},
        {'2', 750000, 750000, 0},      {'2', 750001, 750001, 10500}, {'5', 750000, 750000, 0},
        {'3', 375000, 375000, 0},      {'3', 375001, 375001, 5300},  {'3', 750000, 750000, 12400},
        {'1', 750000, 100000, 0},       // a small New Jersey share does not matter
        {'1', 2000000, 700000, 36100},  // nor a column B below the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.status) + " " + std::to_string(c.column_a));
        set(f2::filing_status, c.status);
        set(f2::amount(85), c.column_a);
        set(f2::amount(86), c.column_b);
        recalc_all(s, 0);
        EXPECT_EQ(get(f2::nr_gross_a), c.column_a);
        EXPECT_EQ(get(f2::nr_full_tax), c.full_tax);
        if (c.full_tax == 0) {
            EXPECT_EQ(get(f2::total_tax), 0);
        }
    }
}

TEST_F(Nonresident, WagesAllocatedByDaysWorkedInTheState) {
    set(f2::nr_wages_to_allocate, 2560000);
    set(f2::nr_days_total, int16_t{400});
    set(f2::nr_days_off, int16_t{110});
    set(f2::nr_days_outside, int16_t{56});
    recalc_all(s, 0);
    EXPECT_EQ(get(f2::nr_days_total), 366);
    EXPECT_EQ(get(f2::nr_days_worked), 256);
    EXPECT_EQ(get(f2::nr_days_inside), 200);
    EXPECT_EQ(get(f2::amount(86)), 2000000);
    EXPECT_EQ(get(f2::nr_total_b), 2000000);

    set(f2::nr_wages_to_allocate, 0);
    set(f2::amount(86), 123400);
    recalc_all(s, 0);
    EXPECT_EQ(get(f2::amount(86)), 123400);
    EXPECT_EQ(get(f2::nr_days_total), 0);
    EXPECT_EQ(get(f2::nr_wages_allocated), 0);
}

TEST_F(Nonresident, SeparateReturnMovesTheSpouseAside) {
    set(f2::filing_status, '3');
    set(f2::text(8), "MARGARET ANN BLACKWE");
    set(f2::sp_ssn, "123-45-6789");
    set(f2::sp_birth_date, "01/01/40");
    recalc_all(s, 0);
    EXPECT_EQ(get(f2::text(23)), "MARGARET ANN BL");
    EXPECT_EQ(get(f2::text(8)), std::string(20, ' '));
    EXPECT_EQ(get(f2::separate_spouse_ssn), "123-45-6789");
    EXPECT_EQ(get(f2::sp_ssn), std::string(11, ' '));
    EXPECT_EQ(get(f2::sp_birth_date), std::string(8, ' '));
}

TEST_F(Nonresident, ScheduleLinesFlowIntoColumnB) {
    ASSERT_GT(add_form(s, 8), 0);
    uint8_t* b = form(8);
    write_value(b, f8::sales_price(1), 100000);
    write_value(b, f8::cost_basis(1), 600000);
    write_value(b, f8::further_gain_1, 200000);
    write_value(b, f8::further_gain_2, 50000);
    ASSERT_GT(add_form(s, 9), 0);
    uint8_t* c = form(9);
    write_value(c, f9::column(1, 1), 30000);
    write_value(c, f9::column(2, 3), -10000);
    recalc_all(s, 0);
    EXPECT_EQ(read_value(form(8), f8::gain(1)), -500000);
    EXPECT_EQ(read_value(form(8), f8::net_gain), 0);
    EXPECT_EQ(s.calc_links.run.disposition_total, -500000);
    EXPECT_EQ(get(f2::nr_sched_b_sum), -500000);
    EXPECT_EQ(get(f2::nr_sched_b_item_1), 200000);
    EXPECT_EQ(get(f2::nr_sched_b_net), 0);
    EXPECT_EQ(read_value(form(9), f9::column_total(3)), -10000);
    EXPECT_EQ(get(f2::nr_sched_c_total), 20000);
    EXPECT_EQ(get(f2::amount(96)), 20000);
    EXPECT_EQ(get(f2::nr_total_b), 20000);
}

}  // namespace
}  // namespace kestra
