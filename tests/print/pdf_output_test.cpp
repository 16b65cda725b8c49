// Printed returns through the PDF destinations of the printer ports, and the
// print preview of a job.
#include "print/pdf_output.h"
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "forms/layouts.h"
#include "print/print_job.h"
#include "print/print_menu.h"
#include "print/print_output.h"
#include "print/print_preview.h"
#include "print/print_settings.h"
#include "print/printer_driver.h"
#include "print_fixture.h"
#include "return_fixture.h"
#include "screen/message_line.h"
#include "screen/screen_file.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// Keys for a run, with the top 23 rows and the message line noted at each
// key waited for.
class ScreenKeys : public KeySource {
  public:
    ScreenKeys(Machine& m, std::vector<KeyCode> keys) : m_(m), keys_(keys.begin(), keys.end()) {}
    std::optional<KeyCode> next_key(int timeout_ms) override {
        if (timeout_ms == 0) return std::nullopt;
        if (keys_.empty()) throw ScriptEnded();
        std::string rows;
        for (int r = 1; r <= 23; ++r) {
            for (int c = 1; c <= 80; ++c) rows += static_cast<char>(m_.video.at(r, c).ch);
            rows += '\n';
        }
        screens.push_back(rows);
        messages.push_back(test::message_line(m_.video));
        const KeyCode k = keys_.front();
        keys_.pop_front();
        return k;
    }
    std::vector<std::string> screens, messages;

  private:
    Machine& m_;
    std::deque<KeyCode> keys_;
};

// A worked resident return printed whole through LPT1.
struct PdfPrinting : ::testing::Test {
    test::ReturnSession r{1};
    Session& s = r.s;
    void SetUp() override {
        for (int n = 1; n <= 4; ++n) ::unsetenv(("KESTRA_LPT" + std::to_string(n)).c_str());
        s.options.print_flags = "114111YNNYNNYYNNYYYNNN";
        set_print_flag(s.options, PrintFlag::Selection, '1');
        set_print_flag(s.options, PrintFlag::ToPrinter, 'Y');
        s.options.print_dir = "C:\\KESTRA94";
        uint8_t* m = s.forms.main_area.data();
        write_value(m, f1::filing_status, '1');
        write_value(m, f1::tp_ssn, std::string("123-45-6789"));
        write_value(m, f1::wages, int32_t{5000000});
        recalc_all(s, 0);
        s.shell.return_name = "smith   ";
    }
    void TearDown() override { ::unsetenv("KESTRA_LPT1"); }
    void use_model(char model) {
        s.options.printer = std::string(1, model) + "1";
        load_printer_driver(s);
    }
    test::WatchedKeys* keys(std::vector<KeyCode> k = {}) {
        auto owned = std::make_unique<test::WatchedKeys>(s.machine, std::move(k));
        test::WatchedKeys* watched = owned.get();
        s.machine.set_keys(std::move(owned));
        return watched;
    }
    // The job of the print menu's whole-return choice, without the menu.
    void print_whole_return() {
        ASSERT_TRUE(check_printer_ready(s));
        print_job_pages(s, {});
        close_print_output(s);
    }
    // The same job as the raw bytes of the print output file.
    std::string raw_bytes() {
        set_print_flag(s.options, PrintFlag::ToPrinter, 'N');
        print_job_pages(s, {});
        close_print_output(s);
        set_print_flag(s.options, PrintFlag::ToPrinter, 'Y');
        return read_file(r.c / "KESTRA94" / "SMITH.LDT");
    }
};

// The pages of the raw bytes as text: every control code of the driver and
// the setup bytes taken out, each line as it reads on paper.
std::vector<std::vector<std::string>> pages_as_text(const Session& s, std::string raw) {
    std::vector<std::string> codes;
    for (const std::string& c : s.print.codes.codes)
        if (!c.empty()) codes.push_back(c);
    std::sort(codes.begin(), codes.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::vector<std::vector<std::string>> pages;
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < raw.size();) {
        bool code = false;
        for (const std::string& c : codes)
            if (raw.compare(i, c.size(), c) == 0) {
                i += c.size();
                code = true;
                break;
            }
        if (code) continue;
        const uint8_t b = static_cast<uint8_t>(raw[i++]);
        if (b == '\r') continue;
        if (b == '\n' || b == '\f') {
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
            line.clear();
            if (b == '\f') {
                while (!lines.empty() && lines.back().empty()) lines.pop_back();
                while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
                pages.push_back(lines);
                lines.clear();
            }
            continue;
        }
        line += cp437_to_utf8(b);
    }
    return pages;
}

