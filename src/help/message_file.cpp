#include "help/message_file.h"

#include <algorithm>
#include <string>

#include "help/help_text.h"
#include "session.h"
#include "text/conversions.h"
#include "text/word_table.h"

namespace kestra {

namespace {

constexpr size_t MESSAGE_FILE_LIMIT = 1 << 20;

// One report line in the help text format. A byte 0xFF would split the line
// and a leading "^" or "~" would read as a topic mark or the end of the
// report, so 0xFF is left out and a leading mark is written behind the word
// escape, which shows the character itself.
void append_report_line(std::string& report, std::string_view line) {
    if (!line.empty() &&
        (static_cast<uint8_t>(line[0]) == HELP_TOPIC_MARK || static_cast<uint8_t>(line[0]) == HELP_END_MARK))
        report += static_cast<char>(WORD_ESCAPE);
    for (char c : line)
        if (static_cast<uint8_t>(c) != HELP_LINE_END) report += c;
    report += static_cast<char>(HELP_LINE_END);
}

}  // namespace

std::vector<std::string> message_file_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t end = bytes.find('\n', i);
        if (end == std::string_view::npos) end = bytes.size();
        std::string line(bytes.substr(i, end - i));
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (line.size() > MESSAGE_LINE_LIMIT) line.resize(MESSAGE_LINE_LIMIT);
        lines.push_back(std::move(line));
        i = end + 1;
    }
    return lines;
}

bool find_message(const std::vector<std::string>& lines, std::string_view code,
                  std::vector<std::string>& text) {
    text.clear();
    std::string mark(1, '#');
    mark += code;
    size_t i = 0;
    while (i < lines.size() && lines[i] != mark) ++i;
    if (i == lines.size()) return false;
    for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '#'); ++i) text.push_back(lines[i]);
    return true;
}

std::optional<std::vector<std::string>> read_message_file(Session& s) {
    Dos& dos = s.machine.dos;
    auto f = dos.open("RI94.MSG", OpenMode::Read);
    if (!f) f = dos.open("B:RI94.MSG", OpenMode::Read);
    if (!f) return std::nullopt;
    const long size = f->size();
    std::string bytes(size > 0 ? std::min(static_cast<size_t>(size), MESSAGE_FILE_LIMIT) : 0, '\0');
    bytes.resize(f->read(bytes.data(), bytes.size()));
    return message_file_lines(bytes);
}

std::vector<std::string> message_of(const std::vector<std::string>& file_lines, std::string_view code) {
    std::vector<std::string> text;
    // A failed check must show even when its text is missing.
    if (!find_message(file_lines, code, text))
        return std::vector<std::string>{"Check " + std::string(code) +
                                        " failed; its text is missing from RI94.MSG."};
    return text;
}

std::optional<std::vector<std::string>> audit_message_lines(Session& s, std::string_view code) {
    const auto file_lines = read_message_file(s);
    if (!file_lines) return std::nullopt;
    return message_of(*file_lines, code);
}

void append_message(std::string& report, const std::optional<std::vector<std::string>>& file_lines,
                    std::string_view code, std::string_view note) {
    if (!file_lines) {
        append_report_line(report, MESSAGE_FILE_MISSING);
        return;
    }
    for (const std::string& line : message_of(*file_lines, code)) append_report_line(report, line);
    std::string trimmed(note);
    trim_right(trimmed);
    if (!trimmed.empty()) append_report_line(report, "  (" + trimmed + ")");
    append_report_line(report, " ");
}

}  // namespace kestra
