/*
 * Fills the form catalogue from a comma-separated text file, then adds each type's screen offset
 * from the header of the screen file and its data size from a built-in table. Errors come back as
 * a text for the user, and an empty text means success. Entries are written as their lines are
 * read, so after an error the catalogue can be partly filled and should not be used.
 */
#include "forms/catalogue.h"

#include <algorithm>
#include <charconv>

#include "forms/field_values.h"
#include "session.h"

namespace kestra {

namespace {

constexpr size_t CATALOGUE_MAX_BYTES = 65536;
constexpr size_t SCREEN_HEADER_SIZE = 60;
constexpr int CATALOGUE_FIELDS = 5;

// The whole of a small definition file, looked for in the current directory
// and then on drive B:. found_on_b tells where it was.
std::optional<std::string> read_definition_file(Dos& dos, const std::string& name, size_t max_bytes,
                                                bool& found_on_b) {
    found_on_b = false;
    auto f = dos.open(name, OpenMode::Read);
    if (!f) {
        f = dos.open("B:" + name, OpenMode::Read);
        found_on_b = f != nullptr;
    }
    if (!f) return std::nullopt;
    // A file of known size within the limit is read exactly; else one byte
    // beyond the limit tells a file too large.
    const long size = f->size();
    const size_t want =
        size >= 0 && static_cast<size_t>(size) <= max_bytes ? static_cast<size_t>(size) : max_bytes + 1;
    std::string bytes(want, '\0');
    size_t n = f->read(bytes.data(), bytes.size());
    // Shortens the text to what was really read. A screen file larger than the 60-byte limit
    // yields 61 bytes, of which the caller uses the first 60.
    bytes.resize(n);
    return bytes;
}

std::string line_report(int line, const std::string& what) {
    return "NJFORMS.S94 line " + std::to_string(line) + ": " + what;
}

}  // namespace

std::string parse_catalogue(std::string_view text, FormCatalogue& catalogue) {
    if (text.size() > CATALOGUE_MAX_BYTES) return "NJFORMS.S94 is too large";
    int type = 0;
    size_t pos = 0;
    // The line's position is the form type, starting at 0. Lines after the last type are not read.
    while (type < FORM_TYPES) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) break;  // a last line without a line feed is not read
        std::string line;
        for (char c : text.substr(pos, end - pos))
            if (c != '\r') line.push_back(c);
        pos = end + 1;

        std::array<std::string, CATALOGUE_FIELDS> field;
        size_t from = 0;
        for (int k = 0; k < CATALOGUE_FIELDS; ++k) {
            // The fifth field needs its closing comma too: "A,B,,3,N," is accepted and "A,B,,3,N"
            // is refused. Anything after the fifth comma is ignored.
            size_t comma = line.find(',', from);
            if (comma == std::string::npos)
                return line_report(type + 1, "fewer than five comma-terminated fields");
            field[static_cast<size_t>(k)] = line.substr(from, comma - from);
            from = comma + 1;
        }
        unsigned copies = 0;
        const std::string& limit = field[3];
        auto [ptr, ec] = std::from_chars(limit.data(), limit.data() + limit.size(), copies);
        // The whole field must be digits, so "12x", "-1" and an empty field are refused; 255 is
        // the most max_copies can hold.
        if (limit.empty() || ec != std::errc() || ptr != limit.data() + limit.size() || copies > 255)
            return line_report(type + 1, "copy limit \"" + limit + "\" is not a number from 0 to 255");

        CatalogueEntry& e = catalogue[static_cast<size_t>(type)];
        // Resets the entire entry, including the data size, which is why load_catalogue sets the
        // sizes only after parsing.
        e = CatalogueEntry{};
        e.short_name = field[0];
        e.title = field[1];
        e.worksheet = field[2].empty() ? ' ' : field[2][0];
        e.max_copies = static_cast<uint8_t>(copies);
        e.list_note = field[4];
        ++type;
    }
    if (type < FORM_TYPES)
        return "NJFORMS.S94 has " + std::to_string(type) + " complete lines; " + std::to_string(FORM_TYPES) +
               " are needed";
    return {};
}

std::string load_catalogue(Session& s) {
    Dos& dos = s.machine.dos;
    bool on_b = false;
    auto text = read_definition_file(dos, "NJFORMS.S94", CATALOGUE_MAX_BYTES, on_b);
    if (!text) return "NJFORMS.S94 not found";
    std::string report = parse_catalogue(*text, s.forms.catalogue);
    if (!report.empty()) return report;

    // This call overwrites on_b, so from here on it tells where RI94.S94 was found, whatever drive
    // held the catalogue.
    auto header = read_definition_file(dos, "RI94.S94", SCREEN_HEADER_SIZE, on_b);
    if (!header) return "RI94.S94 not found";
    if (header->size() < SCREEN_HEADER_SIZE) return "RI94.S94 is shorter than its header of screen offsets";
    ScreenStore& store = s.screen.store;
    for (int type = 1; type < FORM_TYPES; ++type) {
        // The header has one four-byte offset per type from type 1 on, so type 3 is read at byte
        // 8. Type 0 has none.
        int32_t offset = read_int32(reinterpret_cast<const uint8_t*>(header->data()) + 4 * (type - 1));
        // Zero is allowed and marks a type without a screen. Values from 1 to 59 and negative ones
        // are refused.
        if (offset != 0 && offset < static_cast<int32_t>(SCREEN_HEADER_SIZE))
            return "RI94.S94: the screen offset of form type " + std::to_string(type) +
                   " points into the header";
        store.info[static_cast<size_t>(type)].screen_offset = static_cast<uint32_t>(offset);
    }
    // Form screens are read from where their header was found.
    if (on_b) store.program_disk_in_b = true;
    for (int type = 0; type < FORM_TYPES; ++type)
        s.forms.entry(type).data_size = DATA_SIZES[static_cast<size_t>(type)];
    return {};
}

}  // namespace kestra