TEST_F(PdfPrinting, AWorkedReturnPrintsAsAPdfWhosePagesReadAsThePrintedForms) {
    if (test::find_tool("pdftotext").empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const char model : {'2', '3', '5'}) {
        SCOPED_TRACE(std::string("model ") + model);
        use_model(model);
        keys();
        const fs::path dir = r.c / ("pdf" + std::string(1, model));
        ::setenv("KESTRA_LPT1", ("pdf:" + dir.string()).c_str(), 1);
        print_whole_return();
        ASSERT_TRUE(fs::exists(dir / "SMITH.PDF"));
        const auto pdf_pages = test::pdf_pages_text(dir / "SMITH.PDF");
        const std::string raw = raw_bytes();
        const auto paper = pages_as_text(s, raw);
        ASSERT_EQ(pdf_pages.size(), static_cast<size_t>(std::count(raw.begin(), raw.end(), '\f')));
        ASSERT_EQ(pdf_pages.size(), paper.size());
        bool wages_seen = false;
        for (size_t p = 0; p < paper.size(); ++p) {
            EXPECT_EQ(test::page_lines(pdf_pages[p]), paper[p]) << "page " << p + 1;
            for (const std::string& l : paper[p])
                wages_seen = wages_seen || l.find("50,000.00") != std::string::npos;
        }
        EXPECT_TRUE(wages_seen);
    }
}

