// Print jobs: passes, copies and collation, the selected forms list, the
// shared print file rule, statements, blank forms and a printer that goes
// away in the middle of a job.
#include "print/print_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/scripted_keys.h"
#include "print/page_interpreter.h"
#include "print/print_output.h"
#include "print_fixture.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

using test::cmd;
using test::item;
using test::PrintSession;
using test::section;

std::string EOL() { return cmd(pc::END_LINE); }
// A print file whose one page prints the word.
std::string one_page(const std::string& word) {
    return section('1') + cmd(pc::PAGE, 1) + cmd(pc::HAS_DATA) + word + EOL() + cmd(pc::END_PAGE);
}

struct JobTest : ::testing::Test {
    PrintSession p;
    Session& s = p.s;
    int schedule_c = 0;
    int pension = 0;
    int estimate = 0;
    void SetUp() override {
        p.print_file("NJ1040.P94", one_page("MAIN"));
        p.print_file("NJA.P94", one_page("SCHED"));
        p.print_file("NJPEW.P94", one_page("PENSION"));
        p.print_file("NJ1040ES.P94", one_page("ESTIMATE"));
        schedule_c = p.add(9);
        pension = p.add(12);
        estimate = p.add(4);
        p.flag(PrintFlag::ClientLetter, 'N');
        p.flag(PrintFlag::ClientInvoice, 'N');
    }
    // The words printed, one per page, in order.
    std::string pages() {
        std::string words, out = p.output();
        for (size_t at = 0; (at = out.find_first_of("MSPE", at)) != std::string::npos;) {
            const size_t end = out.find('\r', at);
            words += out.substr(at, end - at) + " ";
            at = out.find('\f', end);
            if (at == std::string::npos) break;
        }
        return words;
    }
    int job() { return print_return_job(s); }
};

TEST_F(JobTest, CollatedCopiesPrintTheWholeReturnAgainUncollatedEachFormInARow) {
    p.flag(PrintFlag::Copies, '2');
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(pages(), "MAIN SCHED ESTIMATE PENSION MAIN SCHED ESTIMATE PENSION ");
    p.flag(PrintFlag::Uncollated, 'Y');
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(pages(), "MAIN MAIN SCHED SCHED ESTIMATE ESTIMATE PENSION PENSION ");
}

TEST_F(JobTest, WithoutStatementsAndWorksheetsOnlyTheEstimateWorksheetFollows) {
    p.flag(PrintFlag::Statements, 'N');
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(pages(), "MAIN SCHED ESTIMATE ");
}

TEST_F(JobTest, SchedulesOfTheSharedFilePrintOnceThroughTheFirst) {
    const int schedule_a = p.add(7);
    ASSERT_GT(schedule_a, 0);
    p.print_file("NJA.P94", one_page("SCHED") + item(pc::ITEM, "NJC") + section('1') + cmd(pc::PAGE, 2) +
                                cmd(pc::FIELD, 0) + EOL() + cmd(pc::END_PAGE));
    p.set_text(schedule_c, 0, "SHARED C");
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(pages(), "MAIN SCHED SHARED C ESTIMATE PENSION ");
}

TEST_F(JobTest, SelectedFormsTakeTheirCopiesOverNinePassesAndNoLetters) {
    int letters = 0;
    s.print.hooks.instruction_letter = [&](Session&) { ++letters; };
    p.flag(PrintFlag::ClientLetter, 'Y');
    p.flag(PrintFlag::Selection, '2');
    // The list holds the main form, the estimate, schedule C and the pension worksheet.
    s.machine.set_keys(std::make_unique<ScriptedKeys>("{Down}{Down}2{Down}1{Enter}"));
    ASSERT_EQ(load_screen(s.screen, 0), 1);
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(pages(), "SCHED PENSION SCHED ");
    EXPECT_EQ(letters, 0);
    p.flag(PrintFlag::LettersWithSelected, 'Y');
    s.machine.set_keys(std::make_unique<ScriptedKeys>("{Esc}"));
    EXPECT_EQ(job(), 27);
    EXPECT_EQ(letters, 0);
    s.machine.set_keys(std::make_unique<ScriptedKeys>("1{Enter}"));
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(pages(), "MAIN ");
    EXPECT_EQ(letters, 1);
}

