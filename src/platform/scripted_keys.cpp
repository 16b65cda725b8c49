// Reading a key script into key codes and handing them out one by one.
#include "platform/scripted_keys.h"
#include "platform/cp437.h"

#include <cstdio>
#include <string>

#include "platform/machine.h"

namespace kestra {

namespace {

// Decodes one UTF-8 sequence at pos; 0 for a malformed one.
char32_t decode_utf8(std::string_view s, size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    size_t len = 0;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (pos + len > s.size()) return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    pos += len;
    return cp;
}

bool is_dump(std::string_view name) {
    constexpr std::string_view DUMP = "dump";
    if (name.size() != DUMP.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != DUMP[i]) return false;
    }
    return true;
}

[[noreturn]] void fail(const std::string& what, size_t pos) {
    throw ScriptError("key script, position " + std::to_string(pos + 1) + ": " + what);
}

}  // namespace

ScriptedKeys::ScriptedKeys(std::string_view script) {
    size_t pos = 0;
    while (pos < script.size()) {
        const char c = script[pos];
        if (c == '{') {
            if (pos + 1 < script.size() && script[pos + 1] == '{') {
                items_.push_back('{');
                pos += 2;
                continue;
            }
            const size_t close = script.find('}', pos + 1);
            if (close == std::string_view::npos) fail("no '}' after '{'", pos);
            const std::string_view name = script.substr(pos + 1, close - pos - 1);
            if (is_dump(name)) {
                items_.push_back(DUMP_MARK);
            } else {
                const KeyCode k = key_code_for_name(name);
                if (k == 0) fail("unknown key name {" + std::string(name) + "}", pos);
                items_.push_back(k);
            }
            pos = close + 1;
        } else if (c == '\n' || c == '\r') {
            ++pos;  // line breaks only lay out a script file; Enter is {Enter}
        } else if (static_cast<unsigned char>(c) < 0x80) {
            items_.push_back(static_cast<unsigned char>(c));
            ++pos;
        } else {
            const size_t start = pos;
            const char32_t cp = decode_utf8(script, pos);
            if (cp == 0) fail("not UTF-8", start);
            const uint8_t b = unicode_to_cp437(cp);
            if (b == 0) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
                fail(std::string("character ") + hex + " has no CP437 byte", start);
            }
            items_.push_back(b);
        }
    }
}

std::optional<KeyCode> ScriptedKeys::next_key(int timeout_ms) {
    if (timeout_ms == 0) return std::nullopt;
    while (!items_.empty()) {
        const KeyCode k = items_.front();
        items_.pop_front();
        if (k != DUMP_MARK) return k;
        if (on_dump) on_dump();
    }
    throw ScriptEnded();
}

}  // namespace kestra
