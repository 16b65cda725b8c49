// kestra-batch letter: a saved return's instruction letter and client
// statement as text, built from the sections it puts in place.
#include <gtest/gtest.h>

#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra {
namespace {

using test::ProgramResult;
using test::TempDir;

// Runs the batch program as a separate process on a fresh KESTRA_HOME. SetUp calculates and saves
// a small return there; the tests then ask for its letter or statement and check the text, the
// section file on disk and the exit code. The clock is pinned to April 3, 1995 because the letter
// prints the date. home must stay declared before file, whose initializer uses it.
struct LetterCommandTest : ::testing::Test {
    TempDir home;
    std::string file = (home / "SMITH.NJ4").string();
    ProgramResult batch(const std::vector<std::string>& args) {
        return test::run_program(
            KESTRA_BATCH, args,
            {{"KESTRA_HOME", home.path().string()}, {"KESTRA_CLOCK", "1995-04-03 10:00"}});
    }
    void SetUp() override {
        const ProgramResult saved = batch({"calc", "0=JOHN", "1=SMITH", "16=12 MAIN ST", "--save", file});
        // A fatal failure here keeps the test body from running without a saved return.
        ASSERT_EQ(saved.exit_code, 0) << saved.err;
    }
};

TEST_F(LetterCommandTest, TheLetterAndTheStatementAreBuiltFromTheShippedSections) {
    const ProgramResult letter = batch({"letter", file});
    ASSERT_EQ(letter.exit_code, 0) << letter.err;
    EXPECT_EQ(letter.out.substr(0, 1), "\n") << "the letterhead's blank firm line is dropped, not the margin";
    EXPECT_NE(letter.out.find("\nApril 03, 1995\n\nSMITH, JOHN\n12 MAIN ST\n"), std::string::npos);
    EXPECT_NE(letter.out.find("Dear Client:\n"), std::string::npos);
    // The printed letter's five-space margin and its page breaks have no place in the text form.
    EXPECT_EQ(letter.out.find("     Dear"), std::string::npos);
    EXPECT_EQ(letter.out.find('\f'), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home / "KESTRA94" / "RI94LTR.K"));

    const ProgramResult statement = batch({"letter", "--statement", file});
    ASSERT_EQ(statement.exit_code, 0) << statement.err;
    EXPECT_NE(statement.out.find("STATEMENT FOR SERVICES"), std::string::npos);
    EXPECT_EQ(statement.out.find("Dear Client:"), std::string::npos);
}

TEST_F(LetterCommandTest, APreparersOwnSectionIsUsedAndKept) {
    // Written before the command runs, so the existing section has to win: %NAME becomes the last
    // name alone, and CR LF comes out as a plain newline.
    test::write_file(home / "KESTRA94" / "RI94LTR.K",
                     "Statement Body           \r\nOur own invoice for %NAME\r\n");
    const ProgramResult statement = batch({"letter", file, "--statement"});
    ASSERT_EQ(statement.exit_code, 0) << statement.err;
    EXPECT_NE(statement.out.find("\nOur own invoice for SMITH\n"), std::string::npos);
    EXPECT_EQ(test::read_file(home / "KESTRA94" / "RI94LTR.K"),
              "Statement Body           \r\nOur own invoice for %NAME\r\n");
}

TEST_F(LetterCommandTest, AMissingOrMalformedFileIsAnError) {
    // The length is passed because the literal holds a zero byte; without it the string would end
    // after one byte.
    test::write_file(home / "BAD.NJ4", std::string("\x29\x00H", 3));
    // A return that cannot be loaded exits with 1, a command line without a file with 2.
    EXPECT_EQ(batch({"letter", (home / "BAD.NJ4").string()}).exit_code, 1);
    EXPECT_EQ(batch({"letter", (home / "NONE.NJ4").string()}).exit_code, 1);
    EXPECT_EQ(batch({"letter"}).exit_code, 2);
}

}  // namespace
}  // namespace kestra

#endif
