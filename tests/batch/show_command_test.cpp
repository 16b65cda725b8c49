// kestra-batch calc --save and show: a return written by one reads back in
// the other as the same fields.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra {
namespace {

using test::ProgramResult;
using test::TempDir;

struct ShowCommandTest : ::testing::Test {
    TempDir home;
    ProgramResult batch(const std::vector<std::string>& args) {
        return test::run_program(KESTRA_BATCH, args, {{"KESTRA_HOME", home.path().string()}});
    }
};

TEST_F(ShowCommandTest, SavedReturnShowsAsCalculated) {
    const std::string file = (home / "SMITH.NJ4").string();
    for (const std::vector<std::string>& calc :
         {std::vector<std::string>{"calc", "--save", file, "0=SMITH", "50=1234"},
          std::vector<std::string>{"calc", "0=SMITH", "50=1234", "--save", file}}) {
        const ProgramResult saved = batch(calc);
        ASSERT_EQ(saved.exit_code, 0) << saved.err;
        const ProgramResult shown = batch({"show", file});
        ASSERT_EQ(shown.exit_code, 0) << shown.err;
        EXPECT_EQ(shown.out, saved.out);
        EXPECT_NE(shown.out.find("1.1:50\twages\t1234.00\n"), std::string::npos);
        EXPECT_EQ(batch({"show", "--recalc", file}).out, saved.out);
    }
}

// Every return calc saves holds its settled figures: shown as saved and
// shown recalculated, it reads the same as calc printed it. The returns
// make, fill and delete worksheets in the run that saves them.
TEST_F(ShowCommandTest, EverySavedReturnIsAtItsFixedPoint) {
    const std::vector<std::vector<std::string>> returns{
        {"22=1", "5=01/01/28", "51=15000"},
        {"5=03/10/28", "13=08/20/27", "22=2", "56=6000", "12.1:5=3000"},
        {"5=01/01/28", "51=15000", "45=07/01/94"},
        {"50=50000", "85=100", "6.1@48:1=X"},
        {"22=1", "50=50000", "7.1:2=80000", "7.1:6=5000"},
        {"45=12/20/94", "46=12/31/94", "50=50000"},
        {"50=150000", "10.1@124:4=5000"},
        {"50=40000", "86=100", "4.1@106:0=X", "3.1@49:1=X", "3.1@49:2=X"},
        {"22=2", "50=60000", "5.1:0=1", "5.1:6=200", "5.2:0=2", "5.2:7=150"},
        {"50=1000", "13.1@51:4=2500", "8.1:3=9000", "8.1:4=1000", "9.1:1=700"},
        {"-n", "5=01/01/28", "85=15000", "86=5000"},
        {"-n", "85=40000", "86=10000", "13.1@109:4=1234.56", "6.1@48:1=X"},
        {"50=21474836.47", "51=21474836.47", "85=21474836.47", "7.1:2=21474836.47", "7.1:6=21474836.47"},
    };
    const std::string file = (home / "SMITH.NJ4").string();
    for (const std::vector<std::string>& assignments : returns) {
        std::string label;
        for (const std::string& a : assignments) label += a + " ";
        SCOPED_TRACE(label);
        std::vector<std::string> calc{"calc", "--save", file};
        calc.insert(calc.end(), assignments.begin(), assignments.end());
        const ProgramResult saved = batch(calc);
        ASSERT_EQ(saved.exit_code, 0) << saved.err;
        EXPECT_EQ(batch({"show", file}).out, saved.out);
        EXPECT_EQ(batch({"show", "--recalc", file}).out, saved.out);
    }
}

TEST_F(ShowCommandTest, MalformedOrMissingFileIsAnError) {
    test::write_file(home / "BAD.NJ4", std::string("\x29\x00H", 3));
    const ProgramResult bad = batch({"show", (home / "BAD.NJ4").string()});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.err.find("Error loading tax return"), std::string::npos);
    EXPECT_EQ(batch({"show", (home / "NONE.NJ4").string()}).exit_code, 1);
    ASSERT_EQ(mkfifo((home / "FIFO.NJ4").c_str(), 0600), 0);
    const ProgramResult fifo = batch({"show", (home / "FIFO.NJ4").string()});
    EXPECT_EQ(fifo.exit_code, 1);
    EXPECT_NE(fifo.err.find("not a return file"), std::string::npos) << fifo.err;
    EXPECT_EQ(batch({"show"}).exit_code, 2);
    EXPECT_EQ(batch({"calc", "--save"}).exit_code, 2);
}

}  // namespace
}  // namespace kestra

#endif
