// A tour of every menu page of the four menu files, each reached the ways a
// preparer reaches it: by its choice character, by the bar and Enter, and
// back with Esc or Q. Whenever a menu waits for a key, every cell of its page
// is as the page draws it, but for the one choice the bar lies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/scripted_keys.h"
#include "print/printer_driver.h"
#include "return_fixture.h"
#include "returns/save_return.h"
#include "shell/main_menu.h"
#include "shell/options_file.h"
#include "shell/start_up.h"

namespace kestra {
namespace {

constexpr const char* MENU_FILES[] = {"NJSCRN1.S94", "NJSCRN2.S94", "NJSCRN3.S94", "NJSCRN4.S94"};
constexpr int LAST_MENU_PAGE = 48;

struct Step {
    const char* keys;
    const char* file;  // the menu file and page waiting after the keys; none: no menu waits
    int page;
};

using Page = std::pair<std::string, int>;

struct MenuTourTest : ::testing::Test {
    test::ReturnSession r{1};
    Session& s = r.s;
    std::vector<Page> expected;
    std::set<Page> seen;
    std::vector<std::string> faults;

    void SetUp() override {
        set_default_options(s);
        s.options.temp_path = "C:\\KESTRA94";
        s.options.data_path = "C:\\DATA";
        std::filesystem::create_directories(r.c / "DATA");
        install_entry_actions(s);
        load_printer_driver(s);
        s.screen.store.menu_file = "NJSCRN1.S94";
        s.screen.store.menu_loaded = false;
        ASSERT_EQ(load_screen(s.screen, 0), 1);
        // The return in memory is on file under its name, so that a save
        // asks whether to write over it.
        ASSERT_EQ(save_sequence(s, "C:\\DATA", "TOUR"), 1);
        s.shell.return_name = "TOUR    ";
        s.forms.saved = false;
    }

    static std::string row_text(const VideoBuffer& v, int row) {
        return test::dump_screen_text(format_screen_dump(v, 1), 1).at(static_cast<size_t>(row - 1));
    }

    // What the preparer sees: the character, its colours, and of a blank
    // only its background.
    static bool looks_alike(const Cell& a, const Cell& b) {
        if (a.ch != b.ch) return false;
        return a.ch == ' ' ? (a.attr & 0xF0) == (b.attr & 0xF0) : a.attr == b.attr;
    }

    static std::string hex(uint8_t v) {
        constexpr const char* DIGITS = "0123456789ABCDEF";
        return {DIGITS[v >> 4], DIGITS[v & 15]};
    }

    // The cells of a choice with the blank the bar takes on each side.
    static bool in_bar_span(const ScreenText& t, int row, int col) {
        const int length = static_cast<int>(std::string_view(t.text).size());
        return row == t.row() && col >= t.col - 1 && col <= t.col + length;
    }

    // The page drawn again over what the screen shows: a cell that changes
    // is one that something else drew over the page, unless it is the bar.
    void check(const Page& where) {
        Screen& scr = s.screen;
        const std::string trace = where.first + " page " + std::to_string(where.second);
        if (scr.store.menu_file != where.first) {
            faults.push_back(trace + ": the menu file is " + scr.store.menu_file);
            return;
        }
        seen.insert(where);
        const VideoBuffer shown = s.machine.video;
        const uint8_t keep_attr = scr.current_attr;
        show_page(scr, 0, where.second, 1);
        const VideoBuffer drawn = s.machine.video;
        s.machine.video = shown;
        scr.current_attr = keep_attr;

        const ScreenStore& st = scr.store;
        std::vector<const ScreenText*> barred;
        for (int i = st.page_text_begin(0, where.second); i < st.page_text_end(0, where.second); ++i) {
            const ScreenText& t = st.menu.texts[static_cast<size_t>(i)];
            if (t.is_menu() && shown.at(t.row(), t.col).attr == scr.roles.menu_bar) barred.push_back(&t);
        }
        if (barred.size() != 1) {
            faults.push_back(trace + ": " + std::to_string(barred.size()) + " choices under the bar");
            return;
        }
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            for (int col = 1; col <= SCREEN_COLS; ++col) {
                const Cell& a = shown.at(row, col);
                const Cell& b = drawn.at(row, col);
                if (looks_alike(a, b)) continue;
                if (a.ch == b.ch && a.attr == scr.roles.menu_bar && in_bar_span(*barred[0], row, col))
                    continue;
                faults.push_back(trace + ", row " + std::to_string(row) + " column " + std::to_string(col) +
                                 " (attributes " + hex(a.attr) + ", " + hex(b.attr) + "):\n  shown \"" +
                                 row_text(shown, row) + "\"\n  drawn \"" + row_text(drawn, row) + "\"");
                break;
            }
        }
    }

