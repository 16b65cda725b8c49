// Key decoding: one step takes the bytes of one key from the front of the
// held bytes and gives its key code (0 when the key has no code here).
#include "platform/key_decoder.h"
#include "platform/cp437.h"

#include <array>
#include <span>

#include "platform/machine.h"

namespace kestra {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t CTRL_F = 0x06;
// No key sends more than this; a longer run without an end is noise.
constexpr size_t MAX_SEQUENCE = 32;

using Bytes = std::span<const uint8_t>;

// used == 0: the bytes so far are the start of a key; more are needed.
struct Step {
    size_t used = 0;
    KeyCode key = 0;
};

constexpr Step NEED_MORE{};

struct Modifiers {
    bool shift = false, alt = false, ctrl = false;
    bool none() const { return !shift && !alt && !ctrl; }
};

// The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
Modifiers modifiers_from(int param) {
    const int bits = param > 1 ? param - 1 : 0;
    return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

bool is_function_key(KeyCode k) { return k >= key::F1 && k <= key::F10; }

// The code of a key with modifiers, as the PC keyboard gives it; 0 for the
// combinations it has no code for (they would collide with other keys).
KeyCode with_modifiers(KeyCode base, Modifiers m) {
    if (base == 0 || m.none()) return base;
    const int held = int(m.shift) + int(m.alt) + int(m.ctrl);
    if (is_function_key(base)) {
        if (held != 1) return 0;
        const KeyCode first = m.shift ? key::SHIFT_F1 : m.ctrl ? key::CTRL_F1 : key::ALT_F1;
        return static_cast<KeyCode>(first + (base - key::F1));
    }
    if (base == key::F11 || base == key::F12)
        return m.shift && held == 1 ? static_cast<KeyCode>(base + 2) : 0;
    if (m.alt) return 0;
    if (!m.ctrl) return base;  // Shift with a cursor key is the key itself
    switch (base) {
        case key::LEFT: return key::CTRL_LEFT;
        case key::RIGHT: return key::CTRL_RIGHT;
        case key::END: return key::CTRL_END;
        case key::PGDN: return key::CTRL_PGDN;
        case key::HOME: return key::CTRL_HOME;
        case key::PGUP: return key::CTRL_PGUP;
        default: return 0;
    }
}

// Keys of the form CSI number ~ (xterm, screen, tmux, rxvt, Linux console).
struct TildeKey {
    KeyCode key = 0;
    bool shift = false;
};

TildeKey tilde_key(int number, KeyDecoder::Family family) {
    switch (number) {
        case 1:
        case 7: return {key::HOME};
        case 2: return {key::INS};
        case 3: return {key::DEL};
        case 4:
        case 8: return {key::END};
        case 5: return {key::PGUP};
        case 6: return {key::PGDN};
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return {static_cast<KeyCode>(key::F1 + (number - 11))};
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return {static_cast<KeyCode>(key::F6 + (number - 17))};
        case 23: return {key::F11};
        case 24: return {key::F12};
        default: break;
    }
    // The shifted function keys: Shift-F1 .. Shift-F8 on the Linux console,
    // Shift-F3 .. Shift-F10 on rxvt (which sends Shift-F1, Shift-F2 as F11, F12).
    constexpr std::array<int, 8> SHIFTED = {25, 26, 28, 29, 31, 32, 33, 34};
    for (size_t i = 0; i < SHIFTED.size(); ++i)
        if (SHIFTED[i] == number) {
            const int first = family == KeyDecoder::Family::linux_console ? 0 : 2;
            return {static_cast<KeyCode>(key::F1 + first + int(i)), true};
        }
    return {};
}

KeyCode letter_key(uint8_t final) {
    switch (final) {
        case 'A': return key::UP;
        case 'B': return key::DOWN;
        case 'C': return key::RIGHT;
        case 'D': return key::LEFT;
        case 'H': return key::HOME;
        case 'F': return key::END;
        case 'P': return key::F1;
        case 'Q': return key::F2;
        case 'R': return key::F3;
        case 'S': return key::F4;
        default: return 0;
    }
}

// rxvt's shifted (CSI) and controlled (SS3) arrows: a b c d.
KeyCode rxvt_arrow(uint8_t final) {
    return final >= 'a' && final <= 'd' ? letter_key(static_cast<uint8_t>(final - 'a' + 'A')) : 0;
}

// Numeric parameters of a sequence ("1;5"); false for forms no key sends.
bool read_params(Bytes params, std::array<int, 2>& out) {
    out = {0, 0};
    size_t n = 0;
    for (uint8_t b : params) {
        if (b == ';') {
            if (++n >= out.size()) return false;
        } else if (b >= '0' && b <= '9') {
            if (out[n] < 1000) out[n] = out[n] * 10 + (b - '0');
        } else {
            return false;
        }
    }
    return true;
}

// ESC followed by one character: Alt with that key, when the key has an Alt code.
KeyCode alt_of(uint8_t c) { return alt_key_for(static_cast<char>(c)); }

// Finds the final byte of a sequence starting at `from`; parameters and
// intermediates come before it. used == 0 means it is not complete yet.
Step find_final(Bytes in, size_t from, bool final, size_t& final_at) {
    for (size_t i = from; i < in.size(); ++i) {
        const uint8_t b = in[i];
        if ((b >= 0x40 && b <= 0x7E) || b == '$') {
            final_at = i;
            return {i + 1, 0};
        }
        if (b < 0x20 || b > 0x7E) return {i, 0};  // broken off by another key: drop what came before
    }
    if (in.size() >= MAX_SEQUENCE || final) return {in.size(), 0};
    return NEED_MORE;
}

// A whole sequence from its third byte on: its parameters and final byte.
// When it is not complete or not readable, ready is false and step says
// what to do with the bytes.
struct Sequence {
    Step step;
    bool ready = false;
    std::array<int, 2> params{};
    uint8_t final_byte = 0;
};

Sequence read_sequence(Bytes in, bool final) {
    Sequence seq;
    size_t final_at = 0;
    seq.step = find_final(in, 2, final, final_at);
    if (seq.step.used == 0 || final_at == 0 || !read_params(in.subspan(2, final_at - 2), seq.params))
        return seq;
    seq.ready = true;
    seq.final_byte = in[final_at];
    return seq;
}

Step decode_csi(Bytes in, bool final, KeyDecoder::Family family) {
    if (in.size() == 2) return final ? Step{2, alt_of('[')} : NEED_MORE;
    if (in[2] == '[') {  // Linux console F1 .. F5: ESC [ [ A .. ESC [ [ E
        if (in.size() < 4) return final ? Step{in.size(), 0} : NEED_MORE;
        const uint8_t k = in[3];
        return {4, k >= 'A' && k <= 'E' ? static_cast<KeyCode>(key::F1 + (k - 'A')) : KeyCode{0}};
    }
    const Sequence seq = read_sequence(in, final);
    const Step found = seq.step;
    if (!seq.ready) return found;
    const std::array<int, 2>& p = seq.params;
    const uint8_t f = seq.final_byte;
    Modifiers mods = modifiers_from(p[1]);
    switch (f) {
        case 'Z': return {found.used, key::SHIFT_TAB};
        case '~':
        case '^':
        case '$':
        case '@': {
            const TildeKey t = tilde_key(p[0], family);
            mods.shift = mods.shift || t.shift || f == '$' || f == '@';
            mods.ctrl = mods.ctrl || f == '^' || f == '@';
            return {found.used, with_modifiers(t.key, mods)};
        }
        case 'a':
        case 'b':
        case 'c':
        case 'd': return {found.used, rxvt_arrow(f)};
        default: return {found.used, with_modifiers(letter_key(f), mods)};
    }
}

// The keypad in application mode: ESC O followed by one of these.
KeyCode keypad_key(uint8_t final) {
    if (final >= 'p' && final <= 'y') return static_cast<KeyCode>('0' + (final - 'p'));
    switch (final) {
        case 'M': return key::ENTER;
        case 'j': return '*';
        case 'k': return '+';
        case 'l': return ',';
        case 'm': return '-';
        case 'n': return '.';
        case 'o': return '/';
        default: return 0;
    }
}

Step decode_ss3(Bytes in, bool final) {
    if (in.size() == 2) return final ? Step{2, alt_of('O')} : NEED_MORE;
    const Sequence seq = read_sequence(in, final);
    const Step found = seq.step;
    if (!seq.ready) return found;
    const std::array<int, 2>& p = seq.params;
    const uint8_t f = seq.final_byte;
    if (f >= 'a' && f <= 'd') {
        Modifiers ctrl;
        ctrl.ctrl = true;
        return {found.used, with_modifiers(rxvt_arrow(f), ctrl)};
    }
    if (const KeyCode k = letter_key(f))
        return {found.used, with_modifiers(k, modifiers_from(p[1] != 0 ? p[1] : p[0]))};
    return {found.used, keypad_key(f)};
}

Step decode_one(Bytes in, bool final, KeyDecoder::Family family);

Step decode_escape(Bytes in, bool final, KeyDecoder::Family family) {
    if (in.size() == 1) return final ? Step{1, key::ESC} : NEED_MORE;
    const uint8_t c = in[1];
    if (c == '[') return decode_csi(in, final, family);
    if (c == 'O') return decode_ss3(in, final);
    if (c == ESC) {
        // ESC before a whole key sequence is Alt with that key (rxvt);
        // otherwise the first ESC is the Esc key on its own.
        if (in.size() == 2) return final ? Step{1, key::ESC} : NEED_MORE;
        if (in[2] != '[' && in[2] != 'O') return {1, key::ESC};
        const Step inner = decode_one(in.subspan(1), final, family);
        if (inner.used == 0) return NEED_MORE;
        Modifiers alt;
        alt.alt = true;
        return {1 + inner.used, with_modifiers(inner.key, alt)};
    }
    if (c < 0x20 || c >= 0x7F) return {1, key::ESC};
    return {2, alt_of(c)};
}

// Ctrl-F then 1 .. 9, 0 is F1 .. F10; Ctrl-F then Alt-1 .. Alt-0 is Alt-F1 ..
// Alt-F10. Ctrl-F before any other key is itself.
Step decode_fallback(Bytes in, bool final) {
    auto digit_index = [](uint8_t d) { return d == '0' ? 9 : d >= '1' && d <= '9' ? d - '1' : -1; };
    if (in.size() == 1) return final ? Step{1, CTRL_F} : NEED_MORE;
    if (const int i = digit_index(in[1]); i >= 0) return {2, static_cast<KeyCode>(key::F1 + i)};
    if (in[1] == ESC) {
        if (in.size() == 2) return final ? Step{1, CTRL_F} : NEED_MORE;
        if (const int i = digit_index(in[2]); i >= 0) return {3, static_cast<KeyCode>(key::ALT_F1 + i)};
    }
    return {1, CTRL_F};
}

// A UTF-8 character: its code page 437 byte when the code page has it above
// the ASCII range, else no key. Malformed bytes are dropped one by one.
Step decode_utf8(Bytes in, bool final) {
    const uint8_t lead = in[0];
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, 0};
    }
    char32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if (k >= in.size()) return final ? Step{in.size(), 0} : NEED_MORE;
        const uint8_t b = in[k];
        if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return {k, 0};
        cp = (cp << 6) | (b & 0x3F);
    }
    const uint8_t c = unicode_to_cp437(cp);
    return {length, c >= 0x80 ? KeyCode{c} : KeyCode{0}};
}

