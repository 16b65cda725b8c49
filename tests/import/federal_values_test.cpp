// Wage statements, withholding and labels, and the pension split between
// taxpayer and spouse with the seeds of the pension exclusion worksheet.
#include <gtest/gtest.h>

#include "import_fixture.h"

namespace kestra {
namespace {

using Resident = test::FederalImport<1>;

// A taxpayer's statement in NJ with a second state, and a spouse's
// statutory statement.
constexpr const char* TWO_STATEMENTS = R"(1 23 B 2
1 101 $ 500.00

43 0 B 1
43 21 $ 1000.00
43 42 A NJ
43 44 $ 30000.00
43 45 $ 600.00
43 46 A NY
43 48 $ 5000.00
43 49 $ 100.00

43 0 B 2
43 1 A SCHED c, LINE 1 (statutory employee)
43 42 A xx
43 44 $ 7000.00
43 45 $ 200.00
)";

TEST_F(Resident, WagesByStateAndResidence) {
    const struct {
        const char* from;
        const char* to;
        int32_t wages;
    } cases[] = {
        // A full-year resident: both states' wages, the extra wages and 1/101.
        {"", "", 3650000},
        // A part-year resident: only the in-state wages.
        {"07/01/94", "12/31/94", 3000000},
    };
    for (const auto& c : cases) {
        set(f1::residency_from, c.from);
        set(f1::residency_to, c.to);
        recalc();
        ASSERT_EQ(import(TWO_STATEMENTS), 1);
        EXPECT_EQ(get(f1::wages), c.wages) << c.from;
        // Only state 1 withholding of the in-state code, the statutory
        // statement's withholding included.
        EXPECT_EQ(get(f1::withholding), 80000) << c.from;
    }
}

TEST_F(Resident, EveryWageStatementCounts) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "43 0 B 1\n43 42 A NJ\n43 44 $ 1000.00\n43 45 $ 10.00\n\n";
    ASSERT_EQ(import(text), 1);
    EXPECT_EQ(get(f1::wages), 3000000);
    EXPECT_EQ(get(f1::withholding), 30000);
}

TEST_F(Resident, OwnersOtherThanTaxpayerAndSpouseReachNeither) {
    ASSERT_EQ(import("43 0 B 3\n43 42 A NJ\n43 44 $ 1000.00\n43 45 $ 10.00\n"), 1);
    EXPECT_EQ(get(f1::wages), 0);
    EXPECT_EQ(get(f1::withholding), 0);
}

// Taxpayer pension statements: 1,000 under mark 17 and 500 without, with
// federal lines of 1/124 and 1/126; the taxpayer is 62.
std::string pensions(const std::string& line_124, const std::string& more = "") {
    return "1 5 A 01/01/30\n1 23 B 2\n1 102 $ 300.00\n1 124 $ " + line_124 +
           "\n1 126 $ 500.00\n\n"
           "44 0 B 1\n44 10 $ 1000.00\n44 17 B X\n\n"
           "44 0 B 1\n44 10 $ 500.00\n\n" +
           more;
}

TEST_F(Resident, PensionSeedsFollowTheStatementsUnlessTheFederalLinesDiffer) {
    const struct {
        const char* what;
        std::string text;
        int32_t tp_seed;
        int32_t sp_seed;
    } cases[] = {
        {"statements add up", pensions("1000.00"), 180000, 0},
        {"line 124 differs", pensions("1200.00"), 200000, 0},
        {"mark 31 adds nothing", pensions("1000.00", "44 0 B 1\n44 10 $ 999.00\n44 31 B X\n"), 180000, 0},
        {"a spouse's dual-marked statement moves to the spouse",
         pensions("1000.00", "44 0 B 2\n44 10 $ 300.00\n44 22 B X\n44 23 B X\n"), 150000, 30000},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(import(c.text), 1) << c.what;
        ASSERT_EQ(count(12), 1) << c.what;
        EXPECT_EQ(value(12, 1, f12::tp_pension), c.tp_seed) << c.what;
        EXPECT_EQ(value(12, 1, f12::sp_pension), c.sp_seed) << c.what;
        EXPECT_EQ(get(f1::pensions), c.tp_seed + c.sp_seed) << c.what;
    }
}

TEST_F(Resident, MarkedDistributionsLeaveThePensionLine) {
    // Mark 27 takes the statement out of line 56 and out of the seed.
    ASSERT_EQ(import("1 124 $ 800.00\n\n44 0 B 1\n44 10 $ 800.00\n44 27 B X\n"), 1);
    EXPECT_EQ(get(f1::pensions), 0);
    EXPECT_EQ(count(12), 0);
}

TEST_F(Resident, FormThirtyFourCountsAsMarked) {
    ASSERT_EQ(import("1 5 A 01/01/30\n1 124 $ 400.00\n\n34 0 B 1\n34 14 $ 400.00\n"), 1);
    ASSERT_EQ(count(12), 1);
    EXPECT_EQ(value(12, 1, f12::tp_pension), 40000);
}

TEST_F(Resident, NoPensionWorksheetWithoutAnAgeFlag) {
    ASSERT_EQ(import("1 5 A 01/01/60\n1 124 $ 400.00\n"), 1);
    EXPECT_EQ(count(12), 0);
    EXPECT_EQ(get(f1::pensions), 40000);
}

}  // namespace
}  // namespace kestra
