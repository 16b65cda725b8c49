// Runs of the real kestra binary that print: F7 on a new return makes the
// PDF of LPT1's default, and the print preview pages through the same job.
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestra {
namespace {

struct PrintRunTest : ::testing::Test {
    test::TempDir home;
    test::ProgramResult run(const std::string& keys) {
        return test::run_program(KESTRA_BINARY, {},
                                 {{"KESTRA_HOME", home.path().string()},
                                  {"KESTRA_KEYS", keys},
                                  {"KESTRA_CLOCK", "1995-04-03 09:05"},
                                  {"KESTRA_SCREEN_DUMP", (home / "dump.txt").string()}});
    }
    std::vector<std::string> screen(int n) {
        return test::dump_screen_text(test::read_file(home / "dump.txt"), n);
    }
};

TEST_F(PrintRunTest, WholeReturnToThePdfOfLptOneThenThePreview) {
    // A new resident return, F7, whole return; the message names the PDF.
    // Then F7 again, the preview of the whole return: page 2, back to page
    // 1, Esc to the print menu, Q back to the form.
    const auto r = run("11{F7}5{Dump}x{F7}45{Dump}{PgDn}{Dump}{PgUp}{Dump}{Esc}{Dump}Q{Esc}{Esc}Q");
    ASSERT_TRUE(std::filesystem::exists(home / "KESTRA94" / "PRINTS" / "TAX.PDF")) << r.err;
    EXPECT_EQ(test::read_file(home / "KESTRA94" / "PRINTS" / "TAX.PDF").substr(0, 5), "%PDF-");
    const std::string written = "PDF written: " + (home / "KESTRA94" / "PRINTS" / "TAX.PDF").string();
    EXPECT_EQ(screen(1).at(23).substr(2, written.size()), written);
    const auto first = screen(2), second = screen(3), again = screen(4), menu = screen(5);
    ASSERT_EQ(first.size(), 25u);
    ASSERT_EQ(first[23].substr(2, 10), "Page 1 of ");
    const std::string of = first[23].substr(12, first[23].find(' ', 12) - 12);
    EXPECT_GE(std::stoi(of), 2);
    EXPECT_EQ(first[0].substr(0, 7), "NJ-1040");
    EXPECT_EQ(second[23].substr(2, 10 + of.size()), "Page 2 of " + of);
    EXPECT_NE(second, first);
    EXPECT_EQ(again, first);
    bool menu_shown = false;
    for (const std::string& line : menu)
        menu_shown = menu_shown || line.find("PRINT MENU") != std::string::npos;
    EXPECT_TRUE(menu_shown);
    // The preview printed nothing: the one PDF is the one of the first job.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(home / "KESTRA94" / "PRINTS"))
        ++files;
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace kestra
