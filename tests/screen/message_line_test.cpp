#include <gtest/gtest.h>

#include "platform/scripted_keys.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "screen/video.h"

namespace kestra {
namespace {

struct MessageLineTest : ::testing::Test {
    Machine machine;
    Screen s{machine};
    HeadlessTerminal* term = nullptr;
    void SetUp() override {
        auto t = std::make_unique<HeadlessTerminal>();
        term = t.get();
        machine.set_terminal(std::move(t));
    }
    std::string row24(int from, int to) const {
        std::string out;
        for (int c = from; c <= to; ++c) out += static_cast<char>(machine.video.at(24, c).ch);
        return out;
    }
};

TEST_F(MessageLineTest, LevelDigitDecidesTheBell) {
    struct Case {
        int number;
        int bells;
    };
    for (Case c : {Case{54, 0}, Case{49, 0}, Case{2, 1}, Case{0, 1}}) {
        term->bells = 0;
        show_message(s, c.number);
        EXPECT_EQ(term->bells, c.bells) << c.number;
    }
}

// A notice of what was done stays like a message, without the bell.
TEST_F(MessageLineTest, NoticeShowsWithoutTheBellAndStaysUntilTheNextKey) {
    show_message(s, 26);
    term->bells = 0;
    show_notice(s, "SMITH copied to A:\\");
    EXPECT_EQ(term->bells, 0);
    EXPECT_EQ(row24(1, 30), "  SMITH copied to A:\\" + std::string(9, ' '));
    EXPECT_TRUE(s.message_showing);
    EXPECT_EQ(show_status(s, "Working. Please wait..."), 0);
}

TEST_F(MessageLineTest, SecondMessageReplacesTheFirstAndKeepsTheIndicators) {
    machine.shift_state = SHIFT_CAPS_LOCK | SHIFT_NUM_LOCK;
    show_lock_state(s, true);
    show_message(s, 26);  // "Max number of returns listed"
    show_message(s, 2);
    EXPECT_EQ(row24(1, 20), "  Invalid value     ");
    EXPECT_EQ(machine.video.at(24, 3).attr, s.roles.message);
    EXPECT_EQ(row24(56, 63), "NUM CAPS");
}

TEST_F(MessageLineTest, StatusWaitsForAShowingMessage) {
    show_message(s, 2);
    EXPECT_EQ(show_status(s, "Working. Please wait..."), 0);
    EXPECT_EQ(row24(3, 15), "Invalid value");
    clear_status(s);
    EXPECT_EQ(row24(3, 15), "Invalid value");
    s.message_showing = false;
    EXPECT_EQ(show_status(s, "Working. Please wait..."), 1);
    EXPECT_EQ(machine.video.at(24, 3).attr, s.roles.message ^ 0x80);
    clear_status(s);
    EXPECT_EQ(row24(1, 79), std::string(79, ' '));
}

TEST_F(MessageLineTest, ClearingTheLineKeepsTheLockIndicators) {
    struct Case {
        const char* what;
        void (*write)(Screen&);
        void (*clear)(Screen&);
    };
    const Case cases[] = {
        {"message, then a key", [](Screen& scr) { show_message(scr, 2); },
         [](Screen& scr) { read_key(scr); }},
        {"status, then its clear", [](Screen& scr) { show_status(scr, "Working. Please wait..."); },
         [](Screen& scr) { clear_status(scr); }},
    };
    for (const Case& c : cases) {
        machine.shift_state = SHIFT_CAPS_LOCK | SHIFT_NUM_LOCK;
        show_lock_state(s, true);
        machine.set_keys(std::make_unique<ScriptedKeys>("x"));
        c.write(s);
        c.clear(s);
        EXPECT_EQ(row24(1, 55), std::string(55, ' ')) << c.what;
        EXPECT_EQ(row24(56, 63), "NUM CAPS") << c.what;
        EXPECT_EQ(machine.video.at(24, 56).attr, s.roles.key_name) << c.what;
    }
}

}  // namespace
}  // namespace kestra
