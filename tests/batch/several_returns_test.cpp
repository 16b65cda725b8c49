// kestra-batch show, audit, letter and print over several return files in
// one run: each return's output as a run of its own gives it, a file that
// fails named while the others are done, and the exit status of the worst.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "batch_home.h"
#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::ProgramResult;

struct SeasonTest : test::BatchHomeTest {
    // Two returns that differ in every command's output: one with audit
    // findings and a fee, one clean; and a file that is no return.
    std::string jones = (home / "JONES.NJ4").string();
    std::string smith = (home / "SMITH.NJ4").string();
    std::string broken = (home / "BROKEN.NJ4").string();
    void SetUp() override {
        ASSERT_EQ(batch({"calc", "--save", jones, "0=ANN", "1=JONES", "50=30000", "22=5"}).exit_code, 0);
        ASSERT_EQ(batch({"calc", "--save", smith, "0=JOHN", "1=SMITH", "2=123-45-6789", "5=04/12/50",
                         "16=12 MAIN ST", "17=TRENTON", "18=NJ", "19=08601", "20=1101", "50=52000"})
                      .exit_code,
                  0);
        test::write_file(broken, "not a return");
    }
    static std::string headed(const std::string& file, const std::string& out) {
        return "==> " + file + " <==\n" + out;
    }
    // A file's bytes without the moment a PDF was made, which two runs
    // a second apart give differently.
    static std::string without_creation_date(std::string bytes) {
        const size_t at = bytes.find("/CreationDate (");
        if (at != std::string::npos) bytes.erase(at, bytes.find(')', at) + 1 - at);
        return bytes;
    }
};

TEST_F(SeasonTest, EachReturnOfARunGivesTheOutputOfARunOfItsOwn) {
    const std::vector<std::vector<std::string>> commands{
        {"show"},   {"show", "--recalc"},     {"show", "--json"}, {"audit"}, {"audit", "--json"},
        {"letter"}, {"letter", "--statement"}};
    for (const std::vector<std::string>& command : commands) {
        const std::string label = command.size() > 1 ? command[0] + " " + command[1] : command[0];
        std::vector<std::string> season = command;
        season.insert(season.end(), {jones, smith, jones});
        std::vector<std::string> alone_jones = command, alone_smith = command;
        alone_jones.push_back(jones);
        alone_smith.push_back(smith);
        const ProgramResult a = batch(alone_jones), b = batch(alone_smith), all = batch(season);
        EXPECT_EQ(all.out, headed(jones, a.out) + headed(smith, b.out) + headed(jones, a.out)) << label;
        EXPECT_EQ(all.err, a.err + b.err + a.err) << label;
        EXPECT_EQ(all.exit_code, std::max(a.exit_code, b.exit_code)) << label;
    }
}

TEST_F(SeasonTest, AReturnThatFailsIsNamedAndTheOthersAreDone) {
    for (const std::string command : {"show", "audit", "letter"}) {
        const ProgramResult smith_alone = batch({command, smith});
        const ProgramResult all = batch({command, broken, smith, (home / "NONE.NJ4").string()});
        EXPECT_EQ(all.exit_code, 1) << command;
        EXPECT_NE(all.err.find(broken), std::string::npos) << command << ": " << all.err;
        EXPECT_NE(all.err.find("NONE.NJ4"), std::string::npos) << command << ": " << all.err;
        EXPECT_NE(all.out.find(headed(smith, smith_alone.out)), std::string::npos) << command;
    }
    // Findings alone give the audit's status 4; a failure outweighs them.
    EXPECT_EQ(batch({"audit", jones, smith}).exit_code, 4);
    EXPECT_EQ(batch({"audit", jones, broken}).exit_code, 1);
    EXPECT_EQ(batch({"show"}).exit_code, 2);
}

// A run over several returns leaves in the program directory what runs of
// their own leave (no audit report, no lock file), and an audit report the
// program directory refuses fails each return as it fails a run of its own.
TEST_F(SeasonTest, ASeasonLeavesTheProgramDirectoryAsRunsOfTheirOwnDo) {
    const fs::path program = home / "KESTRA94";
    const auto entries = [&program] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(program)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"audit"}, {"show", "--recalc"}, {"letter"}}) {
        std::vector<std::string> season = command;
        season.insert(season.end(), {jones, smith, jones});
        batch(season);
        const std::vector<std::string> after_season = entries();
        for (const std::string& file : {jones, smith}) {
            std::vector<std::string> alone = command;
            alone.push_back(file);
            batch(alone);
        }
        EXPECT_EQ(after_season, entries()) << command[0];
        EXPECT_FALSE(fs::exists(program / "NJAUDIT.RPT")) << command[0];
    }
    fs::create_directories(program / "NJAUDIT.RPT");
    const ProgramResult a = batch({"audit", jones}), b = batch({"audit", smith});
    const ProgramResult all = batch({"audit", jones, smith});
    EXPECT_EQ(a.exit_code, 1);
    EXPECT_EQ(all.exit_code, 1);
    EXPECT_EQ(all.err, a.err + b.err);
    EXPECT_EQ(all.out, headed(jones, a.out) + headed(smith, b.out));
}

TEST_F(SeasonTest, PrintToADirectoryWritesOneOutputPerReturn) {
    const fs::path to = home / "PRINTS";
    fs::create_directories(to);
    for (const bool pdf : {false, true}) {
        const std::string ext = pdf ? ".pdf" : ".LDT";
        std::vector<std::string> args{"print", "--to", to.string(), jones, broken, smith};
        if (pdf) args.push_back("--pdf");
        const ProgramResult all = batch(args);
        EXPECT_EQ(all.exit_code, 1) << ext;
        EXPECT_NE(all.err.find(broken), std::string::npos) << ext;
        EXPECT_FALSE(fs::exists(to / ("BROKEN" + ext))) << ext;
        for (const std::string& file : {jones, smith}) {
            const std::string stem = fs::path(file).stem().string();
            const fs::path alone = home / ("alone" + ext);
            ASSERT_EQ(batch({"print", file, alone.string()}).exit_code, 0) << ext;
            EXPECT_EQ(without_creation_date(test::read_file(to / (stem + ext))),
                      without_creation_date(test::read_file(alone)))
                << stem << ext;
        }
    }
    EXPECT_EQ(batch({"print", "--to", (home / "NONE").string(), jones}).exit_code, 1);
    EXPECT_EQ(batch({"print", jones}).exit_code, 2);
    EXPECT_EQ(batch({"print", "--pdf", jones, (home / "x").string()}).exit_code, 2);
}

}  // namespace
}  // namespace kestra

#endif
