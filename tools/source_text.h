// What the data compilers share in reading their sources: where a statement
// stands, the error list printed as file:line: message, the tokens of a
// statement line and the decoding of UTF-8 text.
#pragma once
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::tools {

struct Where {
    std::string file;
    int line = 0;
};

// Each error is reported once, however often the statement is read.
class Diagnostics {
  public:
    void error(const Where& at, const std::string& message) {
        std::string text = at.file + ':' + std::to_string(at.line) + ": " + message;
        if (reported_.insert(text).second) std::cerr << text << '\n';
    }
    bool failed() const { return !reported_.empty(); }

  private:
    std::set<std::string> reported_;
};

struct Token {
    std::string text;
    bool quoted = false;
};

// The words of a statement line: blank-separated words and quoted texts; "#"
// outside quotes starts a comment. Backslash escapes inside quotes stay as
// written for the text encoder; only \" keeps a quote from closing the text.
inline std::optional<std::vector<Token>> tokenize(std::string_view line, const Where& at, Diagnostics& diag) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i];
                if (d == '\\' && i + 1 < line.size()) {
                    t.text += line.substr(i, 2);
                    i += 2;
                    continue;
                }
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                t.text += d;
                ++i;
            }
            if (!closed) {
                diag.error(at, "text not closed by \"");
                return std::nullopt;
            }
            tokens.push_back(std::move(t));
        } else {
            Token t;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                t.text += line[i++];
            tokens.push_back(std::move(t));
        }
    }
    return tokens;
}

inline std::optional<int> to_int(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Decodes one UTF-8 code point at s[i], advancing i.
inline std::optional<char32_t> next_code_point(std::string_view s, size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return std::nullopt;
    char32_t cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace kestra::tools
