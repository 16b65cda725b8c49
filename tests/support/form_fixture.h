// A return-in-memory fixture for the forms engine tests: a drive map in a
// temporary directory with a catalogue and a small form screen file built
// from the fixed layouts (packed types get a few fields), a headless
// session that has read them, and a work file drive.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "forms/attachment_links.h"
#include "forms/catalogue.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "forms/xref_table.h"
#include "screen/message_line.h"
#include "session.h"
#include "test_support.h"

namespace kestra::test {

inline uint8_t kind_number(char letter) {
    const std::string letters = "ABYIN$%Z@X";
    return static_cast<uint8_t>(letters.find(letter));
}

struct FixtureField {
    char kind;
    int length;
    int support = 0;
    std::string tag;
};

// One screen record stream: a page mark, the fields, the end mark.
inline std::string screen_bytes(const std::vector<FixtureField>& fields) {
    std::string b = "-";
    b += '\1';
    for (const FixtureField& f : fields) {
        b += '\5';
        b += '\12';
        b += static_cast<char>(kind_number(f.kind));
        b += static_cast<char>(f.length);
        if (f.support == 0) {
            b += '\xFF';
        } else {
            b += static_cast<char>(f.support);
            b += f.tag;
            b += '\xFF';
        }
    }
    return b + "~";
}

// The lines the attachment table names carry its child type and a label.
inline std::vector<FixtureField> fixture_fields(int type) {
    std::vector<FixtureField> fields;
    if (const FixedLayout* layout = fixed_layout(type)) {
        for (const LayoutField& row : layout->fields)
            fields.push_back(
                {row.kind == FREE_KIND ? 'B' : row.kind, row.kind == 'A' ? row.length : 1, 0, {}});
    } else {
        fields = {{'A', 4, 0, {}}, {'B', 1, 0, {}}, {'$', 10, 0, {}}, {'I', 3, 0, {}}, {'$', 10, 0, {}}};
    }
    for (const XrefEntry& e : XREF_TABLE)
        if (e.parent == type) {
            fields[e.parent_field].support = e.child;
            fields[e.parent_field].tag = "L" + std::to_string(e.parent_field);
        }
    if (type == STATEMENT_TYPE)
        for (int n = 0; n < f13::LINES; ++n)
            fields[static_cast<size_t>(f13::line_field(n) + 1)].support = STATEMENT_TYPE;
    return fields;
}

inline std::string form_screen_file() {
    std::string header(60, '\0'), body;
    for (int type = 1; type < FORM_TYPES; ++type) {
        uint32_t offset = static_cast<uint32_t>(60 + body.size());
        for (int i = 0; i < 4; ++i)
            header[static_cast<size_t>(4 * (type - 1) + i)] = static_cast<char>(offset >> (8 * i));
        body += screen_bytes(fixture_fields(type));
    }
    return header + body;
}

inline std::string catalogue_text(int statement_copies = 99) {
    std::string text = "MENU,Menus,N,1,,\n";
    for (int type = 1; type < FORM_TYPES; ++type) {
        int copies = type == CONTRIBUTIONS_TYPE ? 2 : type == STATEMENT_TYPE ? statement_copies : 1;
        text += "F" + std::to_string(type) + ",Form " + std::to_string(type) + ",N," +
                std::to_string(copies) + ",,\n";
    }
    return text;
}

class FormsFixture {
  public:
    explicit FormsFixture(int file_mode = 1) {
        write_file(dir / "b" / "NJFORMS.S94", catalogue_text());
        write_file(dir / "b" / "RI94.S94", form_screen_file());
        std::filesystem::create_directories(dir / "c");
        std::filesystem::create_directories(dir / "t");
        s.machine.dos.map_drive('B', dir / "b");
        s.machine.dos.map_drive('C', dir / "c");
        s.machine.dos.map_drive('T', dir / "t");
        s.options.temp_file_mode = static_cast<uint8_t>(file_mode);
        s.shell.work_file_path = "T:\\TEMP!.S94";
        loaded = load_catalogue(s);
        reserve_form_data_region(s);
    }
    std::filesystem::path work_file() const { return dir / "t" / "TEMP!.S94"; }
    // The message shown on row 24, or "" when none.
    std::string message() const {
        std::string text;
        for (int col = 3; col <= 53; ++col) text += static_cast<char>(s.machine.video.at(24, col).ch);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    void expect_no_message() { s.screen.message_showing = false; }

    TempDir dir;
    Session s;
    std::string loaded;  // report of load_catalogue, empty on success
};

}  // namespace kestra::test
