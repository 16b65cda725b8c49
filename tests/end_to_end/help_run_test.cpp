// F1 and Alt-K in a run of the real kestra binary: the help of the page the
// form is on, the audit report beside the form, and the form back after.
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestra {
namespace {

TEST(HelpRun, F1ShowsThePagesHelpAndAltKTheAuditReportBesideTheForm) {
    test::TempDir home;
    const std::map<std::string, std::string> env = {
        {"KESTRA_HOME", home.path().string()},
        {"KESTRA_KEYS", "11{PgDn}{Dump}{F1}1{Dump}{Esc}{Dump}{Alt-K}{Dump}{Esc}{Esc}{Esc}{Esc}Q"},
        {"KESTRA_CLOCK", "1995-04-03 09:05"},
        {"KESTRA_SCREEN_DUMP", (home / "dump.txt").string()}};
    const auto r = test::run_program(KESTRA_BINARY, {}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string dump = test::read_file(home / "dump.txt");
    const auto form = test::dump_screen_text(dump, 1);
    const auto help = test::dump_screen_text(dump, 2);
    const auto back = test::dump_screen_text(dump, 3);
    const auto audit = test::dump_screen_text(dump, 4);
    ASSERT_EQ(help.size(), 25U);
    // Rows are UTF-8: the frame characters take three bytes each.
    EXPECT_NE(help[2].find("NJ-1040  Filing status and exemptions"), std::string::npos);
    EXPECT_NE(audit[2].find("005 ADDRESS INCOMPLETE"), std::string::npos);
    for (int row = 1; row < 23; ++row) EXPECT_EQ(back[row], form[row]) << row;
    EXPECT_FALSE(std::filesystem::exists(home / "KESTRA94" / "NJAUDIT.RPT"));
}

}  // namespace
}  // namespace kestra
