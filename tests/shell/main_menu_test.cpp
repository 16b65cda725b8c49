// The main menu, the tax-return menu and the file utilities menu on the
// shipped menu screens: what each choice shows on the message line and
// which keys the key bar offers when a menu is read again.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scripted_keys.h"
#include "return_fixture.h"
#include "shell/main_menu.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

std::string row_text(const Session& s, int row) {
    std::string out;
    for (int c = 1; c <= 80; ++c) out += static_cast<char>(s.machine.video.at(row, c).ch);
    return out;
}

struct MainMenuTest : ::testing::Test {
    test::ReturnSession r{1};
    Session& s = r.s;
    std::vector<std::string> message_lines;
    std::vector<std::string> key_bars;

    void SetUp() override {
        fs::create_directories(r.c / "DATA");
        s.options.data_path = "C:\\DATA";
        test::write_file(r.c / "DATA" / "ADAMS.NJ4", std::string(3000, 'A'));
        s.screen.store.menu_file = "NJSCRN1.S94";
        s.screen.store.menu_loaded = false;
        ASSERT_EQ(load_screen(s.screen, 0), 1);
    }

    // Runs the main menu; each {Dump} keeps rows 24 and 25 as they stand.
    void run(const std::string& script) {
        auto keys = std::make_unique<ScriptedKeys>(script);
        keys->on_dump = [this] {
            message_lines.push_back(row_text(s, 24).substr(2, 54));
            key_bars.push_back(row_text(s, 25));
        };
        s.machine.set_keys(std::move(keys));
        main_menu(s, ' ');
    }
};

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST_F(MainMenuTest, ChoicesWithoutAnActionShowTheirMessage) {
    struct Case {
        const char* script;
        bool in_memory;
        const char* message;
    };
    const Case cases[] = {
        {"3{Dump}Q", true, ""},  // no item "3": the key is ignored
        {"13{Dump}{Esc}Q", false, "First load a tax return into memory"},
        {"1x{Dump}{Esc}Q", true, ""},  // a key that is no choice is ignored
    };
    for (const Case& c : cases) {
        message_lines.clear();
        if (!c.in_memory) s.forms.instances[0].type = 0;
        run(c.script);
        ASSERT_EQ(message_lines.size(), 1u) << c.script;
        EXPECT_EQ(trimmed(message_lines[0]), c.message) << c.script;
    }
}

TEST_F(MainMenuTest, FileUtilitiesOfferOnlyTheirOwnKeysAfterAnAction) {
    const std::string only_return =
        "F1      F2      F3      F4      F5      F6      F7      F8      F9      F0Return";
    // Delete shows the return list (F3 ChgDir, F9 ALL) and is left with Esc.
    run("5{Dump}2{Esc}{Dump}{Esc}Q");
    ASSERT_EQ(key_bars.size(), 2u);
    EXPECT_EQ(key_bars[0], only_return);
    EXPECT_EQ(key_bars[1], only_return);
    EXPECT_TRUE(fs::exists(r.c / "DATA" / "ADAMS.NJ4"));
}

}  // namespace
}  // namespace kestra
