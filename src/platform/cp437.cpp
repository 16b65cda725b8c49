#include "platform/cp437.h"

namespace kestra {

char32_t cp437_to_unicode(uint8_t byte) { return byte == 0 ? U' ' : CP437_TO_UNICODE[byte]; }

uint8_t unicode_to_cp437(char32_t cp) {
    if (cp < 0x80) return static_cast<uint8_t>(cp);
    return cp437_byte(cp).value_or(0);
}

std::string cp437_to_utf8(uint8_t byte) {
    const char32_t cp = cp437_to_unicode(byte);
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string cp437_text_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) out += cp437_to_utf8(static_cast<uint8_t>(c));
    return out;
}

std::string utf8_to_cp437(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        char32_t cp = length == 1   ? lead
                      : length == 2 ? lead & 0x1F
                      : length == 3 ? lead & 0x0F
                                    : lead & 0x07;
        bool whole = length != 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!whole) {
            out += '?';
            ++i;
            continue;
        }
        i += length;
        const uint8_t byte = cp < 0x20 || cp == 0x7F ? ' ' : unicode_to_cp437(cp);
        out += byte == 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

}  // namespace kestra
