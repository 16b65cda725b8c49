// Key scripts, the key names, and the machine that reads them and dumps the
// screen on request.
#include "platform/scripted_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/machine.h"
#include "test_support.h"

namespace kestra {
namespace {

std::vector<KeyCode> keys_of(std::string_view script) {
    ScriptedKeys k(script);
    std::vector<KeyCode> out;
    while (!k.empty()) out.push_back(*k.next_key(-1));
    return out;
}

TEST(ScriptedKeys, ScriptsGiveTheirKeyCodes) {
    using V = std::vector<KeyCode>;
    struct Case {
        const char* script;
        V keys;
    };
    const Case cases[] = {
        {"", V{}},
        {"1aZ ", V{'1', 'a', 'Z', ' '}},
        {"{Enter}{Esc}{Tab}{S-Tab}{Bksp}{Space}", V{13, 27, 9, 137, 8, 32}},
        {"{F1}{F10}{F11}{F12}", V{181, 190, 133, 134}},
        {"{S-F1}{S-F10}{C-F1}{C-F10}{A-F1}{A-F10}", V{206, 215, 216, 225, 226, 235}},
        {"{Alt-Q}{Alt-P}{Alt-A}{Alt-L}{Alt-Z}{Alt-M}", V{138, 147, 152, 160, 166, 172}},
        {"{Alt-1}{Alt-9}{Alt-0}{Alt-minus}{Alt--}{Alt-=}", V{242, 250, 251, 252, 252, 253}},
        {"{Alt-'}{Alt-`}", V{162, 163}},
        {"{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
         V{194, 202, 197, 199, 193, 201, 195, 203, 204, 205}},
        {"{C-Left}{C-Right}{C-End}{C-Home}{C-PgUp}{C-PgDn}", V{237, 238, 239, 241, 254, 240}},
        {"{enter}{ESC}{alt-k}", V{13, 27, 159}},
        {"{{}{{Enter}}", V{'{', '}', '{', 'E', 'n', 't', 'e', 'r', '}', '}'}},
        {"\xC3\xA9\xE2\x96\x91\xC2\xBD", V{0x82, 0xB0, 0xAB}},  // é ░ ½
        {"A{Dump}B", V{'A', 'B'}},
        {"1{Enter}\n2{Enter}\r\n", V{'1', 13, '2', 13}},
    };
    for (const auto& c : cases) EXPECT_EQ(keys_of(c.script), c.keys) << c.script;
}

TEST(ScriptedKeys, UnknownNamesAndBadTextAreErrors) {
    const char* bad[] = {"ab{Nope}", "{F13}", "{}", "{Enter", "x\xFF", "\xC3", "\xE2\x82\xAC\xE2\x84\xA2"};
    for (const char* script : bad) EXPECT_THROW(ScriptedKeys{script}, ScriptError) << script;
    try {
        ScriptedKeys k("ab{Nope}");
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("position 3"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("{Nope}"), std::string::npos) << e.what();
    }
}

TEST(ScriptedKeys, ARunOutScriptEndsAtTheNextRead) {
    ScriptedKeys k("x");
    EXPECT_EQ(k.next_key(1000), 'x');
    EXPECT_TRUE(k.empty());
    EXPECT_THROW(k.next_key(-1), ScriptEnded);
    EXPECT_THROW(k.next_key(500), ScriptEnded);
}

TEST(ScriptedKeys, ALookWithoutWaitingFindsNoTypeAhead) {
    ScriptedKeys k("x");
    EXPECT_EQ(k.next_key(0), std::nullopt);
    EXPECT_EQ(k.next_key(-1), 'x');
    EXPECT_EQ(k.next_key(0), std::nullopt);  // not the end of the script either
}

TEST(ScriptedKeys, DumpMarksCallBackWhenReached) {
    ScriptedKeys k("a{Dump}{Dump}b{Dump}");
    int dumps = 0;
    k.on_dump = [&] { ++dumps; };
    EXPECT_EQ(k.next_key(-1), 'a');
    EXPECT_EQ(dumps, 0);
    EXPECT_EQ(k.next_key(-1), 'b');
    EXPECT_EQ(dumps, 2);
    EXPECT_THROW(k.next_key(-1), ScriptEnded);
    EXPECT_EQ(dumps, 3);
}

TEST(KeyNames, EveryKeyCodeHasAName) {
    std::set<KeyCode> codes = {key::BACKSPACE,  key::TAB,
                               key::ENTER,      key::ESC,
                               key::SHIFT_TAB,  key::HOME,
                               key::UP,         key::PGUP,
                               key::LEFT,       key::RIGHT,
                               key::END,        key::DOWN,
                               key::PGDN,       key::INS,
                               key::DEL,        key::CTRL_LEFT,
                               key::CTRL_RIGHT, key::CTRL_END,
                               key::CTRL_PGDN,  key::CTRL_HOME,
                               key::CTRL_PGUP,  key::F11,
                               key::F12,        key::ALT_APOSTROPHE,
                               key::ALT_GRAVE,  ' '};
    for (KeyCode k = key::F1; k <= key::F10; ++k) codes.insert(k);
    for (int i = 0; i < 10; ++i) {
        codes.insert(static_cast<KeyCode>(key::SHIFT_F1 + i));
        codes.insert(static_cast<KeyCode>(key::CTRL_F1 + i));
        codes.insert(static_cast<KeyCode>(key::ALT_F1 + i));
    }
    for (KeyCode k = key::ALT_1; k <= key::ALT_EQUALS; ++k) codes.insert(k);
    for (char c = 'A'; c <= 'Z'; ++c) codes.insert(alt_key_for(c));
    for (KeyCode c : codes) {
        const std::string_view name = name_of_key(c);
        EXPECT_FALSE(name.empty()) << c;
        EXPECT_EQ(key_code_for_name(name), c) << name;
    }
    for (const auto& k : KEY_NAMES) EXPECT_TRUE(codes.count(k.code)) << k.name;
    EXPECT_EQ(key_code_for_name("Dump"), 0);
    EXPECT_EQ(key_code_for_name("Nope"), 0);
}

TEST(KeyNames, AltKeysOfTypingKeys) {
    struct Case {
        char c;
        KeyCode code;
    };
    const Case cases[] = {
        {'q', 138}, {'Q', 138}, {'p', 147},  {'a', 152}, {'l', 160}, {'z', 166}, {'m', 172},
        {'k', 159}, {'s', 153}, {'f', 155},  {'t', 142}, {'1', 242}, {'9', 250}, {'0', 251},
        {'-', 252}, {'=', 253}, {'\'', 162}, {'`', 163}, {'!', 0},   {' ', 0},   {'[', 0},
    };
    for (const auto& c : cases) EXPECT_EQ(alt_key_for(c.c), c.code) << c.c;
}

// ---- The machine -------------------------------------------------------------

TEST(Machine, PresentsTheScreenBeforeEachWaitForAKey) {
    Machine m;
    auto* term = new HeadlessTerminal;
    m.set_terminal(std::unique_ptr<Terminal>(term));
    m.set_keys(std::make_unique<ScriptedKeys>("ab"));
    EXPECT_EQ(m.poll_key(-1), 'a');
    EXPECT_EQ(term->presents, 1);
    EXPECT_EQ(m.poll_key(100), 'b');
    EXPECT_EQ(term->presents, 2);
    EXPECT_THROW(m.poll_key(-1), ScriptEnded);
    m.bell();
    EXPECT_EQ(term->bells, 1);
}

TEST(Machine, WithNoKeysAWaitEndsTheRun) {
    Machine m;
    EXPECT_EQ(m.poll_key(0), std::nullopt);
    EXPECT_THROW(m.poll_key(-1), ScriptEnded);
}

TEST(Machine, ScreenDumpShowsCharactersAndAttributes) {
    VideoBuffer v;
    v.at(1, 1) = Cell{'R', 0x1F};
    v.at(1, 2) = Cell{0xB0, 0x07};  // ░
    v.at(25, 80) = Cell{'z', 0xA5};
    const std::string dump = format_screen_dump(v, 3);

    std::vector<std::string> lines;
    size_t start = 0;
    while (start < dump.size()) {
        const size_t nl = dump.find('\n', start);
        ASSERT_NE(nl, std::string::npos);
        lines.push_back(dump.substr(start, nl - start));
        start = nl + 1;
    }
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[0], "=== screen 3 ===");
    EXPECT_EQ(lines[1], "R\u2591" + std::string(78, ' '));
    EXPECT_EQ(lines[2], std::string(80, ' '));
    EXPECT_EQ(lines[25], std::string(79, ' ') + "z");
    EXPECT_EQ(lines[26], "--- attributes ---");
    EXPECT_EQ(lines[27].substr(0, 6), "1F0707");
    EXPECT_EQ(lines[27].size(), 160u);
    std::string last_row;
    for (int col = 1; col < 80; ++col) last_row += "07";
    EXPECT_EQ(lines[51], last_row + "A5");
}

TEST(Machine, DumpMarksOfAScriptAppendNumberedDumps) {
    test::TempDir tmp;
    Machine m;
    m.dump_path = (tmp / "dump.txt").string();
    m.set_keys(std::make_unique<ScriptedKeys>("{Dump}x{Dump}"));
    m.video.at(1, 1).ch = 'A';
    EXPECT_EQ(m.poll_key(-1), 'x');
    m.video.at(1, 1).ch = 'B';
    EXPECT_THROW(m.poll_key(-1), ScriptEnded);
    const std::string text = test::read_file(tmp / "dump.txt");
    const std::string first = format_screen_dump(
        [] {
            VideoBuffer v;
            v.at(1, 1).ch = 'A';
            return v;
        }(),
        1);
    const std::string second = format_screen_dump(m.video, 2);
    EXPECT_EQ(text, first + second);
}

}  // namespace
}  // namespace kestra
