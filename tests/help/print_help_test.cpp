#include <gtest/gtest.h>

#include "forms/field_values.h"
#include "help/help_text.h"
#include "help/help_viewer.h"
#include "help/print_help.h"
#include "help_fixture.h"
#include "print/print_settings.h"
#include "return_fixture.h"

namespace kestra {
namespace {

// Printing to the print output file TAX.LDT in the program directory.
struct PrintHelpTest : ::testing::Test {
    test::ReturnSession r{1};
    Session& s = r.s;
    PrintHelpTest() {
        s.machine.dos.change_directory("C:\\KESTRA94");
        s.options.print_dir = "C:\\KESTRA94";
        set_print_flag(s.options, PrintFlag::ToPrinter, 'N');
        write_value(s.forms.main_area.data(), f1::text(0), "JOHN");
        write_value(s.forms.main_area.data(), f1::text(1), "SMITH");
    }
    void load(const std::string& stream, HelpMode mode) {
        parse_help_stream(stream, s.help);
        s.help.mode = mode;
    }
    std::string printed() { return test::read_file(r.c / "KESTRA94" / "TAX.LDT"); }
};

TEST_F(PrintHelpTest, AReportOf60LinesTakesTwoPagesUnderItsHeading) {
    load(test::numbered_lines(60), HelpMode::Audit);
    print_help_text(s);
    const std::string head = "(1994) KESTRA AUDIT       " + s.print.name_lines.joint + "\r\n\r\n";
    std::string page1 = head, page2 = head;
    for (int i = 1; i <= 56; ++i) page1 += "line " + std::to_string(i) + "\r\n";
    for (int i = 57; i <= 60; ++i) page2 += "line " + std::to_string(i) + "\r\n";
    EXPECT_EQ(printed(), page1 + "\f" + page2 + "\f");
    EXPECT_NE(s.print.name_lines.joint.find("SMITH"), std::string::npos);
    EXPECT_EQ(s.shell.return_name, std::string(8, ' '));  // the return keeps its own name
}

TEST_F(PrintHelpTest, HelpPrintsFromTopicOneWithHighlightsAsBlanksAndEmptyLinesKept) {
    load(test::topic_mark(0) + test::help_line("before topic 1") + test::topic_mark(1) +
             test::help_line("\x02Title\x02 \x93") + test::help_line("") + test::help_line("end"),
         HelpMode::Help);
    print_help_text(s);
    EXPECT_EQ(printed(), "(1994) KESTRA HELP\r\n\r\nTitle  the\r\n\r\nend\r\n\f");
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

TEST_F(PrintHelpTest, F2InTheWindowPrintsWithoutLeavingIt) {
    load(test::topic_mark(1) + test::help_line("only line"), HelpMode::Help);
    auto keys = std::make_unique<ScriptedKeys>("{F2}{Down}{Esc}");
    const ScriptedKeys& script = *keys;
    s.machine.set_keys(std::move(keys));
    view_help(s, 1);
    EXPECT_EQ(printed(), "(1994) KESTRA HELP\r\n\r\nonly line\r\n\f");
    EXPECT_TRUE(script.empty()) << "the window was left before its Down and Esc";
}

}  // namespace
}  // namespace kestra