KeyCode plain_key(uint8_t b) {
    switch (b) {
        case '\n':
        case '\r': return key::ENTER;
        case 0x7F: return key::BACKSPACE;
        default: return b;
    }
}

Step decode_one(Bytes in, bool final, KeyDecoder::Family family) {
    const uint8_t b = in[0];
    if (b == ESC) return decode_escape(in, final, family);
    if (b == CTRL_F) return decode_fallback(in, final);
    if (b >= 0x80) return decode_utf8(in, final);
    return {1, plain_key(b)};
}

}  // namespace

KeyDecoder::Family KeyDecoder::family_for_term(std::string_view term) {
    return term.starts_with("linux") ? Family::linux_console : Family::xterm;
}

void KeyDecoder::feed(std::string_view bytes) {
    held_ += bytes;
    decode(false);
}

void KeyDecoder::no_more_input() { decode(true); }

std::optional<KeyCode> KeyDecoder::next() {
    if (keys_.empty()) return std::nullopt;
    const KeyCode k = keys_.front();
    keys_.pop_front();
    return k;
}

KeyDecoder::Hold KeyDecoder::holding() const {
    if (held_.empty()) return Hold::nothing;
    return held_.size() == 1 && uint8_t(held_[0]) == CTRL_F ? Hold::prefix : Hold::sequence;
}

void KeyDecoder::decode(bool final) {
    size_t start = 0;
    while (start < held_.size()) {
        const Bytes rest(reinterpret_cast<const uint8_t*>(held_.data()) + start, held_.size() - start);
        const Step step = decode_one(rest, final, family_);
        if (step.used == 0) break;
        if (step.key != 0) keys_.push_back(step.key);
        start += step.used;
    }
    held_.erase(0, start);
}

}  // namespace kestra
