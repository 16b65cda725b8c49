// The real programs killed at random moments while they write: a return
// saved by kestra-batch, the print file, a printed return's PDF, a letter
// section and the settings file are each, after every kill, the whole file
// of one complete run, never torn and never gone. KESTRA_PROGRAM_KILLS sets
// how many kills each case takes (4 by default, so that the suite stays
// quick; hundreds for a long run).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::read_file;

int kills_asked() {
    const char* v = std::getenv("KESTRA_PROGRAM_KILLS");
    const int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : 4;
}

// How a written file counts as whole: equal to the file of a complete run,
// or (a PDF, which carries the time it was made) a document from its
// header to its end mark.
enum class Whole { AsACompleteRun, PdfDocument };

struct Case {
    const char* name;  // of the test
    const char* what;
    const char* program;
    // The arguments and the key script of the run of a variant (0 or 1):
    // the two variants write different contents where they can.
    std::function<std::vector<std::string>(const fs::path& home, int variant)> args;
    std::function<std::string(int variant)> keys;
    const char* file;  // under the home
    Whole whole;
    bool to_print_file = false;  // prints go to the print file, not the printer
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

bool is_whole_pdf(const std::string& bytes) {
    const size_t end = bytes.rfind("%%EOF");
    return bytes.starts_with("%PDF-") && end != std::string::npos &&
           bytes.find_first_not_of("\r\n", end + 5) == std::string::npos;
}

// The print options with output to the print file instead of the printer.
void print_to_file(const fs::path& home) {
    const fs::path options = home / "KESTRA94" / "RI94.OPT";
    std::string text = read_file(options);
    const size_t line = text.find("\nD");
    ASSERT_NE(line, std::string::npos) << text;
    // Each print setting stands one column after its line letter; the tenth
    // sends output to the printer.
    text[line + 2 + 9] = 'N';
    test::write_file(options, text);
}

struct ProgramKillTest : ::testing::TestWithParam<Case> {
    test::TempDir home;
    std::map<std::string, std::string> env(const std::string& keys) const {
        std::map<std::string, std::string> e = {{"KESTRA_HOME", home.path().string()},
                                                {"KESTRA_CLOCK", "1995-04-03 09:05"}};
        if (!keys.empty()) e["KESTRA_KEYS"] = keys;
        return e;
    }
    // A killed interactive run leaves its unsaved changes; the next run
    // would ask about them before its keys, so they are discarded here.
    void discard_recovery_files() const {
        for (const auto& e : fs::directory_iterator(home / "KESTRA94"))
            if (e.path().extension() == ".RNJ") fs::remove(e.path());
    }
};

const std::string kestra_program = KESTRA_BINARY;
const std::string batch_program = KESTRA_BATCH;

std::vector<std::string> no_args(const fs::path&, int) { return {}; }

const Case CASES[] = {
    {"BatchSave", "a return saved by kestra-batch calc", KESTRA_BATCH,
     [](const fs::path& home, int v) {
         return std::vector<std::string>{"calc", v == 0 ? "0=KILLED" : "0=SURVIVED", "--save",
                                         (home / "R.NJ4").string()};
     },
     [](int) { return std::string(); }, "R.NJ4", Whole::AsACompleteRun},
    {"PrintFile", "the print file of a printed return", KESTRA_BINARY, no_args,
     [](int) { return std::string("11{F7}5"); }, "KESTRA94/TAX.LDT", Whole::AsACompleteRun, true},
    {"Pdf", "the PDF of a printed return", KESTRA_BINARY, no_args, [](int) { return std::string("11{F7}5"); },
     "KESTRA94/PRINTS/TAX.PDF", Whole::PdfDocument},
    {"LetterSection", "a letter section saved in the editor", KESTRA_BINARY, no_args,
     [](int v) { return std::string("11{Alt-L}131") + (v == 0 ? "Dear" : "Sirs") + "{F2}{Esc}"; },
     "KESTRA94/RI94LTR.B", Whole::AsACompleteRun},
    {"SettingsFile", "the settings file written by the fees screen", KESTRA_BINARY, no_args,
     [](int v) { return std::string("11{Alt-L}12") + (v == 0 ? "25.00" : "35.00") + "{F2}"; },
     "KESTRA94/RI94.OPT", Whole::AsACompleteRun},
};

TEST_P(ProgramKillTest, TheFileIsWholeAfterEveryKill) {
    const Case& c = GetParam();
    // The settings every run starts from.
    ASSERT_EQ(test::run_program(kestra_program, {}, env("Q")).exit_code, 0);
    if (c.to_print_file) print_to_file(home.path());
    const fs::path file = home / c.file;

    // Complete runs of both variants: the contents a run leaves, and how
    // long a run takes.
    std::set<std::string> complete;
    std::chrono::microseconds longest{0};
    for (int v = 0; v < 2; ++v) {
        const auto start = std::chrono::steady_clock::now();
        const auto r = test::run_program(c.program, c.args(home.path(), v), env(c.keys(v)));
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start));
        ASSERT_TRUE(fs::exists(file)) << c.what << ": no file after a complete run\n" << r.err;
        complete.insert(read_file(file));
        discard_recovery_files();
    }
    if (c.whole == Whole::AsACompleteRun && c.program == batch_program) {
        ASSERT_EQ(complete.size(), 2u) << "the variants write the same file";
    }

    std::mt19937 random(1995);
    const int kills = kills_asked();
    int killed = 0;
    for (int k = 0; k < kills; ++k) {
        const auto after = std::chrono::microseconds(random() % static_cast<unsigned>(longest.count() + 1));
        const auto r =
            test::run_program_killed(c.program, c.args(home.path(), k % 2), env(c.keys(k % 2)), after);
        if (r.exit_code == 128 + SIGKILL) ++killed;
        ASSERT_TRUE(fs::exists(file)) << c.what << ": gone after kill " << k;
        const std::string bytes = read_file(file);
        if (c.whole == Whole::PdfDocument) {
            ASSERT_TRUE(is_whole_pdf(bytes)) << c.what << ": torn after kill " << k;
        } else {
            ASSERT_TRUE(complete.contains(bytes))
                << c.what << ": torn after kill " << k << " (" << bytes.size()
                << " bytes, a complete run writes " << complete.begin()->size() << ")";
        }
        discard_recovery_files();
    }
    std::printf("%s: %d of %d runs killed\n", c.what, killed, kills);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramKillTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kestra