TEST_F(PdfPrinting, LptOneMakesAPdfInThePrintsDirectoryAndTheJobNamesIt) {
    use_model('2');
    test::WatchedKeys* k = keys({'x'});
    print_whole_return();
    const fs::path file = r.c / "KESTRA94" / "PRINTS" / "SMITH.PDF";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(read_file(file).substr(0, 5), "%PDF-");
    // The message names the file as the host system knows it.
    std::string row_24;
    k->on_wait = [&] {
        for (int col = 3; col <= 78; ++col) row_24 += static_cast<char>(s.machine.video.at(24, col).ch);
    };
    report_pdf_output(s);
    EXPECT_EQ(row_24.substr(0, row_24.find_last_not_of(' ') + 1), "PDF written: " + file.string());
    // Printed again, the file is replaced whole and nothing else is left there.
    keys();
    print_whole_return();
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(PdfPrinting, APdfProgramReceivesThePdfOnItsStandardInput) {
    use_model('5');
    keys();
    const fs::path script = r.c / "spool";
    test::write_file(script, "#!/bin/sh\ncat > \"$1\"\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("KESTRA_LPT1", ("pdf|" + script.string() + " " + (r.c / "spooled").string()).c_str(), 1);
    print_whole_return();
    EXPECT_EQ(read_file(r.c / "spooled").substr(0, 5), "%PDF-");
    EXPECT_EQ(s.print.pdf.last_file, script.string());
}

TEST_F(PdfPrinting, AFolderThatCannotBeWrittenIsNotReadyAndTheReturnStays) {
    use_model('2');
    test::write_file(r.c / "plain", "x");
    ::setenv("KESTRA_LPT1", ("pdf:" + (r.c / "plain" / "prints").string()).c_str(), 1);
    const std::vector<uint8_t> before(s.forms.main_area.begin(), s.forms.main_area.end());
    test::WatchedKeys* k = keys({key::ESC});
    EXPECT_FALSE(check_printer_ready(s));
    ASSERT_EQ(k->messages.size(), 1u);
    EXPECT_EQ(k->messages[0], std::string(message_text(14)));
    EXPECT_EQ(std::vector<uint8_t>(s.forms.main_area.begin(), s.forms.main_area.end()), before);
    // A key other than Esc starts the job, which ends at its first byte.
    keys({'x', 'x', 'x'});
    EXPECT_TRUE(check_printer_ready(s));
    print_job_pages(s, {});
    close_print_output(s);
    EXPECT_FALSE(fs::exists(r.c / "plain" / "prints"));
    EXPECT_EQ(std::vector<uint8_t>(s.forms.main_area.begin(), s.forms.main_area.end()), before);
}

TEST_F(PdfPrinting, ThePreviewShowsTheJobsPagesAndSendsNothing) {
    use_model('2');
    ASSERT_EQ(load_screen(s.screen, 0), 1);
    const std::string raw = raw_bytes();
    const size_t pages = static_cast<size_t>(std::count(raw.begin(), raw.end(), '\f'));
    ASSERT_GE(pages, 3u);
    fs::remove(r.c / "KESTRA94" / "SMITH.LDT");
    auto owned = std::make_unique<ScreenKeys>(
        s.machine, std::vector<KeyCode>{'4', '5', key::END, key::PGUP, key::HOME, key::PGUP, key::PGDN,
                                        key::DOWN, key::RIGHT, key::ESC, 'Q'});
    ScreenKeys* k = owned.get();
    s.machine.set_keys(std::move(owned));
    EXPECT_FALSE(print_menu(s));
    ASSERT_EQ(k->messages.size(), 11u);
    EXPECT_EQ(k->messages[1].substr(0, 8), "Preview:");
    const size_t shown[] = {1, pages, pages - 1, 1, 1, 2, 2, 2};
    for (size_t i = 0; i < 8; ++i) {
        const std::string where = "Page " + std::to_string(shown[i]) + " of " + std::to_string(pages);
        EXPECT_EQ(k->messages[i + 2].substr(0, where.size()), where) << i;
    }
    // Each page as printed: the first text of the paper's first and last
    // pages where the screen shows them.
    const auto paper = pages_as_text(s, raw);
    const auto first_text = [](const std::vector<std::string>& lines) {
        std::string t = lines.at(0);
        return t.substr(t.find_first_not_of(' '));
    };
    EXPECT_NE(k->screens[2].find(first_text(paper.front())), std::string::npos);
    // Scrolled a line down and a column right, the window moves over the page.
    EXPECT_EQ(k->screens[9].substr(0, 79), k->screens[7].substr(81 + 1, 79));
    // Nothing went to a port or a file.
    EXPECT_FALSE(fs::exists(r.c / "KESTRA94" / "PRINTS"));
    EXPECT_FALSE(fs::exists(r.c / "KESTRA94" / "SMITH.LDT"));
    EXPECT_FALSE(fs::exists(r.c / "KESTRA94" / "TAX.LDT"));
}

TEST(PrintPreview, UnderlineAndEmphasisShowInTheScreensAttributes) {
    test::ReturnSession r{1};
    Session& s = r.s;
    PrintedPages pages;
    pages.pages.resize(1);
    pages.pages[0].chars = {
        {PRINT_ORIGIN_X, BASELINE_OFFSET, COLUMN_WIDTH, 'A', 0},
        {PRINT_ORIGIN_X + COLUMN_WIDTH, BASELINE_OFFSET, COLUMN_WIDTH, 'B', STYLE_UNDERLINE},
        {PRINT_ORIGIN_X + 2 * COLUMN_WIDTH, BASELINE_OFFSET, COLUMN_WIDTH, 'C', STYLE_EMPHASIS},
        {PRINT_ORIGIN_X, BASELINE_OFFSET + LINE_HEIGHT, COLUMN_WIDTH, 'D', 0}};
    std::array<Cell, 4> seen{};
    struct Peek : KeySource {
        Session& s;
        std::array<Cell, 4>& seen;
        Peek(Session& session, std::array<Cell, 4>& cells) : s(session), seen(cells) {}
        std::optional<KeyCode> next_key(int timeout_ms) override {
            if (timeout_ms == 0) return std::nullopt;
            seen = {s.machine.video.at(1, 1), s.machine.video.at(1, 2), s.machine.video.at(1, 3),
                    s.machine.video.at(2, 1)};
            return key::ESC;
        }
    };
    s.machine.set_keys(std::make_unique<Peek>(s, seen));
    show_printed_pages(s, pages);
    const uint8_t normal = s.screen.roles.normal;
    EXPECT_EQ(seen[0], (Cell{'A', normal}));
    EXPECT_EQ(seen[1].ch, 'B');
    EXPECT_NE(seen[1].attr, normal);
    EXPECT_EQ(seen[2], (Cell{'C', static_cast<uint8_t>(normal | 0x08)}));
    EXPECT_EQ(seen[3], (Cell{'D', normal}));
}

}  // namespace
}  // namespace kestra
