// The print menu and its pages of NJSCRN2.S94, driven by keys.
#include "print/print_menu.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/scripted_keys.h"
#include "print/control_codes.h"
#include "print/printer_driver.h"
#include "print/system_printer.h"
#include "print_fixture.h"
#include "screen/message_line.h"
#include "screen/screen_file.h"

namespace kestra {
namespace {

using test::PrintSession;

// Output is set to the printer so that the settings line reads "to Prn", and the driver is loaded
// so that the code table is filled before a test changes it.
struct PrintMenuTest : ::testing::Test {
    PrintSession p;
    Session& s = p.s;
    test::WatchedKeys* watched = nullptr;
    void SetUp() override {
        ASSERT_EQ(load_screen(s.screen, 0), 1);
        p.flag(PrintFlag::ToPrinter, 'Y');
        load_printer_driver(s);
    }
    // Keys from a script; the message line is noted at every key.
    void keys(const std::string& script) {
        // The script is turned into key codes up front because WatchedKeys takes a finished list.
        // The machine owns the new keys, and watched follows the latest script, so messages of an
        // earlier one are no longer seen.
        ScriptedKeys parsed(script);
        std::vector<KeyCode> list;
        while (!parsed.empty()) list.push_back(*parsed.next_key(-1));
        auto k = std::make_unique<test::WatchedKeys>(s.machine, list);
        watched = k.get();
        s.machine.set_keys(std::move(k));
    }
    // Rows are counted from 1 here, as on the screen, while the dump counts from 0.
    std::string row(int r) {
        return test::dump_screen_text(format_screen_dump(s.machine.video, 1), 1).at(r - 1);
    }
    bool seen(int message) {
        for (const std::string& m : watched->messages)
            if (m == message_text(message)) return true;
        return false;
    }
};

TEST_F(PrintMenuTest, TheMenuShowsTheSettingsAndAChoiceStartsPrinting) {
    keys("6");
    // True means that printing should start, false that the menu was left.
    EXPECT_TRUE(print_menu(s));
    EXPECT_EQ(print_flag(s.options, PrintFlag::Selection), '2');
    EXPECT_NE(row(7).find("Epson 24-pin"), std::string::npos);
    EXPECT_NE(row(8).find("Draft; Substitute; to Prn"), std::string::npos);
    EXPECT_NE(row(12).find(" YES/YES"), std::string::npos);
    // The menu switches to its own screen file while it runs and must put the former one back for
    // the caller.
    EXPECT_EQ(s.screen.store.menu_file, "NJSCRN1.S94");
    keys("4{Esc}{Esc}");  // 4, the preview, asks for a selection: Esc leaves it, then the menu
    EXPECT_FALSE(print_menu(s));
    EXPECT_NE(row(13).find("4  Print Preview"), std::string::npos);
}

TEST_F(PrintMenuTest, TheLetterAndInvoiceQuestions) {
    keys("3NY{Esc}");
    EXPECT_FALSE(print_menu(s));
    EXPECT_EQ(print_flag(s.options, PrintFlag::ClientLetter), 'N');
    EXPECT_EQ(print_flag(s.options, PrintFlag::ClientInvoice), 'Y');
    EXPECT_NE(row(12).find("  NO/YES"), std::string::npos);
}

TEST_F(PrintMenuTest, ModelPortAndSetupString) {
    // 1 opens the printer page, 1 and 5 pick the model, 2 asks for code editing and is refused, 3
    // and 3 pick the port, and 4 takes the setup string. Model and port together give "53"; the
    // string's 5 characters are padded with 35 spaces to 40.
    keys(
        "115"
        "2"
        "33"
        "4\\27 E{Enter}"
        "{Esc}{Esc}");
    EXPECT_FALSE(print_menu(s));
    EXPECT_EQ(s.options.printer, "53");
    EXPECT_EQ(s.print.codes.code('A'),
              "\x1b"
              "E");         // the HP driver
    EXPECT_TRUE(seen(18));  // no code editing on a page printer
    EXPECT_EQ(s.options.setup_string, "\\27 E" + std::string(35, ' '));
}

TEST_F(PrintMenuTest, CodesSetByHandAndBackToTheDriver) {
    // The numbers are decimal byte values typed over the start of the table: 200 becomes 0xC8 and
    // 66 the letter B. The rest of code A stays as the driver set it, and Y keeps the change.
    keys(
        "12"
        "200{Enter}66{Esc}Y"
        "{Esc}{Esc}");
    EXPECT_FALSE(print_menu(s));
    EXPECT_EQ(s.options.control_mode, 'M');
    EXPECT_EQ(s.print.codes.code('A'),
              "\xc8"
              "B\x1bx1");
    // A new model keeps the codes set by hand unless they are reset.
    keys(
        "113N"
        "{Esc}{Esc}");
    print_menu(s);
    EXPECT_EQ(s.print.codes.code('A'),
              "\xc8"
              "B\x1bx1");
    EXPECT_EQ(s.print.codes.code('L'),
              "\x1b"
              "F");
    keys(
        "114Y"
        "{Esc}{Esc}");
    print_menu(s);
    EXPECT_EQ(s.options.control_mode, 'D');
    EXPECT_EQ(s.print.codes.code('A'), "\x12\x1bI\x02");
    // Editing given up: the table and the codes are the driver's again.
    keys(
        "12"
        "99{Esc}N"
        "{Esc}{Esc}");
    print_menu(s);
    EXPECT_EQ(s.options.control_mode, 'D');
    EXPECT_EQ(s.print.codes.code('A'), "\x12\x1bI\x02");
    EXPECT_EQ(s.options.control_codes[0], 0x12);
}

TEST_F(PrintMenuTest, TheTwoOptionsPages) {
    s.options.flags[3] = 'N';  // no auto-advance: Tab leaves each field
    // The first page takes both modes, the copies and the two adjustments, with -3 typed as two
    // keys. PgDn moves to the second page, F2 ends the options and Esc leaves the menu.
    keys(
        "2"
        "2{Tab}3{Tab}4{Tab}-3{Tab}2{PgDn}N{Tab}Y{F2}"
        "{Esc}");
    EXPECT_FALSE(print_menu(s));
    EXPECT_EQ(print_flag(s.options, PrintFlag::MainMode), '2');
    EXPECT_EQ(print_flag(s.options, PrintFlag::ScheduleStyle), '3');
    EXPECT_EQ(print_flag(s.options, PrintFlag::Copies), '4');
    EXPECT_EQ(s.options.h_adjust_value, -3);
    EXPECT_EQ(s.options.v_adjust_value, 2);
    EXPECT_EQ(print_flag(s.options, PrintFlag::Statements), 'N');
    EXPECT_EQ(print_flag(s.options, PrintFlag::Underline), 'Y');
}

// Each answer of the second options page lands in its own setting: two
// patterns in which every field differs from its neighbours.
TEST_F(PrintMenuTest, EverySecondPageAnswerGovernsItsOwnSetting) {
    constexpr std::array PAGE_2{
        PrintFlag::Statements,     PrintFlag::Underline,    PrintFlag::Uncollated,
        PrintFlag::ToPrinter,      PrintFlag::BlankPages,   PrintFlag::Pause,
        PrintFlag::SignatureDates, PrintFlag::PreparerDate, PrintFlag::LettersWithSelected};
    for (const std::string answers : {"NYNYNYNYN", "YNYNYNYNY"}) {
        SCOPED_TRACE(answers);
        s.options.flags[3] = 'N';
        std::string script = "2{PgDn}";
        for (size_t i = 0; i < answers.size(); ++i) {
            script += std::string(1, answers[i]) + "{Tab}";
            if (i == 3) script += "{Tab}";  // past the print file directory
        }
        keys(script + "{F2}{Esc}");
        const char selection = print_flag(s.options, PrintFlag::Selection);
        EXPECT_FALSE(print_menu(s));
        for (size_t i = 0; i < PAGE_2.size(); ++i)
            EXPECT_EQ(print_flag(s.options, PAGE_2[i]), answers[i]) << "answer " << i;
        EXPECT_EQ(print_flag(s.options, PrintFlag::Selection), selection);
    }
}

// Where the system has a print spooler, the port list also offers each of
// its printers: LPT1 then prints the returns' PDFs there (lp -d NAME), in
// this and every later run, until a port is chosen again.
TEST_F(PrintMenuTest, TheSpoolersPrintersJoinThePortList) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::filesystem::path bin = p.r.c / "bin";
    std::filesystem::create_directories(bin);
    test::write_file(
        bin / "lpstat",
        "#!/bin/sh\n[ \"$1\" = -e ] || exit 2\nprintf 'office\\nfront-desk\\nbad/name\\noffice\\n'\n");
    ::chmod((bin / "lpstat").c_str(), 0755);
    ::setenv("PATH", bin.c_str(), 1);
    // From LPT1 down past the four ports and the heading to the second printer.
    keys("13{Down}{Down}{Down}{Down}{Down}{Enter}{Esc}{Esc}");
    EXPECT_FALSE(print_menu(s));
    EXPECT_EQ(s.options.printer[1], '1');
    EXPECT_EQ(chosen_system_printer(s), "front-desk");
    const PortDestination d = printer_port_destination(s, 1);
    EXPECT_EQ(d.kind, PortKind::PdfProgram);
    EXPECT_EQ(d.path, "lp");
    EXPECT_EQ(d.args, (std::vector<std::string>{"-d", "front-desk"}));
    EXPECT_EQ(printer_port_destination(s, 2).kind, PortKind::DosFile);
    keys("{Esc}");
    ASSERT_TRUE(use_menu_file(s.screen, "NJSCRN2.S94"));
    printer_setup_menu(s);
    EXPECT_NE(row(10).find("LPT1 on front-desk"), std::string::npos) << row(10);
    // A port chosen again forgets the printer.
    keys("13{Up}{Up}{Up}{Up}{Enter}{Esc}{Esc}");
    EXPECT_FALSE(print_menu(s));
    EXPECT_EQ(s.options.printer[1], '2');
    EXPECT_EQ(chosen_system_printer(s), "");
    EXPECT_FALSE(std::filesystem::exists(p.program / "PRINTER.DST"));

    // Without a spooler, or with one that does not answer, the list is the
    // four ports as ever.
    for (const char* lpstat : {"", "#!/bin/sh\necho 'lpstat: scheduler not responding' >&2\nexit 1\n"}) {
        std::filesystem::remove(bin / "lpstat");
        if (*lpstat != '\0') {
            test::write_file(bin / "lpstat", lpstat);
            ::chmod((bin / "lpstat").c_str(), 0755);
        }
        keys("133{Esc}{Esc}");
        EXPECT_FALSE(print_menu(s));
        EXPECT_EQ(s.options.printer[1], '3') << lpstat;
        EXPECT_EQ(chosen_system_printer(s), "");
        s.options.printer[1] = '1';
    }
    ::setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace kestra
