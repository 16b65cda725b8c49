/*
 * Runs the help menu over the shipped files and reads the result from the screen or from s.help.
 * The keys must be set before help_menu is called, because the menu and the viewer it opens read
 * the same script: in "3{Esc}" the 3 makes the choice and {Esc} closes the viewer.
 */
#include <gtest/gtest.h>

#include "forms/residency.h"
#include "help/help_menu.h"
#include "return_fixture.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

// The help menu over the shipped screens and help files.
struct HelpMenuTest : ::testing::Test {
    test::ReturnSession r{1};
    Session& s = r.s;
    HelpMenuTest() { EXPECT_EQ(load_form_screen(s, 1), 1); }
    void keys(const std::string& script) { s.machine.set_keys(std::make_unique<ScriptedKeys>(script)); }
    std::string window_row(int row) const {
        std::string t;
        // The window's text takes columns 24 to 79, 56 in all.
        for (int c = 24; c < 80; ++c) t += static_cast<char>(s.machine.video.at(row, c).ch);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
};

TEST_F(HelpMenuTest, ChoiceOneShowsTheHelpOfTheFormsPageAndTheMenusComeBack) {
    keys("1{Esc}");
    // The 2 is the form's page, so choice 1 opens the help at topic 2.
    help_menu(s, 2);
    EXPECT_EQ(window_row(3), "NJ-1040  Filing status and exemptions");
    EXPECT_EQ(s.screen.store.menu_file, "NJSCRN1.S94");
    EXPECT_TRUE(s.screen.store.menu_loaded);
}

TEST_F(HelpMenuTest, TheGeneralTopicsOpenFromTheirChoices) {
    const struct {
        const char* script;
        const char* heading;
    } cases[] = {
        {"3{Esc}", "KEYS AND FUNCTION KEYS"},
        {"4{Esc}", "SUPPORTING FORMS, COPIES AND STATEMENTS"},
        {"5{Esc}", "RETURN FILES AND BACKUPS"},
        {"6{Esc}", "PRINTING AND PDF OUTPUT"},
        {"7{Esc}", "FEDERAL IMPORT, LETTERS AND INVOICES"},
        {"8{Esc}", "SYSTEM CONFIGURATION"},
    };
    for (const auto& c : cases) {
        keys(c.script);
        help_menu(s, 1);
        EXPECT_EQ(window_row(3), c.heading) << c.script;
    }
}

TEST_F(HelpMenuTest, F2ChoosesNothingAndEscLeaves) {
    keys("{F2}{Esc}");
    help_menu(s, 1);
    // No text was loaded, which shows that no help file was opened.
    EXPECT_EQ(s.help.text_end, 0U);
    keys("q");
    help_menu(s, 1);
    EXPECT_EQ(s.help.text_end, 0U);
}

TEST_F(HelpMenuTest, WithoutAFormOnTheWorkScreenThereIsNoFormHelp) {
    s.screen.store.work_type = 0;
    // No {Esc} is needed: the choice ends in message 51 and no viewer opens.
    keys("1");
    help_menu(s, 1);
    EXPECT_EQ(test::message_line(s.machine.video), message_text(51));
}

}  // namespace
}  // namespace kestra
