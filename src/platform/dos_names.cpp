// DOS names: which names DOS can speak, wildcard matching with the 8.3
// rules of find first, and the packed date and time of a directory entry.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/dos.h"

namespace kestra {

namespace {

constexpr std::string_view FORBIDDEN_NAME_CHARS = "\"*+,./:;<=>?[\\]|";

bool is_name_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Host names outside ASCII are not CP437 and are kept out of sight.
    if (u <= 0x20 || u >= 0x7F) return false;
    return FORBIDDEN_NAME_CHARS.find(c) == std::string_view::npos;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The eleven-character form of a name or pattern (name blank padded to eight,
// extension to three); a '*' fills the rest of its part with '?'. Characters
// beyond eight or three are dropped, as DOS drops them.
std::array<char, 11> expand_8_3(std::string_view s) {
    std::array<char, 11> out;
    out.fill(' ');
    const size_t dot = s.find('.');
    const std::string_view name = s.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    auto fill = [&out](std::string_view part, size_t start, size_t width) {
        for (size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                for (size_t j = i; j < width; ++j) out[start + j] = '?';
                return;
            }
            out[start + i] = upper(part[i]);
        }
    };
    fill(name, 0, 8);
    fill(ext, 8, 3);
    return out;
}

}  // namespace

uint16_t pack_dos_date(int year, int month, int day) {
    if (year < 1980) return static_cast<uint16_t>((1 << 5) | 1);  // 1980-01-01, the earliest DOS date
    year = std::min(year, 2107);
    return static_cast<uint16_t>(((year - 1980) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
}

uint16_t pack_dos_time(int hour, int minute, int second) {
    return static_cast<uint16_t>(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) | ((second / 2) & 0x1F));
}

bool is_dos_file_name(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    if (!std::all_of(base.begin(), base.end(), is_name_char)) return false;
    if (dot == std::string_view::npos) return true;
    const std::string_view ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 3) return false;
    return std::all_of(ext.begin(), ext.end(), is_name_char);
}

bool dos_name_matches(std::string_view pattern, std::string_view name) {
    const auto p = expand_8_3(pattern);
    const auto n = expand_8_3(name);
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '?' && p[i] != n[i]) return false;
    }
    return true;
}

}  // namespace kestra
