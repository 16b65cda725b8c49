// The named print items a print file may ask for, with the widest text each
// gives, so that the print-file compiler can lay items out on a line without
// overlap; and the items that make another form type's data current.
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "print/note_lines.h"

namespace kestra::tools {

using kestra::note_line;
using kestra::NOTE_WIDTH;
using kestra::NOTES_HEADING_WIDTH;

struct PrintItem {
    std::string_view name;
    int width;        // the widest text the item gives
    int switches_to;  // the form type it makes current, 0 none
};

constexpr std::array<PrintItem, 58> PRINT_ITEMS = {{
    {"PADRX", 40, 0},  {"PSE", 1, 0},      {"PSSN", 11, 0},    {"PNAM", 30, 0},    {"PADR", 30, 0},
    {"PCTY", 20, 0},   {"PST", 2, 0},      {"PZIP", 10, 0},    {"PEID", 11, 0},    {"PEIDorPSSN", 11, 0},
    {"PPH", 12, 0},    {"PREPDATE", 8, 0}, {"TPDATE", 8, 0},   {"TSDATE", 8, 0},   {"PACSZ", 66, 0},
    {"PCSZ35", 35, 0}, {"NAME", 52, 0},    {"YNAME", 42, 0},   {"SNAME", 42, 0},   {"CITY", 42, 0},
    {"ADR", 35, 0},    {"CNTY", 4, 0},     {"SSN", 11, 0},     {"SS2", 11, 0},     {"YELECTY", 1, 0},
    {"YELECTN", 1, 0}, {"SELECTY", 1, 0},  {"SELECTN", 1, 0},  {"NJA", 0, 7},      {"NJB", 0, 8},
    {"NJC", 0, 9},     {"C1", 42, 0},      {"C2", 11, 0},      {"CHKB1", 1, 0},    {"CHKB2", 1, 0},
    {"CHKB3", 11, 0},  {"CHKC1", 1, 0},    {"CHKC2", 1, 0},    {"CHKC3", 11, 0},   {"CHKD1", 1, 0},
    {"CHKD2", 1, 0},   {"CHKD3", 11, 0},   {"PT2", 14, 0},     {"PT3", 14, 0},     {"EXTCSZ", 35, 6},
    {"YQUAL", 1, 12},  {"SQUAL", 1, 12},   {"YDNQUAL", 1, 12}, {"SDNQUAL", 1, 12}, {"NJTAX", 13, 0},
    {"VNAME1", 52, 0}, {"VNAME2", 30, 0},  {"VSSN1", 11, 0},   {"VSSN2", 11, 0},   {"VADR1", 35, 0},
    {"VADR2", 30, 0},  {"VCSZ", 35, 0},    {"VDUE", 13, 0},
}};

constexpr std::optional<PrintItem> find_print_item(std::string_view name) {
    if (name == "NOTES") return PrintItem{name, NOTES_HEADING_WIDTH, 0};
    if (note_line(name) != 0) return PrintItem{name, NOTE_WIDTH, 0};
    for (const PrintItem& item : PRINT_ITEMS)
        if (item.name == name) return item;
    return std::nullopt;
}

}  // namespace kestra::tools
