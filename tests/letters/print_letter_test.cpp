// Printing the client's documents: margin, the page break before the 61st
// line, copies, Esc, and the print job's letter steps.
#include "letters/print_letter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>

#include "letters_fixture.h"
#include "platform/scripted_keys.h"
#include "print/page_interpreter.h"
#include "print/print_job.h"
#include "print/print_output.h"
#include "print/print_settings.h"

namespace kestra {
namespace {

using test::LettersTest;
using test::read_file;

// Keys that are there as type-ahead, as a preparer's Esc while printing is.
class TypedAhead : public KeySource {
  public:
    explicit TypedAhead(std::deque<KeyCode> keys) : keys_(std::move(keys)) {}
    // An empty queue means that no key was pressed, so printing goes on. ScriptedKeys would throw
    // at that point, which is why it is not used for the Esc test.
    std::optional<KeyCode> next_key(int) override {
        if (keys_.empty()) return std::nullopt;
        const KeyCode k = keys_.front();
        keys_.pop_front();
        return k;
    }

  private:
    std::deque<KeyCode> keys_;
};

struct PrintLetterTest : LettersTest {
    PrintLetterTest() {
        // Each flag is found by its position in this string, so the tests change single flags
        // through set_print_flag and leave the length alone.
        s.options.print_flags = "114111YNNNNNYYNNYYYNNN";
        s.options.print_dir = "C:\\PRINTS";
        std::filesystem::create_directories(r.c / "PRINTS");
        s.print.return_name = "SMITH   ";
    }
    // The output must be open before the letter is printed and closed before the file is read.
    // Opening starts the file anew, so a second call in one test returns only its own output.
    std::string printed(const LetterBytes& text) {
        EXPECT_TRUE(open_print_output(s));
        print_letter_text(s, text);
        close_print_output(s);
        return read_file(r.c / "PRINTS" / "SMITH.LDT");
    }
    // The fourth line is blank and the others end in three blanks, so the tests also show that
    // blank lines print and trailing blanks do not.
    static LetterBytes lines(int n) {
        LetterBytes t = text_of({});
        for (int i = 0; i < n; ++i)
            set_letter_line(t, i, i == 3 ? "" : "line " + std::to_string(i + 1) + "   ");
        return t;
    }
    static std::string expected(int from, int to) {
        std::string out;
        for (int i = from; i < to; ++i)
            out += i == 3 ? "     \r\n" : "     line " + std::to_string(i + 1) + "\r\n";
        return out;
    }
};

TEST_F(PrintLetterTest, ALetterOf75LinesBreaksBeforeThe61stLine) {
    // The first page takes 60 lines and the second the other 15. Each starts with two empty lines
    // and ends with a form feed, the last one included.
    EXPECT_EQ(printed(lines(75)), "\r\n\r\n" + expected(0, 60) + "\f\r\n\r\n" + expected(60, 75) + "\f");
}

TEST_F(PrintLetterTest, EachCopyPrintsWholeAndEndsWithAChangeOfPaper) {
    set_print_flag(s.options, PrintFlag::Copies, '3');
    const std::string one = "\r\n\r\n" + expected(0, 5) + "\f";
    EXPECT_EQ(printed(lines(5)), one + one + one);
    // An empty text still prints its two empty lines and the form feed.
    set_print_flag(s.options, PrintFlag::Copies, 'x');
    // A Copies flag that is not a digit prints one copy.
    EXPECT_EQ(printed(lines(0)), "\r\n\r\n\f");
}

TEST_F(PrintLetterTest, APagePrinterGetsItsResetAndLetterCodesAtEveryPage) {
    s.options.printer = "51";
    // Short visible texts stand in for the printer's codes so that their place in the output can
    // be compared.
    s.print.codes.codes[0] = "<A>";
    s.print.codes.codes[10] = "<K>";
    // With 62 lines, two are left for a second page, which shows that both codes are sent again
    // after the form feed and before the empty lines.
    EXPECT_EQ(printed(lines(62)),
              "<A><K>\r\n\r\n" + expected(0, 60) + "\f<A><K>\r\n\r\n" + expected(60, 62) + "\f");
}

TEST_F(PrintLetterTest, EscStopsTheCopyBeingPrintedAndTheNextCopyPrints) {
    set_print_flag(s.options, PrintFlag::Copies, '2');
    s.machine.set_keys(std::make_unique<TypedAhead>(std::deque<KeyCode>{'x', key::ESC}));
    // The 'x' is passed over and Esc takes effect after the first line. The form feed is still
    // sent, so the second copy starts on a new sheet, and with no keys left it prints whole.
    EXPECT_EQ(printed(lines(5)), "\r\n\r\n" + expected(0, 1) + "\f" + "\r\n\r\n" + expected(0, 5) + "\f");
}

TEST_F(PrintLetterTest, APrinterThatStopsTakingBytesIsSaidSoOnceAndGetsNoMore) {
    set_print_flag(s.options, PrintFlag::ToPrinter, 'Y');
    set_print_flag(s.options, PrintFlag::Copies, '3');
    // The port leads to a file in a directory that does not exist, so nothing can be written to
    // it.
    s.print.port_override = parse_port_destination((r.c / "NO-SUCH-DIR" / "LPT").string(), 1);
    // The printer's message waits for a key. The script holds one, so a second message would throw
    // ScriptEnded and fail the test.
    auto keys = std::make_unique<ScriptedKeys>("x");
    ScriptedKeys* script = keys.get();
    s.machine.set_keys(std::move(keys));
    print_letter_text(s, lines(75));
    EXPECT_TRUE(s.print.output_lost);
    EXPECT_TRUE(script->empty()) << "one key for the printer's message, not one per copy";
    close_print_output(s);
}

TEST_F(PrintLetterTest, ThePrintJobsStepsPrintTheStoredLetterOrOneBuiltAfresh) {
    install_letter_print_hooks(s);
    s.returns.instruction_text() = text_of({"Stored %DUE"});
    s.forms.instruction_letter = 'Y';
    section('A', {"%TNAME"});
    section('K', {"Invoice"});
    // The hooks print to the output that is open and do not open one themselves.
    ASSERT_TRUE(open_print_output(s));
    s.print.hooks.instruction_letter(s);
    s.print.hooks.client_statement(s);
    close_print_output(s);
    EXPECT_EQ(read_file(r.c / "PRINTS" / "SMITH.LDT"),
              "\r\n\r\n     Stored %DUE\r\n\f\r\n\r\n     SMITH, JOHN\r\n     \r\n     Invoice\r\n\f");
    EXPECT_EQ(s.forms.client_statement, 'N') << "a document built for printing is not kept";
}

TEST_F(PrintLetterTest, TheJobPrintsTheLetterAndTheInvoiceAfterTheFormsWithTheirCopies) {
    install_letter_print_hooks(s);
    set_print_flag(s.options, PrintFlag::Copies, '2');
    // This small form program prints one known text, by which the form pages can be told from the
    // letters.
    test::write_file(program / "NJ1040.P94", std::string("//1") + char(pc::PAGE) + char(1) + "FORM ONE" +
                                                 char(pc::END_LINE) + char(pc::END_PAGE));
    s.returns.instruction_text() = lines(75);
    s.forms.instruction_letter = 'Y';
    section('A', {"%TNAME"});
    section('K', {"Invoice"});
    // The job opens and closes the print output itself, unlike the single steps in the test above.
    ASSERT_EQ(print_return_job(s), 1);
    const std::string out = read_file(r.c / "PRINTS" / "SMITH.LDT");
    const std::string letter = "\r\n\r\n" + expected(0, 60) + "\f\r\n\r\n" + expected(60, 75) + "\f";
    const std::string invoice = "\r\n\r\n     SMITH, JOHN\r\n     \r\n     Invoice\r\n\f";
    // The copies are not collated: both letters come first, then both invoices.
    const std::string letters = letter + letter + invoice + invoice;
    // Without this check the subtraction below would wrap around when the output is shorter than
    // the letters.
    ASSERT_GT(out.size(), letters.size());
    EXPECT_EQ(out.substr(out.size() - letters.size()), letters);
    const std::string forms = out.substr(0, out.size() - letters.size());
    EXPECT_NE(forms.find("FORM ONE"), std::string::npos);
    EXPECT_NE(forms.find("FORM ONE", forms.find("FORM ONE") + 1), std::string::npos)
        << "two copies of the return";

    // With the client letter and invoice switched off, only the forms print.
    set_print_flag(s.options, PrintFlag::ClientLetter, 'N');
    set_print_flag(s.options, PrintFlag::ClientInvoice, 'N');
    ASSERT_EQ(print_return_job(s), 1);
    // The second job writes the file anew, and it must equal the first job's output up to where
    // the letters began, so switching them off changes nothing in the forms.
    EXPECT_EQ(read_file(r.c / "PRINTS" / "SMITH.LDT"), forms);
}

}  // namespace
}  // namespace kestra
