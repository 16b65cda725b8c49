// kestra-batch import-txf end to end: a return primed from a Tax Exchange
// Format file with the figures F3 gives, the report of what has no line on
// standard error, and a file that is no TXF file refused by its line.
#include <gtest/gtest.h>

#include "batch/batch_commands.h"
#include "import/prime_return.h"
#include "platform/scripted_keys.h"
#include "return_fixture.h"
#include "test_support.h"

namespace kestra {
namespace {

#ifdef KESTRA_BATCH
std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(KESTRA_TESTS_DIR) / "import" / "txf" / name;
}

struct ImportTxfCommand : ::testing::Test {
    test::TempDir home;
    test::ProgramResult run(const std::vector<std::string>& args) {
        return test::run_program(KESTRA_BATCH, args, {{"KESTRA_HOME", home.path().string()}});
    }
};

TEST_F(ImportTxfCommand, GivesTheFiguresOfThePrimeKeyAndReportsWhatHasNoLine) {
    const auto batch = run({"import-txf", fixture("W2.TXF").string()});
    ASSERT_EQ(batch.exit_code, 0) << batch.err;
    EXPECT_NE(batch.out.find("1.1:50\twages\t59000.00\n"), std::string::npos);
    EXPECT_NE(batch.out.find("1.1:85\twithholding\t1990.00\n"), std::string::npos);
    EXPECT_NE(batch.out.find("13.1:3\t-\tACME TOOLS INC\n"), std::string::npos);
    EXPECT_NE(batch.err.find("not imported: Ref. 461, copy 1: -4100.00 has no NJ-1040 line\n"),
              std::string::npos)
        << batch.err;

    test::ReturnSession r(1);
    Session& s = r.s;
    std::filesystem::create_directories(r.c / "FED");
    std::filesystem::copy_file(fixture("W2.TXF"), r.c / "FED" / "W2.TXF");
    s.options.federal_dir = "C:\\FED";
    ASSERT_EQ(load_screen(s.screen, 0), 1);
    recalc_all(s, 0);
    s.machine.set_keys(std::make_unique<ScriptedKeys>("{Enter}{Esc}"));
    ASSERT_EQ(prime_return(s), 1);
    EXPECT_EQ(all_fields_text(s), batch.out);
}

TEST_F(ImportTxfCommand, AssignmentsNonresidentReturnsAndSaving) {
    const std::string file = fixture("INCOME.TXF").string();
    const auto saved = run({"import-txf", file, "51=999.00", "--save", (home / "INCOME.NJ4").string()});
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    EXPECT_NE(saved.out.find("1.1:51\t-\t415.50\n"), std::string::npos);
    const auto shown = run({"show", (home / "INCOME.NJ4").string()});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_EQ(shown.out, saved.out);
    const auto nonresident = run({"import-txf", "-n", file});
    ASSERT_EQ(nonresident.exit_code, 0) << nonresident.err;
    EXPECT_NE(nonresident.out.find("2.1:87\t-\t415.50\n"), std::string::npos);
    EXPECT_NE(nonresident.err.find("Ref. 489, copy 1: 310.00 has no NJ-1040NR line"), std::string::npos);
}

TEST_F(ImportTxfCommand, AFileThatIsNotTxfFailsNamingTheLine) {
    test::write_file(home / "CUT.TXF", "V042\nAQuicken\n^\nTS\nN287\n$12.00\n");
    const auto cut = run({"import-txf", (home / "CUT.TXF").string(), "--save", (home / "CUT.NJ4").string()});
    EXPECT_EQ(cut.exit_code, 1);
    EXPECT_TRUE(cut.out.empty());
    EXPECT_NE(cut.err.find("TXF line 4: record without its ^"), std::string::npos) << cut.err;
    EXPECT_FALSE(std::filesystem::exists(home / "CUT.NJ4"));

    EXPECT_EQ(run({"import-txf"}).exit_code, 2);
    EXPECT_EQ(run({"import-txf", (home / "NONE.TXF").string()}).exit_code, 1);
}
#endif

}  // namespace
}  // namespace kestra
