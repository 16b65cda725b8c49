// kestra-batch r94 and import end to end: a federal file written from its
// text, and a return primed from it with the figures the Prime key gives.
#include <gtest/gtest.h>

#include "batch/batch_commands.h"
#include "import/prime_return.h"
#include "platform/scripted_keys.h"
#include "return_fixture.h"
#include "test_support.h"

namespace kestra {
namespace {

#ifdef KESTRA_BATCH
constexpr const char* FEDERAL = R"(# a married couple, one wage statement each
name CARTER, JIM & ROSE
1 0 A JIM
1 1 A CARTER
1 9 A ROSE
1 20 A NJ
1 23 B 2
1 80 I 1
1 107 $ 250.00

43 0 B 1
43 2 A PEANUT FARM
43 42 A NJ
43 44 $ 42000.00
43 45 $ 900.00
43 50 A NJWD/HC
43 51 $ 42000.00
43 52 $ 107.50

43 0 B 2
43 2 A PLAINS SCHOOL
43 42 A NJ
43 44 $ 18000.00
43 45 $ 300.00
end
)";

struct ImportCommand : ::testing::Test {
    test::TempDir home;
    test::ProgramResult run(const std::vector<std::string>& args) {
        return test::run_program(KESTRA_BATCH, args, {{"KESTRA_HOME", home.path().string()}});
    }
    std::string federal_file() {
        test::write_file(home / "carter.txt", FEDERAL);
        const auto r = run({"r94", (home / "carter.txt").string(), (home / "CARTER.R94").string()});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return (home / "CARTER.R94").string();
    }
};

TEST_F(ImportCommand, GivesTheFiguresOfThePrimeKey) {
    const auto batch = run({"import", federal_file()});
    ASSERT_EQ(batch.exit_code, 0) << batch.err;
    EXPECT_NE(batch.out.find("1.1:50\twages\t60000.00\n"), std::string::npos);
    EXPECT_NE(batch.out.find("1.1:85\twithholding\t1200.00\n"), std::string::npos);

    test::ReturnSession r(1);
    Session& s = r.s;
    std::filesystem::create_directories(r.c / "FED");
    std::filesystem::copy_file(home / "CARTER.R94", r.c / "FED" / "CARTER.R94");
    s.options.federal_dir = "C:\\FED";
    ASSERT_EQ(load_screen(s.screen, 0), 1);
    recalc_all(s, 0);
    s.machine.set_keys(std::make_unique<ScriptedKeys>("{Enter}"));
    ASSERT_EQ(prime_return(s), 1);
    EXPECT_EQ(all_fields_text(s), batch.out);
}

TEST_F(ImportCommand, AssignmentsComeFirstAndTheReturnCanBeSaved) {
    const std::string fed = federal_file();
    const auto part_year =
        run({"import", fed, "45=07/01/94", "46=12/31/94", "--save", (home / "CARTER.NJ4").string()});
    ASSERT_EQ(part_year.exit_code, 0) << part_year.err;
    EXPECT_NE(part_year.out.find("1.1:47\tresidency_months\t6\n"), std::string::npos);
    const auto shown = run({"show", (home / "CARTER.NJ4").string()});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_EQ(shown.out, part_year.out);
    EXPECT_EQ(run({"show", "--recalc", (home / "CARTER.NJ4").string()}).out, part_year.out);
    const auto nonresident = run({"import", "-n", fed});
    ASSERT_EQ(nonresident.exit_code, 0) << nonresident.err;
    EXPECT_NE(nonresident.out.find("2.1:86\t-\t60000.00\n"), std::string::npos);
}

TEST_F(ImportCommand, Errors) {
    test::write_file(home / "bad.txt", "1 0 A JIM\n1 107 X 12\n");
    const auto text = run({"r94", (home / "bad.txt").string(), (home / "BAD.R94").string()});
    EXPECT_EQ(text.exit_code, 1);
    EXPECT_NE(text.err.find("line 2"), std::string::npos) << text.err;
    EXPECT_FALSE(std::filesystem::exists(home / "BAD.R94"));

    test::write_file(home / "CUT.R94", std::string("\x09\x00\x44\x01", 4));
    const auto damaged = run({"import", (home / "CUT.R94").string()});
    EXPECT_EQ(damaged.exit_code, 1);
    EXPECT_TRUE(damaged.out.empty());
    EXPECT_NE(damaged.err.find("Error loading tax return"), std::string::npos) << damaged.err;

    EXPECT_EQ(run({"import"}).exit_code, 2);
    EXPECT_EQ(run({"import", (home / "NONE.R94").string()}).exit_code, 1);
    EXPECT_EQ(run({"import", federal_file(), "x=1"}).exit_code, 2);
}
#endif

}  // namespace
}  // namespace kestra
