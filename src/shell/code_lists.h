// The code lists of RI94.KEY: named lists of fixed-width entries that fields
// whose tag text equals a list's name complete typed input from.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

class Session;

constexpr int CODE_LIST_RECORDS = 10;
// The widths of all entries together.
constexpr size_t CODE_POOL_WIDTHS = 2000;
// The pool area: every entry also takes its NUL.
constexpr size_t CODE_POOL_AREA = 2 * CODE_POOL_WIDTHS;

struct CodeList {
    std::string name;   // at most 4 characters
    int16_t width = 0;  // characters per entry
    int16_t count = 0;  // entries read
    size_t first = 0;   // position of the first entry in the pool
};

struct CodeLists {
    std::array<CodeList, CODE_LIST_RECORDS> lists{};
    int count = 0;           // lists read (a tenth header line counts too)
    std::vector<char> pool;  // entries back to back, each its width and a NUL

    // The list named exactly like the tag, or null.
    const CodeList* find(std::string_view name) const;
    // Entry i of the list, without its NUL.
    std::string_view entry(const CodeList& list, int i) const;
};

// Reads RI94.KEY from the current directory, else from B:; without the file
// there are no lists.
void read_code_lists(Session& s);

}  // namespace kestra
