// The print output: the port, the return's print output file, the printer
// device PRN when that file cannot be created, and a printer not ready.
#include "print/print_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/scripted_keys.h"
#include "print/name_lines.h"
#include "print/print_settings.h"
#include "print_fixture.h"
#include "return_fixture.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

using test::read_file;
using test::ReturnSession;

// The flags get a known starting value, and the four port variables are cleared so that settings
// of the surrounding shell can't send the output elsewhere.
struct OutputTest : ::testing::Test {
    ReturnSession r{1};
    Session& s = r.s;
    void SetUp() override {
        s.options.print_flags = "114111YNNYNNYYNNYYYNNN";
        for (int n = 1; n <= 4; ++n) ::unsetenv(("KESTRA_LPT" + std::to_string(n)).c_str());
    }
    // The environment belongs to the whole process, so a port set by one test would reach the
    // next.
    void TearDown() override { ::unsetenv("KESTRA_LPT1"); }
    void to_file(const std::string& dir) {
        set_print_flag(s.options, PrintFlag::ToPrinter, 'N');
        s.options.print_dir = dir;
    }
    void keys(const std::string& script) { s.machine.set_keys(std::make_unique<ScriptedKeys>(script)); }
};

TEST_F(OutputTest, PrintingToFileWritesTheReturnsLdtFileAndReplacesAnOldOne) {
    std::filesystem::create_directories(r.c / "PRINTS");
    // The old contents are longer than the new ones, so a file that was not cut to zero first
    // would still show their tail.
    test::write_file(r.c / "PRINTS" / "SMITH.LDT", "old bytes that are longer");
    to_file("C:\\PRINTS");
    s.print.return_name = "SMITH   ";
    ASSERT_TRUE(open_print_output(s));
    // Trailing spaces are dropped before the line end. The control code sent next leaves no bytes
    // in this file.
    send_line(s, "Line one   ");
    send_code_direct(s, 'Q');
    close_print_output(s);
    EXPECT_EQ(read_file(r.c / "PRINTS" / "SMITH.LDT"), "Line one\r\n");
    // A blank return name gives the file name TAX.
    s.print.return_name = "        ";
    ASSERT_TRUE(open_print_output(s));
    close_print_output(s);
    EXPECT_TRUE(std::filesystem::exists(r.c / "PRINTS" / "TAX.LDT"));
}

TEST_F(OutputTest, AFileThatCannotBeCreatedGivesMessage39AndThePrinterDevice) {
    to_file("C:\\NOWHERE");
    // False reports only that the file could not be created. The output is still open, now to the
    // printer device, and has to be closed as usual.
    EXPECT_FALSE(open_print_output(s));
    EXPECT_EQ(test::message_line(s.machine.video), std::string(message_text(39)));
    send_print_byte(s, 'P');
    close_print_output(s);
    EXPECT_EQ(read_file(r.c / "KESTRA94" / "LPT1.PRN"), "P");
}

TEST_F(OutputTest, ThePortOfTheSettingsReceivesTheBytesAndLinesAreCounted) {
    // The second digit is the port, so the bytes go to LPT3.PRN.
    s.options.printer = "23";
    ASSERT_TRUE(check_printer_ready(s));
    ASSERT_TRUE(open_print_output(s));
    s.print.page_lines = 1;
    s.print.vertical_position = 300;
    send_line(s, "A");
    send_newline(s);
    close_print_output(s);
    EXPECT_EQ(read_file(r.c / "KESTRA94" / "LPT3.PRN"), "A\r\n\r\n");
    EXPECT_EQ(s.print.page_lines, 3);
    // Each line end moves the position by 60 and adds one to the lines: 300 + 2 * 60 = 420, and 1
    // + 2 = 3.
    EXPECT_EQ(s.print.vertical_position, 420);
}

TEST_F(OutputTest, APortThatCannotBeOpenedIsNotReadyAndEscCancels) {
    ::setenv("KESTRA_LPT1", (r.c / "missing" / "printer").c_str(), 1);
    auto watched = std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{key::ESC});
    auto* w = watched.get();
    s.machine.set_keys(std::move(watched));
    EXPECT_FALSE(check_printer_ready(s));
    EXPECT_EQ(w->messages, std::vector<std::string>{std::string(message_text(14))});
    // A key other than Esc goes on with the port still closed. The check then returns true, and
    // the loss shows only when the first byte is sent.
    keys("x");
    EXPECT_TRUE(check_printer_ready(s));
    send_print_byte(s, 'x');
    EXPECT_TRUE(s.print.output_lost);
    // Printing to file never asks.
    set_print_flag(s.options, PrintFlag::ToPrinter, 'N');
    keys("");
    EXPECT_TRUE(check_printer_ready(s));
}

TEST(NameLines, JointTaxpayerAndSpouseLines) {
    ReturnSession r(1);
    Session& s = r.s;
    uint8_t* m = s.forms.main_area.data();
    // The spouse's last name is added to the joint line only when it differs from the taxpayer's,
    // and a blank one is taken as the same. SMITH JR and SMITHSON differ although they begin
    // alike. Without a spouse the spouse line is a single space, not empty.
    const struct {
        const char *tp_last, *tp_first, *sp_first, *sp_last, *joint, *spouse;
    } cases[] = {
        {"SMITH", "JOHN", "MARY", "SMITH", "SMITH, JOHN & MARY", "SMITH, MARY"},
        {"SMITH", "JOHN", "MARY", "JONES", "SMITH, JOHN & MARY JONES", "JONES, MARY"},
        {"SMITH", "JOHN", "MARY", "", "SMITH, JOHN & MARY", "SMITH, MARY"},
        {"SMITH JR", "JOHN", "MARY", "SMITHSON", "SMITH JR, JOHN & MARY SMITHSON", "SMITHSON, MARY"},
        {"SMITH", "JOHN", "", "", "SMITH, JOHN", " "},
    };
    // All cases share one form, so each writes all four names; the blank ones clear what the case
    // before left behind.
    for (const auto& c : cases) {
        write_value(m, f1::text(1), c.tp_last);
        write_value(m, f1::text(0), c.tp_first);
        write_value(m, f1::text(8), c.sp_first);
        write_value(m, f1::text(9), c.sp_last);
        build_name_lines(s);
        EXPECT_EQ(s.print.name_lines.joint, c.joint);
        EXPECT_EQ(s.print.name_lines.taxpayer, std::string(c.tp_last) + ", " + c.tp_first);
        EXPECT_EQ(s.print.name_lines.spouse, c.spouse);
    }
    write_value(m, f1::text(1), std::string(20, 'L'));
    write_value(m, f1::text(0), std::string(20, 'F'));
    write_value(m, f1::text(8), std::string(20, 'S'));
    write_value(m, f1::text(9), std::string(20, 'T'));
    build_name_lines(s);
    // Four names of twenty characters would join to 20 + 2 + 20 + 3 + 20 + 1 + 20 = 86, but the
    // joint line ends at 52.
    EXPECT_EQ(s.print.name_lines.joint.size(), 52u);
}

}  // namespace
}  // namespace kestra
