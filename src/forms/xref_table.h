// The attachment table: which supporting form type attaches to which line
// of which parent type, with its lookups; and the built-in form orders.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kestra {

struct Forms;

struct XrefEntry {
    uint8_t child;
    uint8_t parent;
    uint16_t parent_field;  // the line on the parent's screen
};

inline constexpr std::array<XrefEntry, 21> XREF_TABLE{{
    {14, 1, 21}, {6, 1, 48}, {3, 1, 49}, {8, 1, 55},  {12, 1, 56},  {9, 1, 61},  {11, 1, 67},
    {7, 1, 81},  {5, 1, 93}, {5, 1, 94}, {4, 1, 106}, {10, 1, 124}, {14, 2, 21}, {6, 2, 48},
    {11, 2, 51}, {5, 2, 71}, {5, 2, 72}, {4, 2, 84},  {12, 2, 99},  {8, 2, 113}, {9, 2, 117},
}};

constexpr uint8_t ORDER_END = 0xFF;
constexpr uint8_t ORDER_WORKSHEETS_MARK = 0xFE;  // forms printed first, then worksheets
inline constexpr std::array<uint8_t, 15> FORMS_LIST_ORDER{1, 2,  3,  4,  5,  6,  7,        8,
                                                          9, 10, 11, 12, 13, 14, ORDER_END};
inline constexpr std::array<uint8_t, 15> PRINT_ORDER{
    1, 2, 3, 6, 5, 7, 8, 9, 10, ORDER_WORKSHEETS_MARK, 4, 11, 12, 14, ORDER_END};

// An entry applies when its parent is the return's main type, or when its
// parent is itself placed by an entry that applies.
bool xref_applies(const Forms& forms, size_t entry);

struct XrefPlace {
    int parent_type = 0;  // 0: no applicable entry
    int first_field = 0;
    int last_field = 0;
};
XrefPlace xref_lookup(const Forms& forms, int type);

// True when the table has any entry for the type as a child.
bool xref_names(int type);

}  // namespace kestra
