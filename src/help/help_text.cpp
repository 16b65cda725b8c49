// Reading the help text stream and expanding its stored lines.
#include "help/help_text.h"

#include <algorithm>

#include "text/word_table.h"

namespace kestra {

void parse_help_stream(std::string_view stream, HelpState& help) {
    help.text.clear();
    help.topic.fill(0);
    help.complete = false;
    size_t i = 0;
    while (i < stream.size()) {
        const auto b = static_cast<uint8_t>(stream[i]);
        if (b == HELP_END_MARK) {
            help.complete = true;
            break;
        }
        if (b == HELP_TOPIC_MARK) {
            if (i + 1 >= stream.size()) break;
            const auto t = static_cast<uint8_t>(stream[i + 1]);
            if (t < HELP_TOPICS) help.topic[t] = help.text.size();
            i += 2;
            continue;
        }
        const size_t end = stream.find(static_cast<char>(HELP_LINE_END), i);
        const size_t stop = end == std::string_view::npos ? stream.size() : end;
        if (help.text.size() + (stop - i) + 1 > HELP_TEXT_SIZE) break;
        help.text.insert(help.text.end(), stream.begin() + static_cast<std::ptrdiff_t>(i),
                         stream.begin() + static_cast<std::ptrdiff_t>(stop));
        help.text.push_back('\0');
        i = stop + 1;
    }
    help.text_end = help.text.size();
    // A mark after the last line points at the text end.
    for (size_t& t : help.topic) t = std::min(t, help.text_end);
}

namespace {

// Calls emit(byte) for each shown character and flip() for each switch.
template <class Emit, class Flip>
void walk_line(std::string_view line, Emit emit, Flip flip) {
    for (size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<uint8_t>(line[i]);
        if (b == HELP_HIGHLIGHT) {
            flip();
        } else if (b == HELP_RUN) {
            if (i + 2 >= line.size()) break;
            const auto n = static_cast<uint8_t>(line[i + 1]);
            const auto c = static_cast<uint8_t>(line[i + 2]);
            for (int k = 0; k < n; ++k) emit(c);
            i += 2;
        } else if (b >= WORD_FIRST && b <= WORD_ESCAPE) {
            uint8_t code = b;
            if (b == WORD_ESCAPE) {
                if (++i >= line.size()) break;
                code = static_cast<uint8_t>(line[i]);
            }
            for (char c : expand_word_code(code)) emit(static_cast<uint8_t>(c));
        } else {
            emit(b);
        }
    }
}

bool printable(uint8_t c) { return c >= 0x20 && c != 0x7F && c != 0xFF; }

}  // namespace

std::vector<HelpCell> expand_help_line(std::string_view line, bool& highlight) {
    std::vector<HelpCell> cells;
    walk_line(
        line,
        [&](uint8_t c) {
            cells.push_back(HelpCell{c, highlight});
        },
        [&] {
            highlight = !highlight;
            if (!cells.empty()) cells.push_back(HelpCell{' ', highlight});
        });
    return cells;
}

std::string help_line_text(std::string_view line) {
    std::string out;
    auto put = [&](uint8_t c) {
        if (printable(c)) out += static_cast<char>(c);
        else if (!out.empty()) out += ' ';
    };
    walk_line(line, put, [&] { put(HELP_HIGHLIGHT); });
    return out;
}

std::string_view help_line_at(const HelpState& help, size_t at) {
    if (at >= help.text_end) return {};
    const char* start = help.text.data() + at;
    const size_t len = std::char_traits<char>::length(start);
    return {start, std::min(len, help.text_end - at)};
}

size_t next_help_line(const HelpState& help, size_t at) {
    if (at >= help.text_end) return help.text_end;
    return std::min(help.text_end, at + help_line_at(help, at).size() + 1);
}

size_t previous_help_line(const HelpState& help, size_t at) {
    at = std::min(at, help.text_end);
    if (at == 0) return 0;
    size_t p = at - 1;  // the NUL that ends the line before
    while (p > 0 && help.text[p - 1] != '\0') --p;
    return p;
}

}  // namespace kestra
