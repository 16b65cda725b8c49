// The Tax Exchange Format import: the lines of the return filled from the
// reference numbers, one statement line per copy where a line takes
// statements, what has no line reported, and a file that is no TXF file
// leaving the return exactly as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/txf_import.h"
#include "import_fixture.h"
#include "text/conversions.h"

namespace kestra {
namespace {

std::string fixture(const std::string& name) {
    return test::read_file(std::filesystem::path(KESTRA_TESTS_DIR) / "import" / "txf" / name);
}

// One summary record of the public form.
std::string summary(int number, int copy, const std::string& amount, const std::string& payer = "") {
    return "TS\nN" + std::to_string(number) + "\nC" + std::to_string(copy) + "\nL1\n$" + amount + "\n" +
           (payer.empty() ? "" : "P" + payer + "\n") + "^\n";
}
std::string txf(const std::string& records) { return "V042\nAKestra tests\nD12/31/1994\n^\n" + records; }

template <int MainType>
struct TxfImportTest : test::FederalImport<MainType> {
    using test::FederalImport<MainType>::s;
    TxfImport import_txf(const std::string& bytes) {
        const std::vector<uint8_t> b(bytes.begin(), bytes.end());
        size_t pos = 0;
        return import_txf_file(s, test::source_of(b, pos), 0);
    }
    // The statement on a line of the main form: its lines' descriptions and
    // amounts, up to the first blank line.
    std::vector<std::pair<std::string, int32_t>> statement_lines(int field) {
        std::vector<std::pair<std::string, int32_t>> lines;
        const int index = attached_instance(s.forms, 0, field);
        if (index == 0) return lines;
        EXPECT_EQ(s.forms.instances[index].type, STATEMENT_TYPE);
        EXPECT_EQ(load_form_screen(s, STATEMENT_TYPE), 1);
        EXPECT_EQ(select_copy(s, STATEMENT_TYPE, index), 1);
        const uint8_t* w = s.forms.work_area.data();
        for (int n = 0; n < f13::LINES; ++n) {
            std::string d = trimmed_right(read_value(w, f13::line_description(n)));
            const int32_t a = read_value(w, f13::line_amount(n));
            if (d.empty() && a == 0) break;
            lines.emplace_back(std::move(d), a);
        }
        return lines;
    }
};

using TxfResident = TxfImportTest<1>;
using TxfNonresident = TxfImportTest<2>;
using Lines = std::vector<std::pair<std::string, int32_t>>;

TEST_F(TxfResident, WagesAndWithholdingComeOneStatementLinePerEmployer) {
    const TxfImport result = import_txf(fixture("W2.TXF"));
    ASSERT_TRUE(result.imported) << result.fault.reason;
    EXPECT_EQ(get(f1::wages), 5900000);
    EXPECT_EQ(get(f1::withholding), 199000);
    EXPECT_EQ(
        statement_lines(f1::wages.index),
        (Lines{{"ACME TOOLS INC", 3000000}, {"GARDEN STATE DINER", 800000}, {"SHORE SCHOOLS", 2100000}}));
    EXPECT_EQ(statement_lines(f1::withholding.index),
              (Lines{{"ACME TOOLS INC", 120000}, {"GARDEN STATE DINER", 15000}, {"SHORE SCHOOLS", 64000}}));
    // The federal withholding has no line on a New Jersey return.
    EXPECT_EQ(result.report, std::vector<std::string>{"Ref. 461, copy 1: -4100.00 has no NJ-1040 line"});
    EXPECT_EQ(get(f1::total_income), 5900000);
}

TEST_F(TxfResident, IncomeLinesAddUpByReferenceNumberAndCopy) {
    const TxfImport result = import_txf(fixture("INCOME.TXF"));
    ASSERT_TRUE(result.imported) << result.fault.reason;
    // Two records of copy 1 add up; copy 2 is a payer of its own.
    EXPECT_EQ(get(f1::amount(51)), 41550);
    EXPECT_EQ(statement_lines(51), (Lines{{"FIRST FIDELITY CHECKING", 34000}, {"MIDLANTIC BANK", 7550}}));
    EXPECT_EQ(get(f1::amount(52)), 31000);
    EXPECT_EQ(statement_lines(52), Lines{});  // one payer: the amount stands in the line
    EXPECT_EQ(get(f1::amount(53)), 41025);
    EXPECT_EQ(get(f1::schedule_b_gains), 65000);  // the proceeds less the cost
    EXPECT_EQ(get(f1::pensions), 500000);
    EXPECT_EQ(result.report, (std::vector<std::string>{"Ref. 280, copy 1: -625.00 has no NJ-1040 line",
                                                       "Line 63: record of type I passed over"}));
}

TEST_F(TxfResident, TheFileReplacesTheLinesItFillsAndNoOthers) {
    set(f1::amount(51), 99900);     // filled by the file: replaced
    set(f1::amount(63), 70000);     // not in the file: kept
    set(f1::medical_expenses, 50);  // not in the file: kept
    recalc();
    const std::string bytes = txf(summary(287, 1, "10.00") + summary(287, 2, "5.00"));
    ASSERT_TRUE(import_txf(bytes).imported);
    const test::ReturnState once = test::state_of(s);
    EXPECT_EQ(get(f1::amount(51)), 1500);
    EXPECT_EQ(get(f1::amount(63)), 70000);
    EXPECT_EQ(get(f1::medical_expenses), 50);
    // The same file again gives the same return, its statement rewritten
    // rather than another made.
    ASSERT_TRUE(import_txf(bytes).imported);
    EXPECT_TRUE(test::state_of(s) == once);
    EXPECT_EQ(count(STATEMENT_TYPE), 1);
    // A later file with one payer rewrites the statement the line carries.
    ASSERT_TRUE(import_txf(txf(summary(287, 4, "2.50", "ONE BANK"))).imported);
    EXPECT_EQ(statement_lines(51), (Lines{{"ONE BANK", 250}}));
    EXPECT_EQ(get(f1::amount(51)), 250);
}

TEST_F(TxfResident, PaymentsWrittenBelowZeroCountAsPayments) {
    ASSERT_TRUE(import_txf(txf(summary(273, 1, "-120.00") + summary(484, 1, "-380.00") +
                               summary(464, 1, "-45.00", "ACME")))
                    .imported);
    EXPECT_EQ(get(f1::medical_expenses), 50000);
    EXPECT_EQ(get(f1::withholding), 4500);
}

TEST_F(TxfResident, CopiesBeyondAStatementGoToTheLineAsATotal) {
    std::string records;
    for (int copy = 1; copy <= f13::LINES + 1; ++copy) records += summary(287, copy, "1.00");
    ASSERT_TRUE(import_txf(txf(records)).imported);
    EXPECT_EQ(get(f1::amount(51)), (f13::LINES + 1) * 100);
    EXPECT_EQ(count(STATEMENT_TYPE), 0);
}

TEST_F(TxfResident, WholeDollarsAreTakenWhenTheSettingsAskForThem) {
    s.options.flags = "Y";
    ASSERT_TRUE(import_txf(txf(summary(286, 1, "10.75"))).imported);
    EXPECT_EQ(get(f1::amount(53)), 1100);
}

TEST_F(TxfResident, APensionWorksheetInTheReturnTakesTheImportedPensions) {
    set(f1::tp_birth_date, "01/01/30");
    recalc();
    set(f1::pensions, 100000);
    recalc();
    ASSERT_EQ(count(12), 1);
    ASSERT_TRUE(import_txf(txf(summary(476, 1, "8000.00") + summary(478, 1, "2000.00"))).imported);
    EXPECT_EQ(value(12, 1, f12::tp_pension), 1000000);
    EXPECT_EQ(get(f1::pensions), 1000000);
}

TEST_F(TxfResident, GainsOfAReturnWithAScheduleBAreReportedNotImported) {
    ASSERT_GT(add_form(s, 8), 0);
    recalc();
    const int32_t before = get(f1::schedule_b_gains);
    const TxfImport result = import_txf(txf(summary(323, 2, "700.00")));
    ASSERT_TRUE(result.imported);
    EXPECT_EQ(get(f1::schedule_b_gains), before);
    EXPECT_EQ(result.report,
              std::vector<std::string>{"Ref. 323, copy 2: 700.00, line 18 comes from Schedule B"});
}

TEST_F(TxfResident, AFileThatIsNotTxfChangesNothing) {
    set(f1::amount(51), 12300);
    set(f1::text(0), "TYPED");
    recalc();
    const test::ReturnState before = test::state_of(s);
    const std::string good = summary(460, 1, "100.00", "ACME") + summary(287, 1, "5.00");
    const struct {
        std::string bytes;
        int line;
    } cases[] = {
        {"V041\n^\n" + good, 1},
        {txf(good + "TS\nN287\n$1.00\n"), 18},
        {txf(good + "TS\nN287\n$1.0O\n^\n"), 20},
        {txf(good + "P" + std::string(1001, 'x') + "\n"), 18},
    };
    for (const auto& c : cases) {
        const TxfImport result = import_txf(c.bytes);
        EXPECT_FALSE(result.imported);
        EXPECT_EQ(result.fault.line, c.line);
        EXPECT_TRUE(test::state_of(s) == before);
    }
}

TEST_F(TxfNonresident, TheNonresidentReturnTakesTheEverywhereColumn) {
    const TxfImport result =
        import_txf(txf(summary(460, 1, "100.00", "ACME") + summary(506, 1, "50.00", "BETA") +
                       summary(510, 1, "-3.00") + summary(489, 1, "7.00")));
    ASSERT_TRUE(result.imported);
    EXPECT_EQ(get(f2::amount(85)), 15000);
    EXPECT_EQ(get(f2::amount(86)), 0);
    EXPECT_EQ(get(f2::withholding), 300);
    EXPECT_EQ(statement_lines(85), (Lines{{"ACME", 10000}, {"BETA", 5000}}));
    EXPECT_EQ(result.report, std::vector<std::string>{"Ref. 489, copy 1: 7.00 has no NJ-1040NR line"});
}

}  // namespace
}  // namespace kestra
