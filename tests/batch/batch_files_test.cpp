// The files kestra-batch commands name: outputs and inputs that are not
// regular files are refused and left as they are, inputs are bounded, and
// a command that did not do its work never exits 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "batch_home.h"
#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::ProgramResult;

struct BatchFilesTest : test::BatchHomeTest {
    const std::string ret = (home / "JONES.NJ4").string();
    const std::string text = (home / "FED.TXT").string();
    const std::string fed = (home / "FED.R94").string();
    const std::string ldt = (home / "JONES.LDT").string();

    ProgramResult batch(const std::vector<std::string>& args) { return BatchHomeTest::batch(args, 20); }
    void SetUp() override {
        ASSERT_EQ(batch({"calc", "0=ANN", "1=JONES", "50=30000", "--save", ret}).exit_code, 0);
        test::write_file(text, "name JONES, ANN\n1 0 A ANN\n");
        ASSERT_EQ(batch({"r94", text, fed}).exit_code, 0);
        ASSERT_EQ(batch({"print", ret, ldt}).exit_code, 0);
    }
    // The command lines that write a file, OUT standing for it.
    std::vector<std::vector<std::string>> writing_commands() const {
        return {{"calc", "--save", "OUT"},
                {"import", fed, "--save", "OUT"},
                {"r94", text, "OUT"},
                {"pdf", ldt, "OUT"},
                {"print", ret, "OUT"}};
    }
    // The command lines that read a file, IN standing for it.
    std::vector<std::vector<std::string>> reading_commands() const {
        const std::string out = (home / "OUT").string();
        return {{"show", "IN"},       {"import", "IN"}, {"r94", "IN", out}, {"pdf", "IN", out},
                {"print", "IN", out}, {"letter", "IN"}, {"audit", "IN"},    {"help", "IN", "1"}};
    }
    static std::vector<std::string> with(std::vector<std::string> args, const std::string& place,
                                         const std::string& path) {
        for (std::string& a : args)
            if (a == place) a = path;
        return args;
    }
    static std::string line(const std::vector<std::string>& args) {
        std::string l;
        for (const std::string& a : args) l += a + " ";
        return l;
    }
};

bool names_a_fifo(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST_F(BatchFilesTest, OutputsThatAreNotRegularFilesAreRefusedAndLeftAsTheyAre) {
    const fs::path pipe = home / "PIPE";
    const fs::path pdf_pipe = home / "PIPE.pdf";
    const fs::path dir = home / "DIR";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(pdf_pipe.c_str(), 0600), 0);
    fs::create_directory(dir);
    for (const auto& command : writing_commands()) {
        for (const fs::path& out : {pipe, pdf_pipe, dir, fs::path("/dev/null")}) {
            const auto args = with(command, "OUT", out.string());
            const ProgramResult r = batch(args);
            EXPECT_EQ(r.exit_code, 1) << line(args);
            EXPECT_NE(r.err.find(out.string() + ": cannot be written"), std::string::npos)
                << line(args) << r.err;
        }
    }
    EXPECT_TRUE(names_a_fifo(pipe));
    EXPECT_TRUE(names_a_fifo(pdf_pipe));
    EXPECT_TRUE(fs::is_empty(dir));
    // Nothing was left beside them either.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(home.path())) ++entries;
    EXPECT_EQ(entries, 8u);  // the four made by SetUp, the three above and KESTRA94
}

TEST_F(BatchFilesTest, InputsThatAreNotRegularFilesAreRefused) {
    const fs::path pipe = home / "PIPE.NJ4";
    const fs::path dir = home / "DIR.NJ4";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(dir);
    for (const auto& command : reading_commands()) {
        for (const fs::path& in : {pipe, dir, fs::path("/dev/zero"), fs::path("/dev/null")}) {
            const auto args = with(command, "IN", in.string());
            const ProgramResult r = batch(args);
            EXPECT_EQ(r.exit_code, 1) << line(args) << r.err;
            EXPECT_NE(r.err.find(in.string()), std::string::npos) << line(args) << r.err;
            EXPECT_EQ(r.out, "") << line(args);
        }
    }
    EXPECT_FALSE(fs::exists(home / "OUT"));
}

TEST_F(BatchFilesTest, ACommandThatDidNotDoItsWorkNeverSucceeds) {
    test::write_file(home / "EMPTY.R94", "");
    // A print stream longer than a PDF holds: a PDF of its first pages
    // would pass for the whole print.
    test::write_file(home / "LONG.LDT", std::string(10001, '\f'));
    const std::string pdf = (home / "LONG.pdf").string();
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"import", (home / "EMPTY.R94").string()}, "Error loading tax return"},
        {{"pdf", (home / "LONG.LDT").string(), pdf}, "too long"},
    };
    for (const auto& c : cases) {
        const ProgramResult r = batch(c.args);
        EXPECT_EQ(r.exit_code, 1) << line(c.args);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << line(c.args) << r.err;
    }
    EXPECT_FALSE(fs::exists(pdf));
    // An empty file name is no file to save to: the command line is refused.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"calc", "--save", ""}, {"import", "--save", "", fed}}) {
        const ProgramResult r = batch(args);
        EXPECT_EQ(r.exit_code, 2) << line(args);
        EXPECT_NE(r.err.find("--save needs a file"), std::string::npos) << line(args) << r.err;
    }
}

// A PDF is drawn in the process: nothing of the client's return goes to
// the temporary directory on its way.
TEST_F(BatchFilesTest, APdfLeavesNothingInTheTemporaryDirectory) {
    const fs::path tmp = home / "tmp";
    fs::create_directories(tmp);
    env["TMPDIR"] = tmp.string();
    const ProgramResult r = batch({"pdf", ldt, (home / "JONES.pdf").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(test::read_file(home / "JONES.pdf").substr(0, 5), "%PDF-");
    EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
}  // namespace kestra

#endif
