// The PDF of printed pages, read back with pdftotext: pages, text in its
// columns, looks, and codes that never show.
#include "print/pdf_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "print/printer_language.h"
#include "test_support.h"

namespace kestra {
namespace {

// This is a macro because GTEST_SKIP returns from the function it stands in. Inside a helper
// function it would leave only the helper, and the test would run on without the tool.
#define SKIP_WITHOUT_PDFTOTEXT()              \
    if (test::find_tool("pdftotext").empty()) \
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; sh tools/install-deps installs it"

// The pages of the PDF the printer of the language makes of the bytes.
std::vector<std::string> printed_pdf_text(const std::string& bytes, PrinterLanguage language,
                                          std::string* pdf_out = nullptr) {
    std::string pdf, error;
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one. A failure here is recorded and the reading goes on.
    EXPECT_TRUE(render_pdf(lay_out_printer_bytes(bytes, language), pdf, error)) << error;
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    test::TempDir dir;
    test::write_file(dir / "OUT.PDF", pdf);
    if (pdf_out) *pdf_out = pdf;
    return test::pdf_pages_text(dir / "OUT.PDF");
}

// The byte strings that switch underline and emphasis on and off in one printer language, so that
// the same test text can be built for each.
struct LookCodes {
    PrinterLanguage language;
    const char* underline_on;
    const char* underline_off;
    const char* emphasis_on;
    const char* emphasis_off;
};

// Some codes are split into two literals because a hex escape takes in every hex digit that
// follows: "\x1bE" would be read as the single value 0x1BE. G, H, '-', '&' and '(' are not hex
// digits, so those codes can stay in one piece.
const LookCodes LOOKS[] = {
    {PrinterLanguage::EscP9, "\x1b-1", "\x1b-0",
     "\x1b"
     "E",
     "\x1b"
     "F"},
    {PrinterLanguage::EscP24, "\x1b-1", "\x1b-0", "\x1bG", "\x1bH"},
    {PrinterLanguage::Proprinter9, "\x1b-1", "\x1b-0",
     "\x1b"
     "E",
     "\x1b"
     "F"},
    {PrinterLanguage::Proprinter24, "\x1b-1", "\x1b-0",
     "\x1b"
     "E",
     "\x1b"
     "F"},
    {PrinterLanguage::Pcl5, "\x1b&d0D", "\x1b&d@", "\x1b(s3B", "\x1b(s0B"},
};

TEST(PdfRenderer, OnePdfPagePerFormFeedWithTheTextInItsColumns) {
    SKIP_WITHOUT_PDFTOTEXT();
    for (const LookCodes& look : LOOKS) {
        std::string bytes;
        for (int page = 1; page <= 3; ++page) {
            bytes += "          NEW JERSEY 1040   PAGE " + std::to_string(page) + "\r\n\r\n";
            // The carriage return goes back to the left edge without a new line, and six tabs with
            // stops every 8 columns lead to column 48. The label "14 Wages (W-2)" is 14 characters
            // long, so 34 blanks are expected before the amount. The look codes must take up no
            // columns.
            bytes += std::string("14 Wages ") + look.underline_on + "(W-2)" + look.underline_off +
                     "\r\t\t\t\t\t\t" + look.emphasis_on + "12,345.00" + look.emphasis_off + "\r\n";
            // The four code page 437 bytes draw the top of a box and must come back as the
            // matching Unicode characters. The last page also ends in a form feed, which must not
            // add a fourth, blank page.
            bytes += "\xda\xc4\xc4\xbf\r\n\f";
        }
        const auto pages = printed_pdf_text(bytes, look.language);
        ASSERT_EQ(pages.size(), 3u) << static_cast<int>(look.language);
        for (int page = 1; page <= 3; ++page) {
            const auto lines = test::page_lines(pages[page - 1]);
            ASSERT_GE(lines.size(), 4u);
            EXPECT_EQ(lines[0], "          NEW JERSEY 1040   PAGE " + std::to_string(page));
            EXPECT_EQ(lines[1], "");
            EXPECT_EQ(lines[2], "14 Wages (W-2)" + std::string(34, ' ') + "12,345.00")
                << static_cast<int>(look.language);
            EXPECT_EQ(lines[3], "\u250c\u2500\u2500\u2510");
        }
    }
}

// The codes of each language: the styled text reads as plain text, no byte
// of a code shows, and emphasis draws the text in the bold face.
TEST(PdfRenderer, LookCodesNeverLeakIntoTheText) {
    SKIP_WITHOUT_PDFTOTEXT();
    for (const LookCodes& look : LOOKS) {
        std::string pdf;
        const auto plain = printed_pdf_text(
            std::string("Total ") + look.underline_on + "1,093.00" + look.underline_off + " due",
            look.language, &pdf);
        ASSERT_EQ(plain.size(), 1u);
        EXPECT_EQ(test::page_lines(plain[0]).at(0), "Total 1,093.00 due");
        // The name of the bold face can be found in the PDF's bytes when it is used. Its absence
        // here shows that underlining does not bring it in, which gives the opposite check after
        // the emphasised print its meaning.
        EXPECT_EQ(pdf.find("Bold"), std::string::npos);
        const auto bold = printed_pdf_text(
            std::string("Total ") + look.emphasis_on + "1,093.00" + look.emphasis_off + " due", look.language,
            &pdf);
        ASSERT_EQ(bold.size(), 1u);
        EXPECT_EQ(test::page_lines(bold[0]).at(0), "Total 1,093.00 due");
        EXPECT_NE(pdf.find("Bold"), std::string::npos) << static_cast<int>(look.language);
    }
}

TEST(PdfRenderer, NothingPrintedIsOneBlankPage) {
    std::string pdf, error;
    ASSERT_TRUE(render_pdf(PrintedPages{}, pdf, error)) << error;
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // A plain return, not a skip, so that the checks already made still count as a passed test
    // where pdftotext is not installed.
    if (test::find_tool("pdftotext").empty()) return;
    test::TempDir dir;
    test::write_file(dir / "BLANK.PDF", pdf);
    EXPECT_EQ(test::pdf_pages_text(dir / "BLANK.PDF").size(), 1u);
}

#ifdef KESTRA_BATCH
TEST(PdfRenderer, BatchCommandRendersARawStream) {
    SKIP_WITHOUT_PDFTOTEXT();
    test::TempDir home;
    // The stream opens with setup codes and has underline codes inside the second page's text.
    // Model 5 is named in the command so that these are read as codes; they must add neither pages
    // nor characters.
    test::write_file(home / "TAX.LDT",
                     "\x1b"
                     "E\x1b&l0E"
                     "First page\r\n\fSecond\x1b&d0D page\x1b&d@\r\n\f");
    const auto r = test::run_program(
        KESTRA_BATCH, {"pdf", (home / "TAX.LDT").string(), (home / "tax.pdf").string(), "--model", "5"},
        {{"KESTRA_HOME", home.path().string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "2 pages\n");
    const auto pages = test::pdf_pages_text(home / "tax.pdf");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(test::page_lines(pages[1]).at(0), "Second page");

    const auto missing =
        test::run_program(KESTRA_BATCH, {"pdf", (home / "NONE.LDT").string(), (home / "x.pdf").string()},
                          {{"KESTRA_HOME", home.path().string()}});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos);
    const auto bad_model = test::run_program(
        KESTRA_BATCH, {"pdf", (home / "TAX.LDT").string(), (home / "x.pdf").string(), "--model", "7"},
        {{"KESTRA_HOME", home.path().string()}});
    EXPECT_EQ(bad_model.exit_code, 2);
    // Both failing runs name x.pdf as their target, so this one check shows that neither the
    // unreadable input nor the unknown model leaves a file behind.
    EXPECT_FALSE(std::filesystem::exists(home / "x.pdf"));
}

TEST(PdfRenderer, BatchPrintRendersAReturnStraightToPdf) {
    SKIP_WITHOUT_PDFTOTEXT();
    test::TempDir home;
    const std::map<std::string, std::string> env{{"KESTRA_HOME", home.path().string()},
                                                 {"KESTRA_CLOCK", "1995-03-01 10:00"}};
    const std::string ret = (home / "SMITH.NJ4").string();
    ASSERT_EQ(test::run_program(KESTRA_BATCH, {"calc", "22=1", "50=50000.00", "--save", ret}, env).exit_code,
              0);
    // The target "-" sends the raw printer bytes to standard output, where the form feeds can be
    // counted. The second run prints the same saved return with the same model to a .pdf name, so
    // its page count must equal that number.
    const auto raw = test::run_program(KESTRA_BATCH, {"print", ret, "-", "--model", "2"}, env);
    ASSERT_EQ(raw.exit_code, 0) << raw.err;
    const auto pdf =
        test::run_program(KESTRA_BATCH, {"print", ret, (home / "smith.pdf").string(), "--model", "2"}, env);
    ASSERT_EQ(pdf.exit_code, 0) << pdf.err;
    EXPECT_EQ(test::read_file(home / "smith.pdf").substr(0, 5), "%PDF-");
    const auto pages = test::pdf_pages_text(home / "smith.pdf");
    EXPECT_EQ(pages.size(), static_cast<size_t>(std::count(raw.out.begin(), raw.out.end(), '\f')));
    bool wages = false;
    for (const std::string& p : pages) wages = wages || p.find("50,000.00") != std::string::npos;
    EXPECT_TRUE(wages);
}
#endif

}  // namespace
}  // namespace kestra