// With pause on, every page waits for a key, and the statements and a change
// of paper ask as well; the output is flushed before each prompt.
TEST_F(JobTest, PauseBeforeEachPage) {
    p.flag(PrintFlag::Pause, 'Y');
    p.flag(PrintFlag::Statements, 'N');
    auto keys = std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>(8, ' '));
    auto* w = keys.get();
    std::vector<std::string> prompts;
    w->on_wait = [&] {
        const auto screen = test::dump_screen_text(format_screen_dump(s.machine.video, 1), 1);
        std::string prompt = screen.at(10).substr(25);
        prompt.erase(prompt.find_last_not_of(' ') + 1);
        prompts.push_back(prompt + "|" + screen.at(12).substr(25, 28) + "|" +
                          std::to_string(p.output_so_far().size()));
    };
    s.machine.set_keys(std::move(keys));
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(prompts, (std::vector<std::string>{
                           "Ready to print PAGE 1 of NJ-1040 Resident Return|Strike any key when ready...|0",
                           "Ready to print PAGE 1 of Schedule C|Strike any key when ready...|9",
                           "Printing Attaching Statements|Strike any key when ready...|19",
                           "Ready to print PAGE 1 of Estimated Tax Worksheet|Strike any key when ready...|19",
                       }));
}

TEST_F(JobTest, LettersOnlyPrintsNoFormsAndCallsTheHooks) {
    std::string called;
    s.print.hooks.instruction_letter = [&](Session&) { called += "letter "; };
    s.print.hooks.client_statement = [&](Session&) { called += "invoice"; };
    p.flag(PrintFlag::Selection, '3');
    p.flag(PrintFlag::ClientLetter, 'Y');
    p.flag(PrintFlag::ClientInvoice, 'Y');
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(p.output(), "");
    EXPECT_EQ(called, "letter invoice");
}

TEST_F(JobTest, AMissingPrintFileEndsTheReturn) {
    std::filesystem::remove(p.program / "NJA.P94");
    test::TempDir empty_b;
    s.machine.dos.map_drive('B', empty_b.path());
    s.machine.set_keys(std::make_unique<ScriptedKeys>(" "));
    EXPECT_EQ(job(), 27);
    EXPECT_EQ(pages(), "MAIN ");
    EXPECT_EQ(s.print.missing_print_file, "B:NJA.P94");
}

TEST_F(JobTest, BlankFormsPrintTheChosenTypesWithoutData) {
    p.set_text(0, 0, "JOHN");
    p.print_file("NJ1040.P94", section('1') + cmd(pc::PAGE, 1) + "MAIN" + cmd(pc::FIELD, 0) + "|" +
                                   item(pc::ITEM, "TPDATE") + "|" + EOL() + cmd(pc::END_PAGE));
    p.flag(PrintFlag::Selection, '4');
    ASSERT_EQ(load_screen(s.screen, 0), 1);
    // The list: the heading, then the forms (no worksheets); 2 copies of the first.
    s.machine.set_keys(std::make_unique<ScriptedKeys>("2{Enter}"));
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(p.output(), "MAIN||\r\n\r\n\fMAIN||\r\n\r\n\f");
    EXPECT_EQ(print_flag(s.options, PrintFlag::Selection), '1');
    // Esc in the list prints nothing.
    p.flag(PrintFlag::Selection, '4');
    s.machine.set_keys(std::make_unique<ScriptedKeys>("2{Esc}"));
    ASSERT_EQ(job(), 1);
    EXPECT_EQ(p.output(), "");
    EXPECT_EQ(print_flag(s.options, PrintFlag::Selection), '1');
}

