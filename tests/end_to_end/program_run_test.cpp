// Runs of the real kestra binary from key scripts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "shell/build_date.h"
#include "shell/start_up.h"
#include "test_support.h"

namespace kestra {
namespace {

using test::TempDir;

struct ProgramRunTest : ::testing::Test {
    TempDir home;
    std::map<std::string, std::string> env(const std::string& keys) {
        return {{"KESTRA_HOME", home.path().string()},
                {"KESTRA_KEYS", keys},
                {"KESTRA_CLOCK", "1995-04-03 09:05"},
                {"KESTRA_SCREEN_DUMP", (home / "dump.txt").string()}};
    }
    std::string dump() { return test::read_file(home / "dump.txt"); }
};

bool screen_has(const std::vector<std::string>& screen, const std::string& text) {
    for (const auto& line : screen)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A settings screen left with F2 writes the settings file at once: the run
// here never ends normally (its key script runs out), and the settings are
// in the file all the same.
TEST_F(ProgramRunTest, ASettingsScreenLeftWithF2WritesTheSettingsFileAtOnce) {
    struct Case {
        const char* screen;
        const char* keys;
        char line;
        size_t column;
        const char* value;
    };
    const Case cases[] = {
        {"fees", "11{Alt-L}1225.00{F2}", '5', 7, " 25.00"},
        {"print options", "11{F7}23{F2}", 'D', 2, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        std::filesystem::remove_all(home / "KESTRA94");
        const auto r = test::run_program(KESTRA_BINARY, {}, env(c.keys));
        EXPECT_EQ(r.exit_code, 3) << r.err;
        const std::string file = test::read_file(home / "KESTRA94" / "RI94.OPT");
        const size_t at = file.find(std::string("\n") + c.line);
        ASSERT_NE(at, std::string::npos) << file;
        EXPECT_EQ(file.substr(at + 1 + c.column, std::string(c.value).size()), c.value) << file;
    }
}

// Recovery files at the start: each question on the screen as it was
// before the first, and one that cannot be read asks to be discarded.
TEST_F(ProgramRunTest, RecoveryQuestionsAtTheStart) {
    const auto program_dir = home / "KESTRA94";
    std::filesystem::create_directories(program_dir);
    const auto saved =
        test::run_program(KESTRA_BATCH, {"calc", "0=KEPT", "--save", (home / "R.NJ4").string()},
                          {{"KESTRA_HOME", home.path().string()}});
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    const std::string good = test::read_file(home / "R.NJ4");
    test::write_file(program_dir / "ABERCROM.RNJ", good);
    test::write_file(program_dir / "BO.RNJ", good);
    auto r = test::run_program(KESTRA_BINARY, {}, env("{Dump}N{Dump}N{Dump}"));
    EXPECT_EQ(r.exit_code, 3) << r.err;
    const auto first = test::dump_screen_text(dump(), 1), second = test::dump_screen_text(dump(), 2);
    ASSERT_EQ(first.size(), 25u);
    ASSERT_EQ(second.size(), 25u);
    EXPECT_TRUE(screen_has(first, "Restore unsaved changes to ABERCROM?"));
    EXPECT_TRUE(screen_has(second, "Restore unsaved changes to BO?"));
    // Nothing of the first question stays beside the second one's box.
    for (size_t row = 0; row < second.size(); ++row) {
        const size_t question = second[row].find("║ Restore unsaved changes to BO?");
        if (question != std::string::npos) {
            EXPECT_EQ(second[row].find_first_not_of(' '), question) << second[row];
        }
    }
    EXPECT_FALSE(screen_has(second, "ABERCROM"));
    EXPECT_TRUE(std::filesystem::exists(program_dir / "ABERCROM.RNJ"));
    EXPECT_TRUE(std::filesystem::exists(program_dir / "BO.RNJ"));

    std::filesystem::remove(program_dir / "ABERCROM.RNJ");
    std::filesystem::remove(program_dir / "BO.RNJ");
    for (const char* answer : {"N", "Y"}) {
        SCOPED_TRACE(answer);
        test::write_file(program_dir / "CRASHED.RNJ", good.substr(0, 40));
        std::filesystem::remove(home / "dump.txt");
        r = test::run_program(KESTRA_BINARY, {}, env(std::string("{Dump}") + answer + "{Dump}"));
        EXPECT_EQ(r.exit_code, 3) << r.err;
        EXPECT_TRUE(screen_has(test::dump_screen_text(dump(), 1),
                               "Unsaved changes to CRASHED cannot be read. Discard them?"));
        EXPECT_EQ(std::filesystem::exists(program_dir / "CRASHED.RNJ"), answer[0] == 'N');
        EXPECT_TRUE(screen_has(test::dump_screen_text(dump(), 2), "MAIN MENU"));
    }
}

// However a run ends (here its key script runs out in a new return, whose
// work file is made as it starts), its work file and the lock of its name
// go with it.
TEST_F(ProgramRunTest, ARunThatEndsBeforeItsQuitLeavesNoWorkFile) {
    const auto r = test::run_program(KESTRA_BINARY, {}, env("11"));
    EXPECT_EQ(r.exit_code, 3) << r.err;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(home / "KESTRA94"))
        if (entry.path().filename().string().rfind("TEMP!", 0) == 0) left.push_back(entry.path().filename());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(ProgramRunTest, MenusThenQuitShowTheClosingScreen) {
    auto r = test::run_program(KESTRA_BINARY, {}, env("{Dump}1{Dump}{Esc}{Dump}Q"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto main_menu = test::dump_screen_text(dump(), 1);
    ASSERT_EQ(main_menu.size(), 25u);
    EXPECT_EQ(main_menu[0].substr(0, 12), build_version_tag("RI94PRO.mmdd", build_date()));
    EXPECT_EQ(main_menu[0].substr(13, 5), "00000");
    EXPECT_EQ(main_menu[0].substr(65, 8), "04/03/95");
    EXPECT_EQ(main_menu[0].substr(74, 5), "09:05");
    EXPECT_EQ(main_menu[24].substr(72, 8), "F0Return");
    auto return_menu = test::dump_screen_text(dump(), 2);
    EXPECT_NE(return_menu, main_menu);
    auto back = test::dump_screen_text(dump(), 3);
    for (int row = 0; row < 23; ++row) EXPECT_EQ(back[row], main_menu[row]) << row;
    auto closing = test::dump_screen_text(dump(), 4);
    EXPECT_EQ(closing[9].substr(27, 26), "THANK YOU for using Kestra");
    EXPECT_EQ(closing[18].substr(17, 46), "REMEMBER TO BACKUP YOUR TAX RETURN DATA FILES.");
    EXPECT_NE(r.out.find("THANK YOU for using Kestra"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home / "KESTRA94" / "RI94.OPT"));
}

// What a killed run left behind goes at the next start: the temporary files
// of a save, a copy, a letter section, the settings, a half-written return
// file and a half-written PDF. A file another copy is still writing stays,
// and so does every file of the preparer.
TEST_F(ProgramRunTest, TheNextStartRemovesWhatAnEndedRunLeft) {
    ASSERT_EQ(test::run_program(KESTRA_BINARY, {"q"}, env("")).exit_code, 0);
    const std::filesystem::path program = home / "KESTRA94";
    std::filesystem::create_directories(program / "PRINTS");
    const std::vector<std::filesystem::path> leftovers = {program / "SMITH.$$$",
                                                          program / "SMITH.$$C",
                                                          program / "RI94LTR.$$$",
                                                          program / "RI94OPT.$$$",
                                                          program / "SMITH.NJ4.Ab12Cd",
                                                          program / "SMITH.$$P",
                                                          program / "PRINTS" / "SMITH.PDF.Xy34Zw"};
    const std::vector<std::filesystem::path> kept = {program / "SMITH.NJ4", program / "NOTES.TXT",
                                                     program / "PRINTS" / "SMITH.PDF", program / "JONES.$$$"};
    for (const auto& p : leftovers) test::write_file(p, "left");
    for (const auto& p : kept) test::write_file(p, "kept");
    const int held = ::open((program / "JONES.$$$").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto r = test::run_program(KESTRA_BINARY, {"q"}, env(""));
    ::close(held);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const auto& p : leftovers) EXPECT_FALSE(std::filesystem::exists(p)) << p;
    for (const auto& p : kept) EXPECT_EQ(test::read_file(p), "kept") << p;
}

TEST_F(ProgramRunTest, FirstArgumentIsTheFirstChoice) {
    auto r = test::run_program(KESTRA_BINARY, {"q"}, env(""));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(home / "KESTRA94" / "RI94.OPT"));
    std::filesystem::remove(home / "dump.txt");
    r = test::run_program(KESTRA_BINARY, {"1"}, env("{Dump}{Esc}Q"));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(screen_has(test::dump_screen_text(dump(), 1), "Nonresident") ||
                screen_has(test::dump_screen_text(dump(), 1), "NONRESIDENT"));
}

TEST_F(ProgramRunTest, MissingDefinitionFilesEndWithMessageZeroAndCodeEight) {
    TempDir empty_b;
    auto e = env("Q");
    e["KESTRA_DRIVE_B"] = empty_b.path().string();
    auto r = test::run_program(KESTRA_BINARY, {}, e);
    EXPECT_EQ(r.exit_code, 8);
    EXPECT_NE(r.err.find("Program disk not in B: or not installed"), std::string::npos);
    // The file and where it was looked for, in this machine's terms.
    EXPECT_NE(r.err.find("NJFORMS.S94 not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("on drive B: (" + empty_b.path().string() + ";"), std::string::npos) << r.err;
}

// --help and --version answer on standard output, needing no terminal.
TEST_F(ProgramRunTest, HelpAndVersionAnswerWithoutATerminal) {
    const auto help = test::run_program(KESTRA_BINARY, {"--help"}, {{"KESTRA_HOME", home.path().string()}});
    EXPECT_EQ(help.exit_code, 0) << help.err;
    EXPECT_EQ(help.out.substr(0, 14), "Usage: kestra ");
    EXPECT_NE(help.out.find("-I "), std::string::npos);
    EXPECT_EQ(help.err, "");
    const auto version =
        test::run_program(KESTRA_BINARY, {"--version"}, {{"KESTRA_HOME", home.path().string()}});
    EXPECT_EQ(version.exit_code, 0) << version.err;
    EXPECT_EQ(version.out.substr(0, 17), "kestra (Kestra) 1");
    EXPECT_NE(version.out.find("tax year 1994"), std::string::npos);
}

TEST_F(ProgramRunTest, MalformedOrMissingFormFilesEndWithMessageZero) {
    struct Case {
        const char* file;
        const char* bytes;
    };
    for (Case c : {Case{"NJFORMS.S94", "only one line,\n"}, Case{"RI94.S94", "\x3c"}}) {
        TempDir b;
        std::filesystem::copy(KESTRA_DATA_DIR, b.path(), std::filesystem::copy_options::recursive);
        test::write_file(b / c.file, c.bytes);
        auto e = env("Q");
        e["KESTRA_DRIVE_B"] = b.path().string();
        auto r = test::run_program(KESTRA_BINARY, {}, e);
        EXPECT_EQ(r.exit_code, 8) << c.file;
        EXPECT_NE(r.err.find("Program disk not in B: or not installed"), std::string::npos) << c.file;
    }
}

// The menu files and code lists read after start-up are checked at the
// start, so that a missing one is not a menu that silently does nothing.
TEST_F(ProgramRunTest, DefinitionFilesReadLaterAreCheckedAtTheStart) {
    for (const char* file : {"NJSCRN2.S94", "NJSCRN3.S94", "NJSCRN4.S94", "RI94.KEY"}) {
        TempDir b;
        std::filesystem::copy(KESTRA_DATA_DIR, b.path(), std::filesystem::copy_options::recursive);
        std::filesystem::remove(b / file);
        auto e = env("Q");
        e["KESTRA_DRIVE_B"] = b.path().string();
        auto r = test::run_program(KESTRA_BINARY, {}, e);
        EXPECT_EQ(r.exit_code, 8) << file;
        EXPECT_NE(r.err.find("Program disk not in B: or not installed"), std::string::npos) << file;
        EXPECT_NE(r.err.find(std::string(file) + " not found"), std::string::npos) << file;
    }
}

TEST_F(ProgramRunTest, AWorkingAreaThatCannotBeMadeStopsTheStart) {
    test::write_file(home / "file", "not a directory");
    std::filesystem::create_symlink(home / "loop-b", home / "loop-a");
    std::filesystem::create_symlink(home / "loop-a", home / "loop-b");
    const std::string too_long = (home / std::string(5000, 'x')).string();
    for (const std::string& area : {(home / "file").string(), (home / "loop-a").string(), too_long}) {
        auto e = env("Q");
        e["KESTRA_HOME"] = area;
        auto r = test::run_program(KESTRA_BINARY, {}, e);
        EXPECT_EQ(r.exit_code, 8) << area.substr(0, 80) << ": " << r.err.substr(0, 200);
        EXPECT_NE(r.err.find("KESTRA_HOME"), std::string::npos);
    }
}

TEST_F(ProgramRunTest, ScriptThatRunsOutEndsWithItsOwnCode) {
    auto r = test::run_program(KESTRA_BINARY, {}, env("1"));
    EXPECT_EQ(r.exit_code, 3);
}

TEST_F(ProgramRunTest, KeyScriptFileThatCannotBeReadIsReportedBeforeStarting) {
    auto r = test::run_program(KESTRA_BINARY, {}, env("@" + (home / "no-such-script").string()));
    EXPECT_EQ(r.exit_code, 8);
    EXPECT_NE(r.err.find("cannot read the key script"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home / "KESTRA94"));
}

TEST_F(ProgramRunTest, AltLOnAFormCreatesTheClientsLetterFromTheShippedSections) {
    auto r = test::run_program(KESTRA_BINARY, {},
                               env("11JOHN{Tab}SMITH{Tab}{Alt-L}{Dump}2{Dump}1{Dump}{Esc}QQ{Dump}{Esc}yQ"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(screen_has(test::dump_screen_text(dump(), 1), "CLIENT CORRESPONDENCE"));
    EXPECT_TRUE(screen_has(test::dump_screen_text(dump(), 2), "Create Instruction Letter"));
    const auto editor = test::dump_screen_text(dump(), 3);
    EXPECT_TRUE(screen_has(editor, "Client Instruction Letter"));
    EXPECT_TRUE(screen_has(editor, "April 03, 1995"));
    EXPECT_TRUE(screen_has(editor, "Dear Client:"));
    EXPECT_TRUE(screen_has(editor, "  1"));
    EXPECT_TRUE(screen_has(test::dump_screen_text(dump(), 4), "Resident"));
    for (char c = 'A'; c <= 'K'; ++c)
        EXPECT_TRUE(std::filesystem::exists(home / "KESTRA94" / (std::string("RI94LTR.") + c)));
}

}  // namespace
}  // namespace kestra
