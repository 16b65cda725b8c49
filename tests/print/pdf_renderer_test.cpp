// The PDF of printed pages, read back with pdftotext: pages, text in its
// columns, looks, and codes that never show.
#include "print/pdf_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/cp437.h"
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

// Every word of every page lies on a Letter sheet inside the quarter inch an
// office printer cannot print (to within the hundredth of a point a PDF
// writes its numbers in).
void expect_inside_margins(const std::vector<test::PdfPageWords>& pages) {
    constexpr double EDGE = 18.0 - 0.01;
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].width, 612.0);
        EXPECT_EQ(pages[p].height, 792.0);
        for (const test::PdfWord& w : pages[p].words) {
            SCOPED_TRACE("page " + std::to_string(p + 1) + " word " + w.text);
            EXPECT_GE(w.x_min, EDGE);
            EXPECT_GE(w.y_min, EDGE);
            EXPECT_LE(w.x_max, 612.0 - EDGE);
            EXPECT_LE(w.y_max, 792.0 - EDGE);
        }
    }
}

std::vector<test::PdfPageWords> printed_pdf_words(const std::string& bytes, PrinterLanguage language) {
    std::string pdf, error;
    EXPECT_TRUE(render_pdf(lay_out_printer_bytes(bytes, language), pdf, error)) << error;
    test::TempDir dir;
    test::write_file(dir / "OUT.PDF", pdf);
    return test::pdf_word_boxes(dir / "OUT.PDF");
}

// The distinct tops of the words of a page, top to bottom.
std::vector<double> line_tops(const test::PdfPageWords& page) {
    std::vector<double> tops;
    for (const test::PdfWord& w : page.words) tops.push_back(w.y_min);
    std::sort(tops.begin(), tops.end());
    tops.erase(
        std::unique(tops.begin(), tops.end(), [](double a, double b) { return std::abs(a - b) < 0.5; }),
        tops.end());
    return tops;
}

// A sheet printed from its first line to its 66th and across all 80 columns
// keeps every line and every column, inside the margin, at 10 characters per
// inch; in every printer language.
TEST(PdfRenderer, AFullSheetLiesInsideTheQuarterInchMargin) {
    SKIP_WITHOUT_PDFTOTEXT();
    std::string sheet;
    for (int line = 1; line <= 66; ++line) {
        std::string text = "L" + std::to_string(line);
        sheet += text + std::string(80 - text.size(), '=') + "\r\n";
    }
    for (const LookCodes& look : LOOKS) {
        SCOPED_TRACE(static_cast<int>(look.language));
        const auto pages = printed_pdf_words(sheet + "\f", look.language);
        ASSERT_FALSE(pages.empty());
        expect_inside_margins(pages);
        size_t lines = 0;
        for (const test::PdfPageWords& page : pages) {
            lines += page.words.size();
            for (const test::PdfWord& w : page.words) {
                EXPECT_NEAR(w.x_min, 18.0, 0.01) << w.text;
                EXPECT_NEAR(w.x_max - w.x_min, 80 * 7.2, 0.1) << w.text;
            }
        }
        EXPECT_EQ(lines, 66u);
    }
}

// A page whose text already fits keeps 6 lines per inch; text wider than
// the printable width is narrowed to fit, never cut.
TEST(PdfRenderer, TextIsScaledOnlyWhereItDoesNotFit) {
    SKIP_WITHOUT_PDFTOTEXT();
    std::string short_page = "\r\n\r\n";
    for (int line = 0; line < 20; ++line) short_page += "Line " + std::to_string(line) + "\r\n";
    for (const PrinterLanguage language : {PrinterLanguage::EscP24, PrinterLanguage::Pcl5}) {
        const auto pages = printed_pdf_words(short_page + "\f", language);
        ASSERT_EQ(pages.size(), 1u);
        expect_inside_margins(pages);
        const std::vector<double> tops = line_tops(pages[0]);
        ASSERT_EQ(tops.size(), 20u);
        for (size_t i = 1; i < tops.size(); ++i) EXPECT_NEAR(tops[i] - tops[i - 1], 12.0, 0.01);
    }
    const auto wide = printed_pdf_words(std::string(82, 'W') + "\r\n\f", PrinterLanguage::EscP9);
    ASSERT_EQ(wide.size(), 1u);
    expect_inside_margins(wide);
    ASSERT_EQ(wide[0].words.size(), 1u);
    EXPECT_EQ(wide[0].words[0].text, std::string(82, 'W'));
}

