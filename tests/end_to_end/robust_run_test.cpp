// Runs of the real programs on damaged, odd or unusable surroundings: the
// program ends with a clear message and a named exit code, never hangs and
// never loses a return.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos.h"
#include "test_support.h"

namespace kestra {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// A resident return with one copy of nearly every supporting form and a
// statement on main-form line 50.
const std::vector<std::string> MANY_FORMS = {
    "calc",           "0=RICH",       "1=RES",       "4.1:0=X",       "4.1:1=500",
    "5.1:1=ACME",     "5.2:1=BETA",   "6.1:0=ABCD",  "7.1:0=NEWYORK", "8.1:0=STOCK",
    "8.1:1=01/02/94", "9.1:0=RENT",   "9.1:1=1200",  "10.1:0=HOUSE",  "11.1:0=300",
    "12.1:4=1000",    "14.1:0=NOTES", "14.1:1=MORE", "13.1@50:3=X",   "13.1@50:4=100"};

struct RobustRunTest : ::testing::Test {
    TempDir home;
    fs::path program_dir = home / "KESTRA94";
    void SetUp() override { fs::create_directories(program_dir); }
    std::map<std::string, std::string> env(const std::string& keys) {
        return {{"KESTRA_HOME", home.path().string()},
                {"KESTRA_KEYS", keys},
                {"KESTRA_CLOCK", "1995-04-03 09:05"}};
    }
    void save_many_forms(const std::string& name) {
        auto args = MANY_FORMS;
        args.push_back("--save");
        args.push_back((program_dir / (name + ".NJ4")).string());
        auto r = test::run_program(KESTRA_BATCH, args, env(""));
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
};

// Alt-Q from a form nested below a copy list and the forms list leaves
// every level and reaches the quit question instead of spinning.
TEST_F(RobustRunTest, LeaveRequestFromNestedFormsReachesTheQuitQuestion) {
    save_many_forms("R");
    const std::string keys =
        "12{Enter}{Down}{Enter}{Tab}{Enter}{Tab}X +{F10}{F8}{Down}{Down}{Down}{Down}{Down}{Enter}{Esc}"
        "{Tab}{Tab}{Tab}{Tab}{Tab}{Down}{Enter}{F8}{Down}{Down}{Enter}{Alt-Q}";
    auto r = test::run_program(KESTRA_BINARY, {}, env(keys), 20);
    EXPECT_EQ(r.exit_code, 3) << "the run did not come back for a key: " << r.err;
    // Answering the question leaves the program normally.
    r = test::run_program(KESTRA_BINARY, {}, env(keys + "YQ"), 20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// A return that one workstation has loaded is locked: another kestra can
// neither load it nor save over it, nor can kestra-batch --save.
TEST_F(RobustRunTest, AReturnInUseElsewhereIsNeitherLoadedNorWrittenOver) {
    save_many_forms("R");
    const std::string before = test::read_file(program_dir / "R.NJ4");
    Dos other_workstation;
    other_workstation.map_drive('C', home.path());
    std::unique_ptr<FileLock> held;
    ASSERT_EQ(other_workstation.lock("C:\\KESTRA94\\R.NJ4", held), LockResult::Locked);

    auto e = env("12{Enter}{Dump}{Esc}Q");
    e["KESTRA_SCREEN_DUMP"] = (home / "dump.txt").string();
    auto r = test::run_program(KESTRA_BINARY, {}, e, 20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const auto screen = test::dump_screen_text(test::read_file(home / "dump.txt"), 1);
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_NE(screen[23].find("Tax return is in use at another workstation"), std::string::npos)
        << screen[23];

    auto args = MANY_FORMS;
    args.insert(args.end(), {"--save", (program_dir / "R.NJ4").string()});
    r = test::run_program(KESTRA_BATCH, args, env(""));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
    EXPECT_EQ(test::read_file(program_dir / "R.NJ4"), before);

    // Once the other workstation lets the return go, it is there to load.
    held.reset();
    r = test::run_program(KESTRA_BATCH, args, env(""));
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
}  // namespace kestra
