// kestra-helpc: compiles help sources (UTF-8 text, topics and lines) into the
// help files the program reads: a file of general topics from one source
// (text from offset 0), or with --forms the form help file, whose 60-byte
// header gives the offset of the help of form types 1 to 14 (0 for a type
// without a source). data/help/README.md describes the source format.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_state.h"
#include "help/help_text.h"
#include "platform/cp437.h"
#include "text/word_table.h"

namespace {

using namespace kestra;

constexpr int FORM_TYPES = 14;
constexpr int HEADER_OFFSETS = 15;
constexpr size_t RUN_MIN = 4;    // shorter runs take no fewer bytes
constexpr size_t RUN_MAX = 254;  // a count of 255 would read as a line end

class Diagnostics {
  public:
    void error(const std::string& file, int line, const std::string& message) {
        std::cerr << file << ':' << line << ": " << message << '\n';
        ++count_;
    }
    bool failed() const { return count_ > 0; }

  private:
    int count_ = 0;
};

// One decoded character of a source line: a CP437 byte or a switch.
struct Glyph {
    uint8_t byte = 0;
    bool is_switch = false;
};

// Decodes one UTF-8 code point; nullopt for a malformed sequence.
std::optional<char32_t> next_code_point(std::string_view s, size_t& i) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    int extra = b0 < 0x80             ? 0
                : (b0 & 0xE0) == 0xC0 ? 1
                : (b0 & 0xF0) == 0xE0 ? 2
                : (b0 & 0xF8) == 0xF0 ? 3
                                      : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return std::nullopt;
    char32_t cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

std::string show_code_point(char32_t cp) {
    std::ostringstream o;
    o << "U+" << std::hex << std::uppercase << static_cast<uint32_t>(cp);
    return o.str();
}

// The glyphs of a text line, checked against what a stored line can hold.
std::optional<std::vector<Glyph>> decode_line(std::string_view text, const std::string& file, int line,
                                              Diagnostics& diag) {
    std::vector<Glyph> glyphs;
    bool highlight = false;
    int width = 0;
    size_t i = 0;
    while (i < text.size()) {
        auto cp = next_code_point(text, i);
        if (!cp) {
            diag.error(file, line, "the line is not valid UTF-8");
            return std::nullopt;
        }
        if (*cp == U'{' || *cp == U'}') {
            const bool on = *cp == U'{';
            if (on == highlight) {
                diag.error(file, line,
                           on ? "\"{\" while the highlight is already on" : "\"}\" without a \"{\"");
                return std::nullopt;
            }
            highlight = on;
            if (!glyphs.empty()) ++width;
            glyphs.push_back(Glyph{HELP_HIGHLIGHT, true});
            continue;
        }
        const std::optional<uint8_t> b = cp437_byte(*cp);
        if (!b) {
            diag.error(file, line, "character " + show_code_point(*cp) + " is not in the PC character set");
            return std::nullopt;
        }
        // The switch, the word codes and the line end cannot stand for
        // themselves in a stored line.
        if (*b == HELP_HIGHLIGHT || *b == HELP_LINE_END || (*b >= WORD_FIRST && *b <= WORD_LAST)) {
            diag.error(file, line, "character " + show_code_point(*cp) + " cannot be shown in a help text");
            return std::nullopt;
        }
        glyphs.push_back(Glyph{*b, false});
        ++width;
    }
    if (highlight) {
        diag.error(file, line, "the highlight is still on at the end of the line (close it with \"}\")");
        return std::nullopt;
    }
    if (width > HELP_WINDOW_COLUMNS) {
        diag.error(file, line,
                   "the line is " + std::to_string(width) + " columns wide, the help window shows " +
                       std::to_string(HELP_WINDOW_COLUMNS));
        return std::nullopt;
    }
    return glyphs;
}

// A word of the table: its code bytes and its text.
struct Word {
    std::string code;
    std::string text;
};

std::vector<Word> word_list() {
    std::vector<Word> words;
    auto add = [&](std::string code, uint8_t c) {
        const std::string_view t = expand_word_code(c);
        // A word no longer than its code saves nothing.
        if (t.size() > code.size()) words.push_back(Word{std::move(code), std::string(t)});
    };
    for (int c = 1; c <= 45; ++c)
        add(std::string{static_cast<char>(WORD_ESCAPE), static_cast<char>(c)}, static_cast<uint8_t>(c));
    for (int c = WORD_FIRST; c <= WORD_LAST; ++c)
        add(std::string(1, static_cast<char>(c)), static_cast<uint8_t>(c));
    // Longest first, and of the same length the shorter code first.
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return a.text.size() != b.text.size() ? a.text.size() > b.text.size() : a.code.size() < b.code.size();
    });
    return words;
}

// The stored bytes of a line: runs of a character, then words of the table,
// then the characters themselves (behind the escape where the plain byte
// would read as something else).
std::string encode_line(const std::vector<Glyph>& glyphs, const std::vector<Word>& words) {
    std::string out;
    size_t i = 0;
    while (i < glyphs.size()) {
        const Glyph& g = glyphs[i];
        if (g.is_switch) {
            out += static_cast<char>(HELP_HIGHLIGHT);
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < glyphs.size() && run < RUN_MAX && !glyphs[i + run].is_switch &&
               glyphs[i + run].byte == g.byte)
            ++run;
        if (run >= RUN_MIN) {
            out += static_cast<char>(HELP_RUN);
            out += static_cast<char>(run);
            out += static_cast<char>(g.byte);
            i += run;
            continue;
        }
        const Word* match = nullptr;
        for (const Word& w : words) {
            if (i + w.text.size() > glyphs.size()) continue;
            bool same = true;
            for (size_t k = 0; k < w.text.size() && same; ++k)
                same = !glyphs[i + k].is_switch && glyphs[i + k].byte == static_cast<uint8_t>(w.text[k]);
            if (same) {
                match = &w;
                break;
            }
        }
        if (match != nullptr) {
            out += match->code;
            i += match->text.size();
            continue;
        }
        const bool leading_mark = out.empty() && (g.byte == HELP_TOPIC_MARK || g.byte == HELP_END_MARK);
        if (leading_mark || g.byte == WORD_ESCAPE || g.byte == HELP_RUN)
            out += static_cast<char>(WORD_ESCAPE);
        out += static_cast<char>(g.byte);
        ++i;
    }
    return out;
}