TEST(PdfRenderer, NothingPrintedIsOneBlankPage) {
    std::string pdf, error;
    ASSERT_TRUE(render_pdf(PrintedPages{}, pdf, error)) << error;
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    if (test::find_tool("pdftotext").empty()) return;
    test::TempDir dir;
    test::write_file(dir / "BLANK.PDF", pdf);
    EXPECT_EQ(test::pdf_pages_text(dir / "BLANK.PDF").size(), 1u);
}

// Pages written character by character: each line of bytes at 10
// characters per inch and 6 lines per inch, in one look.
PrintedPages pages_of(const std::vector<std::vector<std::string>>& pages, uint8_t style) {
    PrintedPages out;
    for (const std::vector<std::string>& lines : pages) {
        PrintedPage page;
        for (size_t row = 0; row < lines.size(); ++row)
            for (size_t col = 0; col < lines[row].size(); ++col)
                page.chars.push_back({static_cast<float>(PRINT_ORIGIN_X + col * COLUMN_WIDTH),
                                      static_cast<float>(BASELINE_OFFSET + row * LINE_HEIGHT),
                                      static_cast<float>(COLUMN_WIDTH), static_cast<uint8_t>(lines[row][col]),
                                      style});
        out.pages.push_back(std::move(page));
    }
    return out;
}

std::string written_pdf(const PrintedPages& pages, const test::TempDir& dir) {
    std::string pdf, error;
    EXPECT_TRUE(render_pdf(pages, pdf, error)) << error;
    test::write_file(dir / "OUT.PDF", pdf);
    return (dir / "OUT.PDF").string();
}

// Every byte that draws something reads back as its character, in every
// look: the glyph ids, the text of each byte and the bytes a PDF string
// must escape.
TEST(PdfRenderer, EveryByteReadsBackAsItsCharacterInEveryLook) {
    SKIP_WITHOUT_PDFTOTEXT();
    std::vector<std::string> lines, expected;
    for (int from = 0; from < 256; from += 16) {
        std::string line, text;
        for (int b = from; b < from + 16; ++b) {
            if (b == 0 || b == ' ' || b == 0xFF) continue;  // they draw nothing
            line += static_cast<char>(b);
            text += cp437_to_utf8(static_cast<uint8_t>(b));
        }
        lines.push_back(line);
        expected.push_back(text);
    }
    for (const uint8_t style : std::initializer_list<uint8_t>{
             0, STYLE_EMPHASIS, STYLE_ITALIC, STYLE_EMPHASIS | STYLE_ITALIC | STYLE_UNDERLINE}) {
        SCOPED_TRACE(static_cast<int>(style));
        test::TempDir dir;
        const auto pages = test::pdf_pages_text(written_pdf(pages_of({lines}, style), dir));
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(test::page_lines(pages[0]), expected);
    }
}

// One embedded font for each look a document uses, holding only what it
// shows and the text of each byte, named by its face.
TEST(PdfRenderer, EachLookUsedIsOneEmbeddedSubsetFont) {
    const std::string pdffonts = test::find_tool("pdffonts");
    if (pdffonts.empty()) GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
    const struct {
        std::vector<uint8_t> styles;
        std::vector<std::string> faces;
    } cases[] = {
        {{0, STYLE_UNDERLINE}, {"DejaVuSansMono"}},
        {{STYLE_EMPHASIS, STYLE_ITALIC}, {"DejaVuSansMono-Bold", "DejaVuSansMono-Oblique"}},
        {{STYLE_EMPHASIS | STYLE_ITALIC, 0, STYLE_ITALIC, STYLE_EMPHASIS | STYLE_UNDERLINE},
         {"DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansMono-BoldOblique", "DejaVuSansMono-Oblique"}},
    };
    for (const auto& c : cases) {
        PrintedPages pages;
        for (const uint8_t style : c.styles) {
            PrintedPages one = pages_of({{"Total \xc4\xc4 1,093.00", "(due)"}}, style);
            pages.pages.insert(pages.pages.end(), one.pages.begin(), one.pages.end());
        }
        test::TempDir dir;
        const auto r = test::run_program(pdffonts, {written_pdf(pages, dir)}, {});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::istringstream in(r.out);
        std::string line;
        std::getline(in, line);
        std::getline(in, line);  // the heading and its rule
        std::vector<std::string> faces;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name, type, encoding, embedded, subset, unicode;
            fields >> name >> type >> encoding >> embedded >> subset >> unicode;
            EXPECT_EQ(type, "TrueType") << line;
            EXPECT_EQ(embedded + subset + unicode, "yesyesyes") << line;
            ASSERT_EQ(name.find('+'), 6u) << line;
            faces.push_back(name.substr(7));
        }
        std::sort(faces.begin(), faces.end());
        EXPECT_EQ(faces, c.faces);
    }
}

