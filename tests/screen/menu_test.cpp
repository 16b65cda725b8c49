#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scripted_keys.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

// A menu screen in slot 0 built by hand: page 2 has a title and three
// choices, page 3 two choices without "Q", page 6 a question box.
struct MenuTest : ::testing::Test {
    Machine machine;
    Screen s{machine};
    std::vector<std::unique_ptr<std::string>> texts;

    void item(int index, int row, int col, const std::string& text, bool menu) {
        texts.push_back(std::make_unique<std::string>(text));
        ScreenText& t = s.store.menu.texts[static_cast<size_t>(index)];
        t.pos = static_cast<uint8_t>(row | (menu ? 0x20 : 0));
        t.col = static_cast<uint8_t>(col);
        t.text = texts.back()->data();
    }

    void SetUp() override {
        item(0, 4, 30, "Main menu", false);
        item(1, 6, 30, "1 Tax returns", true);
        item(2, 7, 30, "2 Print", true);
        item(3, 8, 30, "Q Quit", true);
        item(4, 6, 30, "1 New return", true);
        item(5, 7, 30, "N Nonresident", true);
        item(6, 10, 30, "question", false);
        item(7, 11, 30, "Yes", true);
        item(8, 12, 30, "No", true);
        auto& starts = s.store.page_text_start;
        starts[2] = 0;
        starts[3] = 4;
        starts[4] = 6;
        starts[5] = 6;
        starts[6] = 6;
        starts[7] = 9;
        s.store.info[0].highest_text = 8;
        s.store.info[0].page_count = 6;
        s.store.menu_loaded = true;
    }

    void keys(const std::string& script) { machine.set_keys(std::make_unique<ScriptedKeys>(script)); }
};

TEST_F(MenuTest, ChoosingReturnsTheChoiceAndRemembersTheItem) {
    struct Case {
        const char* script;
        int page;
        KeyCode result;
        int selection;
    };
    const Case cases[] = {
        {"{Enter}", 2, '1', 1},
        {"{Down}{Enter}", 2, '2', 2},
        {"{Down}{Down}{Down}{Enter}", 2, '1', 1},  // wraps inside the page
        {"{Up}{Enter}", 2, 'Q', 3},                // first to last of the page
        {"{End}{Home}{Enter}", 2, '1', 1},
        {"q", 2, 'Q', 3},   // lower case matches
        {"x2", 2, '2', 2},  // no item: ignored
        {"{Tab}{S-Tab}{Right}{Left}{F10}", 2, key::F10, 1},
        {"{Down}{Esc}", 2, key::ESC, 2},
        {"{Down}{Enter}", 3, 'N', 5},
        {"{Down}{Down}{Enter}", 3, '1', 4},
        {"qn", 3, 'N', 5},  // no "Q" on this page
    };
    for (const Case& c : cases) {
        keys(c.script);
        s.keys.menu_selection = 0;
        EXPECT_EQ(read_menu_choice(s, c.page), c.result) << c.script;
        EXPECT_EQ(s.keys.menu_selection, c.selection) << c.script;
    }
}

TEST_F(MenuTest, StartsOnTheRememberedItem) {
    keys("{Enter}");
    s.keys.menu_selection = 2;
    EXPECT_EQ(read_menu_choice(s, 2), '2');
}

TEST_F(MenuTest, RememberedItemThatIsNoChoiceHereGivesWayToTheFirst) {
    struct Case {
        int selection;
        const char* script;
        KeyCode result;
        int selection_after;
    };
    const Case cases[] = {
        {40, "{Enter}", '1', 1},  // beyond the items of the loaded screen
        {40, "{Down}{Enter}", '2', 2},   {200, "x{Esc}", key::ESC, 1},
        {6, "{Enter}", '1', 1},  // a plain text, not a choice
        {4, "{Enter}", '1', 1},  // a choice of the next page, which would draw over this one
        {5, "{Down}{Esc}", key::ESC, 2},
    };
    for (const Case& c : cases) {
        keys(c.script);
        s.keys.menu_selection = c.selection;
        EXPECT_EQ(read_menu_choice(s, 2), c.result) << c.selection << c.script;
        EXPECT_EQ(s.keys.menu_selection, c.selection_after) << c.selection << c.script;
    }
}