struct StatementTest : ::testing::Test {
    PrintSession p;
    Session& s = p.s;
    int statement = 0;
    void SetUp() override {
        p.print_file("NJ1040.P94", "//1");
        p.flag(PrintFlag::ClientLetter, 'N');
        p.flag(PrintFlag::ClientInvoice, 'N');
        statement = attach_supporting_form(s, STATEMENT_TYPE, 0, 50);
        ASSERT_GT(statement, 0);
        p.set_text(0, 0, "JOHN");
        p.set_text(0, 1, "SMITH");
        p.set_text(0, 2, "123-45-6789");
    }
    void line(int n, const std::string& text, int32_t cents) {
        p.set_text(statement, f13::line_field(n), text);
        p.set_amount(statement, f13::line_field(n) + 1, cents);
    }
};

TEST_F(StatementTest, HeadingsTheLinesThatHoldSomethingAndTheTotal) {
    p.set_text(statement, 0, "NJ-1040 Resident Return Line 14");
    line(0, "ACME CORP", 100000);
    line(1, "", 2500);
    line(16, "LAST", 0);
    p.set_amount(statement, 1, 102500);
    ASSERT_EQ(print_return_job(s), 1);
    const std::string rule = std::string(80, '=') + "\r\n";
    EXPECT_EQ(p.output(),
              "\r\n\r\n\r\nNJ-1040 Resident Return Line 14 (1994)  Other Supporting Detail\r\n\r\n"
              "     SMITH, JOHN                                                123-45-6789\r\n\r\n" +
                  rule +
                  "\r\n\r\n\r\nNJ-1040 Resident Return Line 14\r\n"
                  "     ACME CORP                                    1,000.00\r\n"
                  "                                                     25.00\r\n"
                  "     LAST\r\n\r\n"
                  "     TOTAL                                        1,025.00\r\n\r\n" +
                  rule + "\f");
}

TEST_F(StatementTest, ALongStatementContinuesOnANewPageWithBothHeadings) {
    p.set_text(statement, 0, "HEADING");
    for (int n = 0; n < f13::LINES; ++n) line(n, "LINE " + std::to_string(n + 1), 100);
    ASSERT_EQ(print_return_job(s), 1);
    const std::string out = p.output();
    const size_t page_break = out.find('\f');
    ASSERT_NE(page_break, std::string::npos);
    EXPECT_LT(page_break, out.find("LINE 45"));
    EXPECT_NE(out.find("HEADING", page_break), std::string::npos);
    // The continued page's heading names the statement it carries on.
    EXPECT_NE(out.find("NJ-1040 Resident Return Line 14 (1994)  Other Supporting Detail", page_break),
              std::string::npos);
    EXPECT_EQ(out.find("LINE 1\r"), out.rfind("LINE 1\r"));
}

TEST_F(StatementTest, ASecondShortStatementFollowsOnTheSamePage) {
    line(0, "FIRST", 100);
    const int second = attach_supporting_form(s, STATEMENT_TYPE, 0, 51);
    ASSERT_GT(second, 0);
    p.set_text(second, f13::line_field(0), "SECOND");
    ASSERT_EQ(print_return_job(s), 1);
    const std::string out = p.output();
    EXPECT_EQ(out.find("Other Supporting Detail"), out.rfind("Other Supporting Detail"));
    EXPECT_LT(out.find("FIRST"), out.find("SECOND"));
    EXPECT_EQ(out.find('\f'), out.size() - 1);
}