// The glyphs draw their shapes: a block of full-block characters in each
// look is solid black where it stands and the rest of the page white, and
// the renderer reads the fonts without a complaint.
TEST(PdfRenderer, GlyphsDrawTheirShapesInEveryLook) {
    const std::string pdftoppm = test::find_tool("pdftoppm");
    if (pdftoppm.empty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    for (const uint8_t style :
         std::initializer_list<uint8_t>{0, STYLE_EMPHASIS, STYLE_ITALIC, STYLE_EMPHASIS | STYLE_ITALIC}) {
        SCOPED_TRACE(static_cast<int>(style));
        test::TempDir dir;
        const std::string block(10, '\xdb');
        const auto r = test::run_program(
            pdftoppm,
            {"-r", "72", "-gray", "-singlefile", written_pdf(pages_of({{block, block, block}}, style), dir),
             (dir / "PAGE").string()},
            {});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // A binary grey map: "P5\n612 792\n255\n", then a byte a pixel.
        const std::string image = test::read_file(dir / "PAGE.pgm");
        ASSERT_EQ(image.rfind("P5\n612 792\n255\n", 0), 0u);
        const auto pixel = [&](int x, int y) {
            return static_cast<unsigned char>(
                image[15 + static_cast<size_t>(y) * 612 + static_cast<size_t>(x)]);
        };
        size_t dark_inside = 0, dark_outside = 0, inside = 0;
        for (int y = 0; y < 792; ++y)
            for (int x = 0; x < 612; ++x) {
                // The block: 72 points across from the margin, three lines of
                // 12 points from the top of the sheet, less a point at each side
                // for the slant of the oblique faces and the antialiased edges.
                const bool in_block = x >= 18 + 3 && x < 90 - 3 && y >= 18 + 1 && y < 18 + 36 - 1;
                const bool near_block = x >= 18 - 6 && x < 90 + 6 && y >= 18 - 6 && y < 18 + 36 + 6;
                if (in_block) {
                    ++inside;
                    dark_inside += pixel(x, y) < 64;
                } else if (!near_block) {
                    dark_outside += pixel(x, y) < 192;
                }
            }
        EXPECT_EQ(dark_inside, inside);
        EXPECT_EQ(dark_outside, 0u);
    }
}

#ifdef KESTRA_BATCH
TEST(PdfRenderer, BatchCommandRendersARawStream) {
    SKIP_WITHOUT_PDFTOTEXT();
    test::TempDir home;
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
    EXPECT_NE(missing.err.find("NONE.LDT: No such file or directory"), std::string::npos) << missing.err;
    const auto bad_model = test::run_program(
        KESTRA_BATCH, {"pdf", (home / "TAX.LDT").string(), (home / "x.pdf").string(), "--model", "7"},
        {{"KESTRA_HOME", home.path().string()}});
    EXPECT_EQ(bad_model.exit_code, 2);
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
    const auto raw = test::run_program(KESTRA_BATCH, {"print", ret, "-", "--model", "2"}, env);
    ASSERT_EQ(raw.exit_code, 0) << raw.err;
    const auto pdf =
        test::run_program(KESTRA_BATCH, {"print", ret, (home / "smith.pdf").string(), "--model", "2"}, env);
    ASSERT_EQ(pdf.exit_code, 0) << pdf.err;
    EXPECT_EQ(test::read_file(home / "smith.pdf").substr(0, 5), "%PDF-");
    const auto pages = test::pdf_pages_text(home / "smith.pdf");
    EXPECT_EQ(pages.size(), static_cast<size_t>(std::count(raw.out.begin(), raw.out.end(), '\f')));
    EXPECT_EQ(pages.size(), lay_out_printer_bytes(raw.out, PrinterLanguage::EscP24).pages.size());
    expect_inside_margins(test::pdf_word_boxes(home / "smith.pdf"));
    bool wages = false;
    for (const std::string& p : pages) wages = wages || p.find("50,000.00") != std::string::npos;
    EXPECT_TRUE(wages);
}
#endif

}  // namespace
}  // namespace kestra
