// The audit message file "RI94.MSG": a line "#" and a code starts a message,
// whose text runs to the next line that starts with "#" or the end of the file.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

class DosFile;
class Session;

// The lines of a message file (line feeds end lines, carriage returns are
// dropped, a last line without a line feed is kept, a line is cut at
// MESSAGE_LINE_LIMIT bytes).
constexpr size_t MESSAGE_LINE_LIMIT = 255;
std::vector<std::string> message_file_lines(std::string_view bytes);

// The text lines of the message with the code; false when the code has none.
bool find_message(const std::vector<std::string>& lines, std::string_view code,
                  std::vector<std::string>& text);

// The lines of "RI94.MSG" (current directory, then B:); none when the file
// cannot be opened, which the report says with MESSAGE_FILE_MISSING.
constexpr std::string_view MESSAGE_FILE_MISSING = "MESSAGE FILE NOT FOUND. RE-INSTALL ON HARD DRIVE";
std::optional<std::vector<std::string>> read_message_file(Session& s);
// The lines of the message of the code among the file's lines; a line that
// says so when the code has none there.
std::vector<std::string> message_of(const std::vector<std::string>& file_lines, std::string_view code);
// The message of the code from "RI94.MSG", read for it; none when the file
// cannot be opened.
std::optional<std::vector<std::string>> audit_message_lines(Session& s, std::string_view code);

// Appends the message of the code, from the message file's lines, to the
// report in the help text format (MESSAGE_FILE_MISSING without the file),
// then the note in parentheses when there is one, then a line of one blank.
void append_message(std::string& report, const std::optional<std::vector<std::string>>& file_lines,
                    std::string_view code, std::string_view note);

}  // namespace kestra