// The printer goes away while the return prints: the job ends with message
// 14 and the return in memory is untouched.
TEST(PortLost, APortThatDisappearsMidJobEndsTheJobWithMessage14) {
    PrintSession p;
    Session& s = p.s;
    p.flag(PrintFlag::ToPrinter, 'Y');
    p.flag(PrintFlag::ClientLetter, 'N');
    p.flag(PrintFlag::ClientInvoice, 'N');
    std::string file = section('1');
    for (int page = 1; page <= 40; ++page) {
        file += cmd(pc::PAGE, static_cast<uint8_t>(page));
        for (int l = 0; l < 60; ++l) file += cmd(pc::REPEAT, 'x', 78) + EOL();
        file += cmd(pc::END_PAGE);
    }
    p.print_file("NJ1040.P94", file);
    p.set_text(0, 1, "SMITH");
    const auto before = s.forms.main_area;
    const std::filesystem::path reader = p.r.c / "reader";
    test::write_file(reader, "#!/bin/sh\nhead -c 10 > /dev/null\n");
    ::chmod(reader.c_str(), 0755);
    ::setenv("KESTRA_LPT1", ("|" + reader.string()).c_str(), 1);
    auto keys = std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{' '});
    auto* w = keys.get();
    s.machine.set_keys(std::move(keys));
    EXPECT_EQ(print_return_job(s), 27);
    ::unsetenv("KESTRA_LPT1");
    EXPECT_EQ(w->messages, std::vector<std::string>{std::string(message_text(14))});
    EXPECT_EQ(s.forms.main_area, before);
    EXPECT_EQ(s.forms.instances[0].type, 1);
}

// A print program that fails as the job ends says why on the message line,
// in its own words where it gave them; a PDF it did not take is no PDF sent.
TEST(PortLost, AProgramThatFailsTheJobSaysWhyOnTheMessageLine) {
    const struct {
        const char* setting;
        std::string message;
    } cases[] = {
        {"|sh -c 'cat > /dev/null; echo \"lp: The printer or class does not exist.\" >&2; exit 1'",
         "lp: The printer or class does not exist."},
        {"|sh -c 'cat > /dev/null; exit 4'", "sh ended with exit status 4"},
        {"|sh -c 'exit 0'", std::string(message_text(14))},
        {"pdf|sh -c 'cat > /dev/null; echo \"lpr: No default destination.\" >&2; exit 1'",
         "lpr: No default destination."},
        {"pdf|true", std::string(message_text(14))},
    };
    for (const auto& c : cases) {
        PrintSession p;
        Session& s = p.s;
        p.flag(PrintFlag::ToPrinter, 'Y');
        p.flag(PrintFlag::ClientLetter, 'N');
        p.flag(PrintFlag::ClientInvoice, 'N');
        s.options.printer = "51";
        p.print_file("NJ1040.P94", one_page("MAIN"));
        ::setenv("KESTRA_LPT1", c.setting, 1);
        auto keys = std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{' ', ' '});
        auto* w = keys.get();
        s.machine.set_keys(std::move(keys));
        print_return_job(s);
        report_job_end(s);
        ::unsetenv("KESTRA_LPT1");
        ASSERT_EQ(w->messages.size(), 1u) << c.setting;
        EXPECT_EQ(w->messages[0], c.message) << c.setting;
    }
}

// A print program that cannot be started is said by name before the job,
// with the system's reason; Esc then cancels the job.
TEST(PortLost, AProgramThatCannotBeStartedIsNamedBeforeTheJob) {
    PrintSession p;
    Session& s = p.s;
    p.flag(PrintFlag::ToPrinter, 'Y');
    const std::string missing = (p.r.c / "no-such-spooler").string();
    ::setenv("KESTRA_LPT1", ("|" + missing + " -d office").c_str(), 1);
    auto keys = std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{key::ESC});
    auto* w = keys.get();
    s.machine.set_keys(std::move(keys));
    EXPECT_EQ(print_return_job(s), 27);
    ::unsetenv("KESTRA_LPT1");
    ASSERT_EQ(w->messages.size(), 1u);
    EXPECT_EQ(w->messages[0], (missing + ": No such file or directory").substr(0, w->messages[0].size()));
    EXPECT_NE(w->messages[0].find(missing.substr(0, 20)), std::string::npos);
}

