#include "help/help_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "help/help_text.h"
#include "screen/message_line.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int HEADER_OFFSETS = 15;
constexpr size_t HEADER_SIZE = HEADER_OFFSETS * 4;
// More stream bytes than this cannot fill the text (marks are two bytes).
constexpr size_t STREAM_READ_LIMIT = 4 * HELP_TEXT_SIZE;

// The offset of the form type's help from the header; 0 when it has none or
// the header is short.
uint32_t header_offset(DosFile& f, int form_type) {
    if (form_type < 1 || form_type > HEADER_OFFSETS) return 0;
    std::array<uint8_t, HEADER_SIZE> header{};
    if (!f.seek(0) || f.read(header.data(), header.size()) != header.size()) return 0;
    const size_t at = static_cast<size_t>(form_type - 1) * 4;
    return static_cast<uint32_t>(header[at]) | static_cast<uint32_t>(header[at + 1]) << 8 |
           static_cast<uint32_t>(header[at + 2]) << 16 | static_cast<uint32_t>(header[at + 3]) << 24;
}

}  // namespace

int read_help_file(DosFile& f, int form_type, HelpState& help) {
    if (form_type > 0) {
        const uint32_t offset = header_offset(f, form_type);
        const long size = f.size();
        // An offset into the header or past the end is no help at all.
        if (offset < HEADER_SIZE || size < 0 || offset >= static_cast<uint64_t>(size) ||
            !f.seek(static_cast<long>(offset)))
            return MESSAGE_NO_HELP_TOPIC;
    }
    const long size = f.size();
    const long at = f.tell();
    const size_t left = size > at && at >= 0 ? static_cast<size_t>(size - at) : 0;
    std::string stream(std::min(left, STREAM_READ_LIMIT), '\0');
    stream.resize(f.read(stream.data(), stream.size()));
    parse_help_stream(stream, help);
    return 0;
}

std::unique_ptr<DosFile> open_help_file(Session& s, std::string_view file_name) {
    Dos& dos = s.machine.dos;
    auto f = dos.open(file_name, OpenMode::Read);
    if (!f) f = dos.open("B:" + std::string(file_name), OpenMode::Read);
    return f;
}

int load_help(Session& s, int form_type, std::string_view file_name) {
    HelpState& help = s.help;
    help.mode = file_name == "NJAUDIT.RPT" ? HelpMode::Audit : HelpMode::Help;
    auto f = open_help_file(s, file_name);
    if (!f) {
        show_message(s.screen, MESSAGE_NO_HELP_FILE);
        return 0;
    }
    show_status(s.screen, "Working. Please wait...");
    const int result = read_help_file(*f, form_type, help);
    f.reset();
    clear_status(s.screen);
    if (result != 0) {
        show_message(s.screen, result);
        return 0;
    }
    return 1;
}

}  // namespace kestra
