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
