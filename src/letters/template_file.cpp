#include "letters/template_file.h"

#include <algorithm>

#include "letters/letter_text.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

const std::array<std::string_view, TEMPLATE_SECTIONS> SECTION_NAMES = {
    "Letterhead Section       ",  // A
    "Opening-Mailed Return    ",  // B
    "Opening-Elec.Filed Return",  // C
    "Tax Summary              ",  // D
    "State Tax Due Instruct.  ",  // E
    "State #1 Tax Due Instruct",  // F
    "State #2 Tax Due Instruct",  // G
    "State #3 Tax Due Instruct",  // H
    "Quarterly Payments       ",  // I
    "Closing Paragraph        ",  // J
    "Statement Body           ",  // K
};

namespace {

constexpr const char* TEMPORARY_NAME = "RI94LTR.$$$";
constexpr const char* SHIPPED_DIRECTORY = "B:\\";

bool is_section(char section) { return section >= FIRST_SECTION && section <= LAST_SECTION; }

bool copy_whole_file(DosFile& from, DosFile& to) {
    std::array<char, 4096> buf;
    for (;;) {
        const size_t n = from.read(buf.data(), buf.size());
        if (n == 0) return !from.error();
        if (to.write(buf.data(), n) != n) return false;
    }
}

}  // namespace

std::string template_file_name(char section) { return std::string("RI94LTR.") + section; }

std::string_view section_name(char section) {
    return is_section(section) ? SECTION_NAMES[static_cast<size_t>(section - FIRST_SECTION)]
                               : std::string_view{};
}

int load_template_section(Session& s, int start, char section, LetterBytes& text) {
    if (!is_section(section)) return 1;
    std::unique_ptr<DosFile> in = s.machine.dos.open(template_file_name(section), OpenMode::Read);
    if (!in) return 1;
    std::string line;
    int last_used = -1;
    if (read_line(line, in->stream(), LETTER_WIDTH) == 1) {
        for (int i = std::max(start, 0); i < LETTER_LINES; ++i) {
            set_letter_line(text, i, {});
            if (read_line(line, in->stream(), LETTER_WIDTH) != 1) break;
            set_letter_line(text, i, line);
            if (!letter_line_blank(text, i)) last_used = i;
        }
    }
    return last_used < 0 ? 1 : last_used - start + 2;
}

bool save_template_section(Session& s, char section, const LetterBytes& text) {
    if (!is_section(section)) return false;
    return write_through_temporary(
        s.machine.dos, TEMPORARY_NAME, template_file_name(section), [&](DosFile& out) {
            if (!out.write_text(section_name(section)) || !out.write_text("\r\n")) return false;
            for (int i = 0; i < LETTER_LINES; ++i)
                if (!out.write_text(trimmed_right(letter_line(text, i))) || !out.write_text("\r\n"))
                    return false;
            return true;
        });
}

void install_template_sections(Session& s) {
    Dos& dos = s.machine.dos;
    for (char section = FIRST_SECTION; section <= LAST_SECTION; ++section) {
        const std::string name = template_file_name(section);
        if (dos.exists(name)) continue;
        std::unique_ptr<DosFile> shipped = dos.open(join_path(SHIPPED_DIRECTORY, name, ""), OpenMode::Read);
        if (!shipped) continue;
        write_through_temporary(dos, TEMPORARY_NAME, name,
                                [&](DosFile& out) { return copy_whole_file(*shipped, out); });
    }
}

}  // namespace kestra
