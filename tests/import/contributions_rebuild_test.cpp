// The contributions worksheets rebuilt from the wage statements: the
// per-employer caps, the labels of each group, the five rows and the
// further contributions, one worksheet per person above a maximum.
#include <gtest/gtest.h>

#include "forms/formhdlr.h"
#include "import_fixture.h"

namespace kestra {
namespace {

using Resident = test::FederalImport<1>;

// A wage statement of the person with one label and its two amounts.
std::string statement(char person, const std::string& label, const std::string& a, const std::string& b,
                      const std::string& employer = "ACME") {
    return std::string("43 0 B ") + person + "\n43 2 A " + employer + "\n43 7 A EIN 22-000\n43 42 A NJ\n" +
           "43 50 A " + label + "\n43 51 $ " + a + "\n43 52 $ " + b + "\n\n";
}

TEST_F(Resident, UnemploymentContributionsAboveTheMaximum) {
    const struct {
        const char* what;
        std::string text;
        int worksheets;
    } cases[] = {
        {"60 and 50", statement('1', "NJWD/HC", "2000", "60") + statement('1', "wdp", "1000", "50"), 1},
        {"60 and 40", statement('1', "NJWD/HC", "2000", "60") + statement('1', "WD/HC", "1000", "40"), 0},
        {"one employer's 120 is capped", statement('1', "SWD/HC", "3000", "120"), 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(import(c.text), 1) << c.what;
        EXPECT_EQ(count(CONTRIBUTIONS_TYPE), c.worksheets) << c.what;
    }
}

TEST_F(Resident, RowsOfTheWorksheet) {
    ASSERT_EQ(import(statement('1', "NJWD/HC", "2000", "60", "FIRST EMPLOYER INCORPORATED OF NEW JERSEY") +
                     statement('1', "WDP", "1000", "50")),
              1);
    ASSERT_EQ(count(CONTRIBUTIONS_TYPE), 1);
    EXPECT_EQ(value(5, 1, f5::person_code), '1');
    EXPECT_EQ(value(5, 1, f5::employer_name(1)), "FIRST EMPLOYER INCORPORATED OF NEW ");
    EXPECT_EQ(value(5, 1, f5::employer_text(1, 1)), "EIN 22-000 ");
    EXPECT_EQ(value(5, 1, f5::wages(1)), 200000);
    EXPECT_EQ(value(5, 1, f5::unemployment(1)), 6000);
    EXPECT_EQ(value(5, 1, f5::disability(1)), 0);
    EXPECT_EQ(value(5, 1, f5::employer_name(2)), "ACME" + std::string(31, ' '));
    EXPECT_EQ(value(5, 1, f5::unemployment(2)), 5000);
    EXPECT_EQ(value(5, 1, f5::excess_unemployment), 250);
}

TEST_F(Resident, LabelsOfTheDisabilityGroup) {
    // "SDI" with more text matches; a blank after the state letters does not.
    const std::string text = statement('2', "SDI-NJ", "1000", "60") + statement('2', "NJ SDI", "1000", "70") +
                             statement('2', "Disability", "500", "30");
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(count(CONTRIBUTIONS_TYPE), 1);
    EXPECT_EQ(value(5, 1, f5::person_code), '2');
    EXPECT_EQ(value(5, 1, f5::disability(1)), 6000);
    EXPECT_EQ(value(5, 1, f5::disability(2)), 3000);
    EXPECT_EQ(value(5, 1, f5::disability(3)), 0);
}

// Seven statements with both label groups: five rows with the larger of
// the two wage sums, the last two in the further contributions.
TEST_F(Resident, SevenStatementsFillFiveRowsAndTheFurtherContributions) {
    std::string text;
    for (int i = 1; i <= 7; ++i) {
        text += "43 0 B 1\n43 2 A EMPLOYER " + std::to_string(i) +
                "\n43 42 A NJ\n43 50 A NJWD/HC\n43 51 $ 100\n43 52 $ 20\n43 53 A NJSDI\n43 54 $ 300\n"
                "43 55 $ 15\n\n";
    }
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(count(CONTRIBUTIONS_TYPE), 1);
    EXPECT_EQ(value(5, 1, f5::wages(1)), 30000);
    EXPECT_EQ(value(5, 1, f5::employer_name(5)), "EMPLOYER 5" + std::string(25, ' '));
    EXPECT_EQ(value(5, 1, f5::unemployment(5)), 2000);
    EXPECT_EQ(value(5, 1, f5::disability(5)), 1500);
    EXPECT_EQ(value(5, 1, f5::further_unemployment), 4000);
    EXPECT_EQ(value(5, 1, f5::further_disability), 3000);
}

TEST_F(Resident, WorksheetsAreRebuiltForEachPerson) {
    ASSERT_GT(add_form(s, CONTRIBUTIONS_TYPE), 0);
    ASSERT_GT(add_form(s, CONTRIBUTIONS_TYPE), 0);
    ASSERT_EQ(import("1 0 A JOHN\n1 9 A MARY\n"), 1);
    EXPECT_EQ(count(CONTRIBUTIONS_TYPE), 0);
    const std::string both = statement('1', "NJWD/HC", "2000", "60") + statement('1', "WDP", "1000", "50") +
                             statement('2', "NJSDI", "2000", "50") + statement('2', "SDI", "1000", "40");
    ASSERT_EQ(import("1 0 A JOHN\n1 9 A MARY\n\n" + both), 1);
    ASSERT_EQ(count(CONTRIBUTIONS_TYPE), 2);
    EXPECT_EQ(value(5, 1, f5::person_code), '1');
    EXPECT_EQ(value(5, 2, f5::person_code), '2');
    EXPECT_EQ(value(5, 2, f5::disability(2)), 4000);
    EXPECT_EQ(std::string(s.forms.instances[copy_index(s, 5, 2)].description.data()).substr(0, 4), "MARY");
    EXPECT_EQ(s.calc_links.kept.excess_disability[1], 400);
    ASSERT_EQ(import("1 0 A JOHN\n1 9 A MARY\n\n" + both), 1);
    EXPECT_EQ(count(CONTRIBUTIONS_TYPE), 2);
}

}  // namespace
}  // namespace kestra
