// The audit message file "RI94.MSG": a line "#" and a code starts a message,
// whose text runs to the next line that starts with "#" or the end of the file.
#pragma once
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

// Copies the message of the code from "RI94.MSG" (current directory, then B:)
// into the report in the help text format, then the note in parentheses
// when there is one, then a line of one blank.
void write_message(Session& s, DosFile& report, std::string_view code, std::string_view note);

}  // namespace kestra
