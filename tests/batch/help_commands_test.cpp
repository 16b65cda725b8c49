// kestra-batch audit and help: the report of a saved return and help topics
// as text.
#include <gtest/gtest.h>

#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra {
namespace {

using test::ProgramResult;
using test::TempDir;

struct HelpCommandsTest : ::testing::Test {
    TempDir home;
    ProgramResult batch(const std::vector<std::string>& args) {
        return test::run_program(KESTRA_BATCH, args, {{"KESTRA_HOME", home.path().string()}});
    }
};

TEST_F(HelpCommandsTest, AuditListsTheFailingChecksOfASavedReturnWithBlankLinesBetween) {
    const std::string file = (home / "SMITH.NJ4").string();
    ASSERT_EQ(batch({"calc", "--save", file, "2=123-45-6789", "5=04/12/50", "16=12 MAIN ST", "17=TRENTON",
                     "18=NJ", "19=08601", "20=1101", "22=5"})
                  .exit_code,
              0);
    // Findings end the run with status 4, a clean return with 0.
    const ProgramResult r = batch({"audit", file});
    ASSERT_EQ(r.exit_code, 4) << r.err;
    EXPECT_EQ(r.out.substr(0, 4), "107 ");
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\n\n");
    EXPECT_EQ(r.out.find("110"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home / "KESTRA94" / "NJAUDIT.RPT"));

    ASSERT_EQ(batch({"calc", "--save", file, "0=JOHN", "1=SMITH", "2=123-45-6789", "5=04/12/50",
                     "16=12 MAIN ST", "17=TRENTON", "18=NJ", "19=08601", "20=1101"})
                  .exit_code,
              0);
    const ProgramResult clean = batch({"audit", file});
    EXPECT_EQ(clean.exit_code, 0);
    EXPECT_EQ(clean.out, "NOTHING TO REPORT\n");
    EXPECT_EQ(batch({"audit", (home / "NONE.NJ4").string()}).exit_code, 1);
    EXPECT_EQ(batch({"audit"}).exit_code, 2);
}

// Complete returns as a preparer enters them: a pensioner whose tax was
// withheld from the pension, a joint homeowner applying for the rebate with
// children named, and a Pennsylvania resident working in New Jersey.
TEST_F(HelpCommandsTest, CompleteReturnsHaveNothingToReport) {
    const std::vector<std::string> who = {"0=JOHN",        "1=SMITH",    "2=123-45-6789",
                                          "16=12 MAIN ST", "17=TRENTON", "19=08601"};
    const std::vector<std::vector<std::string>> returns = {
        {"18=NJ", "20=1101", "22=1", "5=01/15/24", "27=X", "56=12000", "51=4000", "85=100"},
        {"18=NJ",   "20=2104",        "22=2",         "5=04/12/50",  "8=MARY",
         "9=SMITH", "10=987-65-4321", "13=06/01/52",  "40=2",        "50=52000",
         "85=1400", "112=12 MAIN ST", "113=TRENTON",  "114=X",       "126=4200",
         "127=365", "14.1:0=ANN",     "14.1:1=SMITH", "14.1:6=PAUL", "14.1:7=SMITH"},
        {"-n", "18=PA", "20=PA", "22=1", "5=04/12/50", "85=52000", "89=300"},
    };
    for (const std::vector<std::string>& entries : returns) {
        std::vector<std::string> args = {"calc"};
        if (entries[0] == "-n") args.push_back("-n");
        args.insert(args.end(), who.begin(), who.end());
        for (const std::string& e : entries)
            if (e != "-n") args.push_back(e);
        const std::string file = (home / "CLIENT.NJ4").string();
        args.insert(args.end(), {"--save", file});
        const ProgramResult saved = batch(args);
        ASSERT_EQ(saved.exit_code, 0) << saved.err;
        EXPECT_EQ(batch({"audit", file}).out, "NOTHING TO REPORT\n") << entries[0] << " " << entries[1];
    }
}

TEST_F(HelpCommandsTest, HelpPrintsATopicOfAShippedFileOrOfAFileOfThisMachine) {
    const ProgramResult general = batch({"help", "NJSCRN2.H94", "4"});
    ASSERT_EQ(general.exit_code, 0) << general.err;
    EXPECT_EQ(general.out.substr(0, 24), "PRINTING AND PDF OUTPUT\n");

    const ProgramResult form = batch({"help", "RI94.H94", "--form", "13", "2"});
    ASSERT_EQ(form.exit_code, 0) << form.err;
    EXPECT_EQ(form.out.find("Statement of detail"), 0U);

    const std::string mine(
        "^\x01one\xFF^\x02two\xFF"
        "three\xFF~",
        19);
    test::write_file(home / "MINE.H94", mine);
    EXPECT_EQ(batch({"help", (home / "MINE.H94").string(), "1"}).out, "one\n");
    EXPECT_EQ(batch({"help", (home / "MINE.H94").string(), "2"}).out, "two\nthree\n");

    const ProgramResult missing = batch({"help", "NONE.H94", "1"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("Help file must be installed"), std::string::npos);
    EXPECT_NE(
        batch({"help", (home / "MINE.H94").string(), "--form", "2", "1"}).err.find("Help not available"),
        std::string::npos);
    EXPECT_EQ(batch({"help", "RI94.H94", "25"}).exit_code, 2);

    // An empty file, one cut before its end mark, a topic without lines and
    // a directory give no help: nothing printed, and the run fails.
    test::write_file(home / "EMPTY.H94", "");
    test::write_file(home / "CUT.H94", mine.substr(0, mine.size() - 1));
    test::write_file(home / "LAST.H94", "^\x01one\xFF^\x03~");
    std::filesystem::create_directory(home / "DIR.H94");
    for (const auto& [file, topic] :
         {std::pair{"EMPTY.H94", "1"}, {"CUT.H94", "1"}, {"LAST.H94", "3"}, {"DIR.H94", "1"}}) {
        const ProgramResult none = batch({"help", (home / file).string(), topic});
        EXPECT_EQ(none.exit_code, 1) << file;
        EXPECT_EQ(none.out, "") << file;
        EXPECT_NE(none.err.find(file), std::string::npos) << file;
    }
    EXPECT_EQ(batch({"help", "RI94.H94", "--form", "15", "1"}).exit_code, 2);
}

}  // namespace
}  // namespace kestra

#endif
