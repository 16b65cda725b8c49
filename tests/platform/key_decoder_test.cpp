/*
 * Feeds terminal byte sequences to the key decoder and compares the key codes that come out. Bytes
 * go in through feed(), finished keys are taken with next(), and holding() tells whether bytes are
 * still kept back. Because ESC is both a key and the start of longer sequences, no_more_input()
 * has to settle what held bytes mean when nothing follows. One table of complete sequences serves
 * two tests, once fed whole and once byte by byte.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestra {
namespace {

using Keys = std::vector<KeyCode>;

// Takes keys until the decoder has none ready. Bytes still held back stay in the decoder, so an
// empty result does not mean that nothing was fed.
Keys drain(KeyDecoder& d) {
    Keys out;
    while (auto k = d.next()) out.push_back(*k);
    return out;
}

// One row: a label for failure messages, the bytes as the terminal sends them, and the keys
// expected. An empty key list means the bytes must vanish without a trace.
struct Case {
    const char* what;
    std::string bytes;
    Keys keys;
};

// Sequences that are complete as sent: they decode without waiting.
const std::vector<Case> COMPLETE = {
    {"ordinary keys", "aZ5 ", {'a', 'Z', '5', ' '}},
    {"Enter as CR and as LF", "\r\n", {key::ENTER, key::ENTER}},
    {"Backspace as BS and DEL", "\x08\x7f", {key::BACKSPACE, key::BACKSPACE}},
    {"Tab and Ctrl-C are ordinary", "\t\x03", {key::TAB, 3}},
    {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key::F1, key::F2, key::F3, key::F4}},
    {"xterm F5-F12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {key::F5, key::F6, key::F7, key::F8, key::F9, key::F10, key::F11, key::F12}},
    {"xterm Shift-, Alt-, Ctrl-F1",
     "\x1b[1;2P\x1b[1;3P\x1b[1;5P",
     {key::SHIFT_F1, key::ALT_F1, key::CTRL_F1}},
    {"xterm modified F10",
     "\x1b[21;2~\x1b[21;3~\x1b[21;5~",
     {key::SHIFT_F1 + 9, key::ALT_F1 + 9, key::CTRL_F1 + 9}},
    {"xterm Shift-F12, Ctrl-Shift-F1 has no code", "\x1b[24;2~\x1b[1;6P", {136}},
    {"modified keys whose codes would be other keys' are dropped",
     "\x1b[23;5~\x1b[24;5~\x1b[24;3~\x1b[1;5A\x1b[1;5B\x1b[3;5~\x1b[1;3D",
     {}},
    {"xterm cursor keys",
     "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F",
     {key::UP, key::DOWN, key::RIGHT, key::LEFT, key::HOME, key::END}},
    {"cursor keys in application mode",
     "\x1bOA\x1bOD\x1bOH\x1bOF",
     {key::UP, key::LEFT, key::HOME, key::END}},
    {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {key::INS, key::DEL, key::PGUP, key::PGDN}},
    {"Ctrl with cursor keys",
     "\x1b[1;5F\x1b[1;5H\x1b[1;5D\x1b[1;5C\x1b[5;5~\x1b[6;5~",
     {key::CTRL_END, key::CTRL_HOME, key::CTRL_LEFT, key::CTRL_RIGHT, key::CTRL_PGUP, key::CTRL_PGDN}},
    {"Shift with a cursor key is the key, Alt has no code", "\x1b[1;2A\x1b[1;3A", {key::UP}},
    {"Shift-Tab", "\x1b[Z", {key::SHIFT_TAB}},
    {"screen and tmux Home, End", "\x1b[1~\x1b[4~", {key::HOME, key::END}},
    {"Linux console F1-F5",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {key::F1, key::F2, key::F3, key::F4, key::F5}},
    {"rxvt F1-F4, Home, End",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[7~\x1b[8~",
     {key::F1, key::F2, key::F3, key::F4, key::HOME, key::END}},
    {"rxvt Ctrl-End, Ctrl-F1, Shift-F3",
     "\x1b[8^\x1b[11^\x1b[25~",
     {key::CTRL_END, key::CTRL_F1, key::SHIFT_F1 + 2}},
    {"rxvt Ctrl-Right, shifted arrow", "\x1bOc\x1b[a", {key::CTRL_RIGHT, key::UP}},
    {"rxvt Alt-F1 as ESC before the key", "\x1b\x1b[11~", {key::ALT_F1}},
    {"Alt-letters in either case",
     "\x1bq\x1bQ\x1bl\x1bL\x1bk",
     {key::ALT_Q, key::ALT_Q, key::ALT_L, key::ALT_L, key::ALT_K}},
    {"Alt-digits, minus, equals",
     "\x1b"
     "1\x1b"
     "0\x1b-\x1b=",
     {key::ALT_1, key::ALT_0, key::ALT_MINUS, key::ALT_EQUALS}},
    {"Alt-apostrophe and Alt-grave", "\x1b'\x1b`", {key::ALT_APOSTROPHE, key::ALT_GRAVE}},
    {"Esc before Enter, Esc before a sequence",
     "\x1b\r\x1b\x1b"
     "a",
     {key::ESC, key::ENTER, key::ESC, key::ALT_A}},
    {"function-key fallback",
     "\x06"
     "1\x06"
     "9\x06"
     "0",
     {key::F1, key::F9, key::F10}},
    {"fallback with Alt-digit",
     "\x06\x1b"
     "1",
     {key::ALT_F1}},
    {"Ctrl-F before another key is itself", "\x06x", {6, 'x'}},
    {"UTF-8 characters of the code page", "\xc3\xa9\xc2\xbd\xe2\x94\x80\xc3\x87", {0x82, 0xAB, 0xC4, 0x80}},
    {"UTF-8 outside the code page or its control glyphs",
     "\xe2\x82\xac\xe2\x98\xba"
     "a",
     {'a'}},
    {"malformed UTF-8 is dropped",
     "\xff\xc0\xaf\xed\xa0\x80\xc3"
     "a",
     {'a'}},
    {"unknown sequences are dropped",
     "\x1b[?1;2c\x1b[99~\x1b[I\x1bOX"
     "b",
     {'b'}},
};

TEST(KeyDecoder, DecodesCompleteSequencesAtOnce) {
    for (const Case& c : COMPLETE) {
        // A fresh decoder for each row, so that bytes left over from one can't change the next.
        KeyDecoder d;
        d.feed(c.bytes);
        EXPECT_EQ(drain(d), c.keys) << c.what;
        // A complete sequence must leave nothing behind, or the first key typed afterwards would
        // be read as part of it.
        EXPECT_EQ(d.holding(), KeyDecoder::Hold::nothing) << c.what;
    }
}

// Input may arrive cut at any byte. Keys are drained after each one, so a key given out too early,
// such as Esc for the first byte of an arrow key, would show up in the result. The wait is not
// declared over between bytes, so the decoder has to keep the partial sequence.
TEST(KeyDecoder, SequencesSplitIntoSingleBytesDecodeTheSame) {
    for (const Case& c : COMPLETE) {
        KeyDecoder d;
        Keys got;
        for (char b : c.bytes) {
            d.feed(std::string(1, b));
            for (KeyCode k : drain(d)) got.push_back(k);
        }
        EXPECT_EQ(got, c.keys) << c.what;
    }
}

TEST(KeyDecoder, LinuxConsoleShiftedFunctionKeys) {
    // The terminal family changes the meaning of some sequences: ESC [ 25 ~ is Shift-F1 here, but
    // Shift-F3 for the default decoder in the table above.
    KeyDecoder d(KeyDecoder::family_for_term("linux"));
    d.feed("\x1b[25~\x1b[34~");
    EXPECT_EQ(drain(d), (Keys{key::SHIFT_F1, key::SHIFT_F1 + 7}));
    EXPECT_EQ(KeyDecoder::family_for_term("xterm-256color"), KeyDecoder::Family::xterm);
}

// What the held bytes become when nothing follows them within the wait.
TEST(KeyDecoder, HeldBytesWhenNothingMoreArrives) {
    const std::vector<Case> cases = {
        {"lone ESC is Esc", "\x1b", {key::ESC}},
        {"two ESCs are two Escs", "\x1b\x1b", {key::ESC, key::ESC}},
        {"ESC O is Alt-O", "\x1bO", {key::ALT_O}},
        {"ESC [ alone has no code", "\x1b[", {}},
        {"incomplete sequence is dropped", "\x1b[1;5", {}},
        {"incomplete UTF-8 is dropped", "\xe2\x94", {}},
        {"Ctrl-F then ESC", "\x06\x1b", {6, key::ESC}},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        d.feed(c.bytes);
        // Nothing may come out yet, since more bytes could still complete a longer sequence.
        EXPECT_EQ(drain(d), Keys{}) << c.what;
        EXPECT_EQ(d.holding(), KeyDecoder::Hold::sequence) << c.what;
        // Stands for the end of the wait. The held bytes become keys if they have a meaning of
        // their own, as ESC O becomes Alt-O, and are otherwise dropped.
        d.no_more_input();
        EXPECT_EQ(drain(d), c.keys) << c.what;
        EXPECT_EQ(d.holding(), KeyDecoder::Hold::nothing) << c.what;
        // An ordinary key afterwards shows that the decoder is back in its starting state and that
        // no dropped byte sticks to the next input.
        d.feed("a");
        EXPECT_EQ(drain(d), Keys{'a'}) << c.what << ": next key";
    }
}

TEST(KeyDecoder, FallbackPrefixWaitsForTheNextKey) {
    KeyDecoder d;
    d.feed("\x06");
    // Ctrl-F alone is held in a state of its own, apart from an unfinished escape sequence, so a
    // caller can treat the two waits differently. With ESC after it, the state becomes that of a
    // sequence.
    EXPECT_EQ(d.holding(), KeyDecoder::Hold::prefix);
    EXPECT_EQ(drain(d), Keys{});
    d.feed("7");
    EXPECT_EQ(drain(d), Keys{key::F7});
}

TEST(KeyDecoder, EndlessSequenceIsDroppedAndInputRecovers) {
    KeyDecoder d;
    // More digits than the decoder will hold for one sequence. It gives up by itself, without
    // no_more_input(), and none of the digits comes out as a key.
    d.feed("\x1b[" + std::string(200, '1'));
    EXPECT_EQ(drain(d), Keys{});
    EXPECT_EQ(d.holding(), KeyDecoder::Hold::nothing);
    d.feed("~x");
    // The sequence is already forgotten, so the "~" that would have ended it counts as an ordinary
    // key.
    EXPECT_EQ(drain(d), (Keys{'~', 'x'}));
}

}  // namespace
}  // namespace kestra