    void tour(const std::vector<Step>& steps) {
        std::string script;
        for (const Step& step : steps) {
            script += step.keys;
            if (step.file != nullptr) {
                script += "{Dump}";
                expected.emplace_back(step.file, step.page);
            }
        }
        auto keys = std::make_unique<ScriptedKeys>(script);
        size_t next = 0;
        keys->on_dump = [this, &next] {
            if (next < expected.size()) check(expected[next++]);
        };
        s.machine.set_keys(std::move(keys));
        try {
            main_menu(s, ' ');
        } catch (const ScriptEnded&) {
            ADD_FAILURE() << "the keys ran out: the tour went astray after stop " << next;
        }
        EXPECT_EQ(next, expected.size()) << "the tour ended early";
    }

    // Every page of the menu files that offers a choice.
    std::set<Page> menu_pages() {
        std::set<Page> pages;
        for (const char* file : MENU_FILES) {
            s.screen.store.menu_file = file;
            s.screen.store.menu_loaded = false;
            EXPECT_EQ(load_screen(s.screen, 0), 1) << file;
            const ScreenStore& st = s.screen.store;
            for (int p = 0; p <= LAST_MENU_PAGE; ++p)
                for (int i = st.page_text_begin(0, p); i < st.page_text_end(0, p); ++i)
                    if (st.menu.texts[static_cast<size_t>(i)].is_menu()) pages.emplace(file, p);
        }
        return pages;
    }
};

constexpr const char* MAIN = "NJSCRN1.S94";
constexpr const char* PRINT = "NJSCRN2.S94";
constexpr const char* CONFIG = "NJSCRN3.S94";
constexpr const char* LETTERS = "NJSCRN4.S94";

TEST_F(MenuTourTest, EveryMenuPageStaysAsItsPageDrawsItWhateverKeyChoseTheItem) {
    const std::vector<Step> steps = {
        {"", MAIN, 2},
        // The tax-return menu by its digit, by the bar, and left both ways.
        {"1", MAIN, 3},
        {"{Esc}", MAIN, 2},
        {"{Down}", MAIN, 2},
        {"{Up}{Enter}", MAIN, 3},
        {"{Up}", MAIN, 3},
        {"{Enter}", MAIN, 2},
        // File utilities, other programs, configuration.
        {"5", MAIN, 14},
        {"{Down}", MAIN, 14},
        {"{Esc}", MAIN, 2},
        {"{Down}{Enter}", CONFIG, 7},
        {"{Down}", CONFIG, 7},
        {"Q", MAIN, 2},
        {"4", CONFIG, 2},
        {"{Down}", CONFIG, 2},
        {"4", nullptr, 0},  // the identification page
        {"{Esc}", CONFIG, 2},
        {"{Esc}", MAIN, 2},
        // Into the return in memory.
        {"13", nullptr, 0},
        {"{F5}", MAIN, 16},
        {"{Down}", MAIN, 16},
        {"{Esc}", nullptr, 0},
        {"{Alt-F}", MAIN, 14},
        {"{Esc}", nullptr, 0},
        {"{Alt-S}", CONFIG, 2},
        {"{Esc}", nullptr, 0},
        {"{F1}", CONFIG, 10},
        {"{Down}", CONFIG, 10},
        {"{Esc}", nullptr, 0},
        // Printing: the setup pages by digit, by the bar, and back.
        {"{F7}", PRINT, 2},
        {"1", PRINT, 3},
        {"1", PRINT, 4},
        {"{Down}", PRINT, 4},
        {"5", PRINT, 3},
        {"2", PRINT, 3},  // no code editing on a page printer: the page stays
        {"3", PRINT, 9},
        {"{Down}{Enter}", PRINT, 3},
        {"{Enter}", PRINT, 4},
        {"{Esc}", PRINT, 3},
        {"{Down}{Down}{Enter}", PRINT, 9},
        {"{Esc}", PRINT, 3},
        {"{Esc}", PRINT, 2},
        {"3", PRINT, 6},
        {"Y", PRINT, 6},
        {"N", PRINT, 2},
        {"{Esc}", nullptr, 0},
        // Letters.
        {"{Alt-L}", LETTERS, 3},
        {"1", LETTERS, 4},
        {"3", LETTERS, 5},
        {"{Down}", LETTERS, 5},
        {"0", nullptr, 0},  // the letterhead in the letter editor
        {"x{Esc}", LETTERS, 6},
        {"Y", LETTERS, 5},
        {"{Esc}", LETTERS, 4},
        {"{Esc}", LETTERS, 3},
        {"{Down}{Enter}", LETTERS, 7},
        {"{Esc}", LETTERS, 3},
        {"Q", nullptr, 0},
        // A save over the file asks how; Esc leaves the question, then the dialog.
        {"{F2}", nullptr, 0},
        {"{F2}", MAIN, 5},
        {"{Down}", MAIN, 5},
        {"{Esc}", nullptr, 0},
        {"{Esc}", nullptr, 0},
        // Leaving the return unsaved asks first.
        {"{Esc}", MAIN, 6},
        {"Y", MAIN, 2},
        {"Q", nullptr, 0},
    };
    tour(steps);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    std::set<Page> missing;
    for (const Page& p : menu_pages())
        if (!seen.contains(p)) missing.insert(p);
    for (const Page& p : missing) ADD_FAILURE() << "not toured: " << p.first << " page " << p.second;
}

}  // namespace
}  // namespace kestra
