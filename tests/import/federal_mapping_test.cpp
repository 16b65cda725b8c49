// The main mapping tables on the two main forms: every matching entry
// applied, amounts added and rounded, texts cut to their fields, special
// codes, the homeowner share for an in-state address, and a second import
// of the same file giving the same return.
#include <gtest/gtest.h>

#include "import_fixture.h"

namespace kestra {
namespace {

using Resident = test::FederalImport<1>;
using Nonresident = test::FederalImport<2>;

constexpr const char* IDENTIFICATION = R"(name SMITH, JOHN & MARY
1 0 A JOHN
1 1 A SMITH
1 2 A 123-45-6789
1 11 A 987-65-4321
1 18 A 12 MAIN STREET
1 20 A NJ
1 23 B 2
1 80 I 2
1 81 I 1
1 82 I 1
1 107 $ 100.00
1 110 $ 50.25
1 124 $ 1000.00
1 126 $ 500.00
1 136 $ 1000.00
1 150 $ 75.00

3 0 $ 250.00

65 0 $ 700.00
65 6 $ 100.00

85 0 Y N
85 3 A KESTRA TAX SERVICE
end
)";

TEST_F(Resident, IdentificationStatusDependantsAndIncomeLines) {
    ASSERT_EQ(import(IDENTIFICATION), 1);
    EXPECT_EQ(s.shell.client_name, "SMITH, JOHN & MARY       ");
    EXPECT_EQ(get(f1::text(0)), "JOHN                ");
    EXPECT_EQ(get(f1::tp_ssn), "123-45-6789");
    EXPECT_EQ(get(f1::sp_ssn), "987-65-4321");
    EXPECT_EQ(get(f1::street_address), "12 MAIN STREET                     ");
    EXPECT_EQ(get(f1::filing_status), '2');
    EXPECT_EQ(get(f1::dependent_children), 3);  // 1/80 and 1/81 added
    EXPECT_EQ(get(f1::other_dependents), 1);
    EXPECT_EQ(get(f1::amount(51)), 15025);
    EXPECT_EQ(get(f1::pensions), 150000);  // 1/124 and 1/126 added
    EXPECT_EQ(get(f1::medical_expenses), 25000);
    EXPECT_EQ(get(f1::other_deduction), 7500);
    // 65/0 reaches line 62 and an import value; 65/6 line 59 and another:
    // line 64 is what 1/136 holds beyond them.
    EXPECT_EQ(get(f1::amount(62)), 70000);
    EXPECT_EQ(get(f1::amount(59)), 10000);
    EXPECT_EQ(get(f1::amount(64)), 20000);
    EXPECT_EQ(get(f1::text(133)), "KESTRA TAX SERVICE            ");
    EXPECT_FALSE(s.forms.saved);
}

TEST_F(Resident, AmountsRoundToWholeDollarsButSpecialValuesDoNot) {
    s.options.flags[0] = 'Y';
    ASSERT_EQ(import("1 107 $ 123.45\n\n43 0 B 1\n43 21 $ 123.45\n"), 1);
    EXPECT_EQ(get(f1::amount(51)), 12300);
    EXPECT_EQ(get(f1::wages), 12345);  // special "P", a full-year resident
}

TEST_F(Resident, TextsAreCutToTheirFields) {
    ASSERT_EQ(import("1 2 A 123-45-6789-000\n1 0 A " + std::string(40, 'N') + "\n"), 1);
    EXPECT_EQ(get(f1::tp_ssn), "123-45-6789");
    EXPECT_EQ(get(f1::text(0)), std::string(20, 'N'));
    EXPECT_EQ(s.forms.main_area[f1::text(0).offset + 20], 0);
    EXPECT_EQ(get(f1::text(1)), std::string(20, ' '));
}

TEST_F(Resident, HomeownerShareOnlyForAnInStateAddress) {
    const struct {
        const char* state;
        bool filled;
    } cases[] = {{"NJ", true}, {"nj", true}, {"xX", true}, {"NY", false}, {"", false}};
    for (const auto& c : cases) {
        set(f1::homeowner_tax_share, 0);
        set(f1::rebate_eligible, 'N');
        set(f1::character(114), ' ');
        ASSERT_EQ(import(std::string("1 20 A ") + c.state + "\n\n3 12 $ 1234.56\n"), 1) << c.state;
        EXPECT_EQ(get(f1::homeowner_tax_share), c.filled ? 123456 : 0) << c.state;
        EXPECT_EQ(get(f1::character(114)), c.filled ? 'X' : ' ') << c.state;
        EXPECT_EQ(get(f1::rebate_eligible), c.filled ? 'Y' : 'N') << c.state;
    }
}

TEST_F(Resident, ASecondImportGivesTheSameReturnAndUnmappedFieldsKeepTheirValues) {
    set(f1::county_code, "0101");
    set(f1::text(0), "TYPED");
    set(f1::amount(63), 99900);
    ASSERT_EQ(import(IDENTIFICATION), 1);
    const test::ReturnState first = test::state_of(s);
    ASSERT_EQ(import(IDENTIFICATION), 1);
    EXPECT_TRUE(test::state_of(s) == first);
    EXPECT_EQ(get(f1::county_code), "0101");
    EXPECT_EQ(get(f1::text(0)), "JOHN                ");
    EXPECT_EQ(get(f1::amount(63)), 0);  // mapped from 1/113, which the file lacks
}

TEST_F(Resident, LinesFiftyOneToFiftyFourFromTheSupportingForms) {
    ASSERT_EQ(import(R"(1 107 $ 300.00
1 111 $ 100.00
1 116 $ 90.00

6 48 $ 25.00

70 9 $ 400.00

71 5 $ 30.00
71 12 $ 50.00

71 5 $ 50.00
71 12 $ 10.00
)"),
              1);
    EXPECT_EQ(get(f1::amount(51)), 0);  // 300 less the F total of 400
    EXPECT_EQ(get(f1::amount(52)), 40000);
    EXPECT_EQ(get(f1::amount(53)), 12000);  // 100 less the shortfall 20, plus the excess 40
    EXPECT_EQ(get(f1::amount(54)), 6500);   // 90 less special "M" 25
}

TEST_F(Resident, MarriedFilingSeparatelyMovesTheSpouseNumberAndAgesComeFromTheBirthDates) {
    ASSERT_EQ(import("1 23 B 3\n1 11 A 987-65-4321\n1 5 A 01/01/30\n1 14 A 06/30/60\n"), 1);
    EXPECT_EQ(get(f1::separate_spouse_ssn), "987-65-4321");
    EXPECT_EQ(get(f1::sp_ssn), std::string(11, ' '));
    EXPECT_EQ(get(f1::tp_age_box), 'X');
    EXPECT_EQ(get(f1::sp_age_box), ' ');
    EXPECT_EQ(s.calc_links.run.tp_age_flag, 1);
}

TEST_F(Resident, FederalAgeAndBlindnessBoxes) {
    ASSERT_EQ(import("1 23 B 2\n1 5 A 01/01/60\n1 159 B X\n1 160 B X\n"), 1);
    EXPECT_EQ(get(f1::tp_age_box), ' ');
    EXPECT_EQ(get(f1::tp_blind_box), 'X');
    EXPECT_EQ(get(f1::sp_age_box), 'X');
    EXPECT_EQ(get(f1::sp_blind_box), ' ');
}

TEST_F(Nonresident, IncomeColumnsPensionsAndThePreparerBlock) {
    ASSERT_EQ(import(R"(1 0 A JANE
1 23 B 1
1 101 $ 200.00
1 102 $ 300.00
1 106 $ 5000.00
1 113 $ 40.00
1 136 $ 840.00
1 150 $ 60.00

3 0 $ 250.00
3 61 $ 100.00

43 0 B 1
43 21 $ 1000.00
43 42 A NJ
43 44 $ 20000.00
43 45 $ 300.00
43 46 A NY
43 48 $ 10000.00
43 49 $ 150.00

45 0 B 1
45 19 A nj
45 7 $ 500.00

65 0 $ 800.00

85 0 Y X
85 3 A KESTRA TAX SERVICE
)"),
              1);
    EXPECT_EQ(get(f2::text(0)), "JANE                ");
    EXPECT_EQ(get(f2::amount(85)), 3120000);  // every wage, the extra wages and 1/101
    EXPECT_EQ(get(f2::amount(86)), 2100000);  // the in-state wages and the extra wages
    EXPECT_EQ(get(f2::withholding), 30000);   // state 1 withholding of the in-state code only
    EXPECT_EQ(get(f2::amount(97)), 70000);    // 65/0 less the "L" value
    EXPECT_EQ(get(f2::amount(98)), 50000);
    EXPECT_EQ(get(f2::pensions), 30000);
    EXPECT_EQ(get(f2::amount(106)), 4000);  // 1/136 beyond 65/0; 1/113 gives way
    EXPECT_EQ(get(f2::medical_expenses), 25000);
    EXPECT_EQ(get(f2::other_deduction), 6000);
    EXPECT_EQ(get(f2::text(128)), "KESTRA TAX SERVICE            ");
}

}  // namespace
}  // namespace kestra