TEST_F(MenuTest, ActiveKeysGoThroughTheHotKeyTable) {
    keys("{F8}{Alt-D}{Esc}");
    EXPECT_EQ(read_menu_choice(s, 2), key::ESC);  // nothing active: both ignored
    set_key_label(s, 8, label::FORMS);
    add_exit_key(s, key::ALT_D);
    keys("{F8}");
    EXPECT_EQ(read_menu_choice(s, 2), '1');
    keys("{Alt-D}");
    EXPECT_EQ(read_menu_choice(s, 2), '2');
    EXPECT_EQ(translate_hot_key(key::F9), 'Y');
    EXPECT_EQ(translate_hot_key(key::F11), '5');
    EXPECT_EQ(translate_hot_key('+'), '5');
    EXPECT_EQ(translate_hot_key('x'), 'x');
}

TEST_F(MenuTest, HighlightBarMarksTheCurrentItemAndChoiceCharacters) {
    keys("{Down}{Enter}");
    read_menu_choice(s, 2);
    EXPECT_EQ(machine.video.at(7, 29).attr, s.roles.menu_bar);  // blank before
    EXPECT_EQ(machine.video.at(7, 30), (Cell{'2', s.roles.menu_bar}));
    EXPECT_EQ(machine.video.at(7, 37).attr, s.roles.menu_bar);  // blank after
    EXPECT_EQ(machine.video.at(6, 30), (Cell{'1', s.roles.menu_key}));
    EXPECT_EQ(machine.video.at(6, 32), (Cell{'T', s.roles.menu}));
}

TEST_F(MenuTest, ChoosingByCharacterLeavesTheItemBeforeAsThePageDrawsIt) {
    keys("2");
    EXPECT_EQ(read_menu_choice(s, 2), '2');
    EXPECT_EQ(machine.video.at(6, 30), (Cell{'1', s.roles.menu_key}));
    EXPECT_EQ(machine.video.at(6, 32), (Cell{'T', s.roles.menu}));
    EXPECT_EQ(machine.video.at(7, 30), (Cell{'2', s.roles.menu_bar}));
}

TEST_F(MenuTest, KeyPressClearsTheMessageBeforeItActs) {
    show_message(s, 2);
    EXPECT_TRUE(s.message_showing);
    EXPECT_EQ(machine.video.at(24, 3).ch, 'I');
    keys("{Esc}");
    read_menu_choice(s, 2);
    EXPECT_FALSE(s.message_showing);
    EXPECT_EQ(machine.video.at(24, 3).ch, ' ');
}

TEST_F(MenuTest, ConfirmAnswers) {
    struct Case {
        const char* script;
        int answer;
    };
    for (Case c : {Case{"{F9}", 1}, Case{"y", 1}, Case{"{Enter}", 1}, Case{"n", 0}, Case{"{Esc}", 0},
                   Case{"{F10}", 0}, Case{"{Down}{Enter}", 0}}) {
        keys(c.script);
        EXPECT_EQ(confirm(s, "Are you sure you want to delete?"), c.answer) << c.script;
    }
    // The question is centred in its box: 32 characters from column 24.
    EXPECT_EQ(machine.video.at(10, 24).ch, 'A');
    EXPECT_EQ(machine.video.at(9, 22).ch, 0xC9);
    EXPECT_EQ(machine.video.at(13, 58).ch, 0xBC);
    EXPECT_EQ(machine.video.at(25, 67).ch, ' ');  // F9 label "  Yes "
    EXPECT_EQ(machine.video.at(25, 69).ch, 'Y');
}

TEST_F(MenuTest, KeyBarShowsLabelsInTheirColumns) {
    reset_keys(s);
    set_key_label(s, 1, label::HELP);
    set_key_label(s, 10, label::RETURN);
    draw_key_bar(s);
    EXPECT_EQ(machine.video.at(25, 1), (Cell{'F', s.roles.key_name}));
    EXPECT_EQ(machine.video.at(25, 2).ch, '1');
    EXPECT_EQ(machine.video.at(25, 4), (Cell{'H', s.roles.key_label}));
    EXPECT_EQ(machine.video.at(25, 73).ch, 'F');
    EXPECT_EQ(machine.video.at(25, 74).ch, '0');
    EXPECT_EQ(machine.video.at(25, 75).ch, 'R');
    EXPECT_EQ(machine.video.at(25, 80).ch, 'n');
    EXPECT_TRUE(is_active_key(s, key::F1));
    EXPECT_FALSE(is_active_key(s, key::F2));
}

}  // namespace
}  // namespace kestra