// A print program that reads every byte and succeeds prints a job of any
// size: three copies of a long return reach it as they reach a file.
TEST(ProgramPrint, AJobOfAnySizeReachesAProgramWhole) {
    std::string file = section('1');
    for (int page = 1; page <= 40; ++page) {
        file += cmd(pc::PAGE, static_cast<uint8_t>(page));
        for (int l = 0; l < 60; ++l) file += cmd(pc::REPEAT, 'x', 78) + EOL();
        file += cmd(pc::END_PAGE);
    }
    std::string printed[2];
    for (int to_program = 0; to_program < 2; ++to_program) {
        PrintSession p;
        Session& s = p.s;
        p.flag(PrintFlag::ToPrinter, 'Y');
        p.flag(PrintFlag::ClientLetter, 'N');
        p.flag(PrintFlag::ClientInvoice, 'N');
        p.flag(PrintFlag::Copies, '3');
        p.print_file("NJ1040.P94", file);
        const std::filesystem::path out = p.r.c / "out";
        ::setenv("KESTRA_LPT1", (to_program ? "|sh -c 'cat > " + out.string() + "'" : out.string()).c_str(),
                 1);
        auto keys = std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{});
        auto* w = keys.get();
        s.machine.set_keys(std::move(keys));
        EXPECT_EQ(print_return_job(s), 1);
        report_job_end(s);
        ::unsetenv("KESTRA_LPT1");
        EXPECT_TRUE(w->messages.empty());
        printed[to_program] = test::read_file(out);
    }
    EXPECT_GT(printed[0].size(), 500000u);
    EXPECT_TRUE(printed[1] == printed[0]) << printed[1].size() << " of " << printed[0].size() << " bytes";
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

#ifdef KESTRA_BATCH
// Main menu printing: three marked returns printed to file give three
// files, each named after its return and holding its own forms.
TEST(MarkedReturns, EachMarkedReturnPrintsToItsOwnFile) {
    PrintSession p;
    Session& s = p.s;
    test::TempDir home;
    std::filesystem::create_directories(p.r.c / "DATA");
    for (const char* name : {"BROWN", "JONES", "SMITH"}) {
        const std::string file = (p.r.c / "DATA" / (std::string(name) + ".NJ4")).string();
        const auto saved = test::run_program(KESTRA_BATCH, {"calc", std::string("1=") + name, "--save", file},
                                             {{"KESTRA_HOME", home.path().string()}});
        ASSERT_EQ(saved.exit_code, 0) << saved.err;
    }
    p.print_file("NJ1040.P94",
                 section('1') + cmd(pc::PAGE, 1) + cmd(pc::FIELD, 1) + cmd(pc::END_LINE) + cmd(pc::END_PAGE));
    s.options.data_path = "C:\\DATA";
    p.flag(PrintFlag::ClientLetter, 'N');
    p.flag(PrintFlag::ClientInvoice, 'N');
    ASSERT_EQ(load_screen(s.screen, 0), 1);
    s.machine.set_keys(std::make_unique<ScriptedKeys>("{F9}{Enter}5"));
    print_marked_returns(s);
    for (const char* name : {"BROWN", "JONES", "SMITH"}) {
        const std::string out = test::read_file(p.program / (std::string(name) + ".LDT"));
        EXPECT_EQ(out, std::string(name) + "\r\n\r\n\f") << name;
    }
    EXPECT_EQ(s.shell.return_name, "SMITH   ");  // the last one stays in memory
}
#endif

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

#ifdef KESTRA_BINARY
// The program itself: F7 on a new return, whole return, to the port of the
// settings (its default file in the working area); the form comes back.
TEST(ProgramPrint, F7PrintsTheReturnToThePort) {
    test::TempDir home;
    const auto r = test::run_program(KESTRA_BINARY, {},
                                     {{"KESTRA_HOME", home.path().string()},
                                      {"KESTRA_LPT1", (home / "lpt1.prn").string()},
                                      {"KESTRA_KEYS", "11JOHN{Tab}SMITH{Tab}{F7}5{Esc}Y{Esc}Q"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string printed = test::read_file(home / "lpt1.prn");
    EXPECT_NE(printed.find(" JOHN "), std::string::npos);
    EXPECT_NE(printed.find("SMITH"), std::string::npos);
    EXPECT_EQ(printed.back(), '\f');
}
#endif

}  // namespace
}  // namespace kestra