// One compiled source: its help text stream and the size it takes loaded.
struct Compiled {
    std::string stream;
    size_t loaded = 0;
};

std::optional<Compiled> compile_source(const std::filesystem::path& path, const std::vector<Word>& words,
                                       Diagnostics& diag) {
    const std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        diag.error(file, 0, "cannot be read");
        return std::nullopt;
    }
    Compiled c;
    std::array<bool, HELP_TOPICS> seen{};
    bool in_topic = false;
    bool ok = true;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (!text.empty() && text[0] == '#') continue;
        if (text.rfind("@topic", 0) == 0) {
            std::string_view n(text);
            n.remove_prefix(6);
            while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
            while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
            int topic = -1;
            auto [end, err] = std::from_chars(n.data(), n.data() + n.size(), topic);
            if (n.empty() || err != std::errc() || end != n.data() + n.size() || topic < 0) {
                diag.error(file, line, "\"@topic\" needs a topic number 0 to 24");
                ok = false;
            } else if (topic >= HELP_TOPICS) {
                diag.error(file, line, "topic " + std::to_string(topic) + " is above 24");
                ok = false;
            } else if (seen[static_cast<size_t>(topic)]) {
                diag.error(file, line, "topic " + std::to_string(topic) + " is given twice");
                ok = false;
            } else {
                seen[static_cast<size_t>(topic)] = true;
                c.stream += static_cast<char>(HELP_TOPIC_MARK);
                c.stream += static_cast<char>(topic);
                in_topic = true;
            }
            continue;
        }
        if (!in_topic) {
            diag.error(file, line, "text before the first \"@topic\"");
            ok = false;
            continue;
        }
        auto glyphs = decode_line(text, file, line, diag);
        if (!glyphs) {
            ok = false;
            continue;
        }
        const std::string bytes = encode_line(*glyphs, words);
        c.stream += bytes;
        c.stream += static_cast<char>(HELP_LINE_END);
        c.loaded += bytes.size() + 1;
    }
    c.stream += static_cast<char>(HELP_END_MARK);
    if (!in_topic && ok) {
        diag.error(file, line, "no \"@topic\" in the source");
        ok = false;
    }
    if (c.loaded > HELP_TEXT_SIZE) {
        diag.error(file, line,
                   "the help text takes " + std::to_string(c.loaded) + " bytes when loaded, more than " +
                       std::to_string(HELP_TEXT_SIZE));
        ok = false;
    }
    if (!ok) return std::nullopt;
    return c;
}

// The form type of a source named tNN-*.hlp.
std::optional<int> form_type_of(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.size() < 4 || name[0] != 't' || name[3] != '-') return std::nullopt;
    int type = 0;
    auto [end, err] = std::from_chars(name.data() + 1, name.data() + 3, type);
    if (err != std::errc() || end != name.data() + 3 || type < 1 || type > FORM_TYPES) return std::nullopt;
    return type;
}

bool write_output(const std::filesystem::path& out, const std::string& bytes) {
    const std::filesystem::path tmp = out.string() + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, out, ec);
    return !ec;
}

int usage() {
    std::cerr << "usage: kestra-helpc [--forms] -o OUTPUT SOURCE...\n"
                 "  without --forms: one source, its topics from offset 0\n"
                 "  --forms: sources tNN-name.hlp for form types 01 to 14, behind the header of offsets\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool forms = false;
    std::filesystem::path out;
    std::vector<std::filesystem::path> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--forms") {
            forms = true;
        } else if (a == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            sources.emplace_back(argv[i]);
        }
    }
    if (out.empty() || sources.empty() || (!forms && sources.size() != 1)) return usage();

    Diagnostics diag;
    const std::vector<Word> words = word_list();
    std::string bytes;
    if (!forms) {
        if (auto c = compile_source(sources[0], words, diag)) bytes = c->stream;
    } else {
        std::map<int, std::filesystem::path> by_type;
        for (const auto& p : sources) {
            const auto type = form_type_of(p);
            if (!type) {
                diag.error(p.string(), 0, "a form help source is named tNN-name.hlp with NN from 01 to 14");
            } else if (!by_type.emplace(*type, p).second) {
                diag.error(p.string(), 0, "a second source for form type " + std::to_string(*type));
            }
        }
        std::string header(HEADER_OFFSETS * 4, '\0');
        std::string body;
        for (const auto& [type, p] : by_type) {
            auto c = compile_source(p, words, diag);
            if (!c) continue;
            const auto offset = static_cast<uint32_t>(header.size() + body.size());
            for (int b = 0; b < 4; ++b)
                header[static_cast<size_t>((type - 1) * 4 + b)] = static_cast<char>(offset >> (8 * b));
            body += c->stream;
        }
        bytes = header + body;
    }
    if (diag.failed()) return 1;
    if (!write_output(out, bytes)) {
        std::cerr << out.string() << ": cannot be written\n";
        return 1;
    }
    return 0;
}
