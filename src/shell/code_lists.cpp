// Reading RI94.KEY into the code lists and the code pool.
#include "shell/code_lists.h"

#include <algorithm>

#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

// The entry width of a header line: the decimal number in columns 7 and 8,
// which may stand right-aligned after a blank.
int16_t header_width(std::string_view line) {
    // A header "#ABCD  5" yields " 5" here and so width 5. A short line or one without digits
    // gives 0, and two columns limit the width to 99.
    std::string_view digits = line.size() > 6 ? line.substr(6, 2) : std::string_view{};
    if (!digits.empty() && digits[0] == ' ') {
        digits.remove_prefix(1);
    }
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return static_cast<int16_t>(value);
}

// The list name: the non-blank characters among columns 2 to 5.
std::string header_name(std::string_view line) {
    std::string name;
    // The line must not be empty, which the caller ensures by testing for '#'. A lone '#' gives an
    // empty name, which find passes over.
    for (const char c : line.substr(1, std::min<size_t>(line.size() - 1, 4))) {
        if (c != ' ') {
            name += c;
        }
    }
    return name;
}

}  // namespace

const CodeList* CodeLists::find(std::string_view name) const {
    const int filled = std::min(count, CODE_LIST_RECORDS);
    for (int i = 0; i < filled; ++i) {
        const CodeList& list = lists[static_cast<size_t>(i)];
        if (!list.name.empty() && list.name == name) {
            return &list;
        }
    }
    return nullptr;
}

std::string_view CodeLists::entry(const CodeList& list, int i) const {
    // Entries lie width + 1 bytes apart: with first 10 and width 4, entry 2 starts at 20. A
    // negative i wraps here but is refused before start is used.
    const size_t start = list.first + static_cast<size_t>(i) * (static_cast<size_t>(list.width) + 1);
    if (i < 0 || i >= list.count || start + static_cast<size_t>(list.width) > pool.size()) {
        return {};
    }
    return std::string_view(pool.data() + start, static_cast<size_t>(list.width));
}

void read_code_lists(Session& s) {
    CodeLists& codes = s.code_lists;
    // Old lists are dropped first, so a missing file leaves none.
    codes = CodeLists{};
    auto file = s.machine.dos.open("RI94.KEY", OpenMode::Read);
    if (!file) {
        file = s.machine.dos.open(join_path("B:", "RI94", ".KEY"), OpenMode::Read);
    }
    if (!file) {
        return;
    }
    codes.pool.reserve(CODE_POOL_AREA);
    size_t widths = 0;
    CodeList* current = nullptr;
    std::string line;
    while (read_line(line, file->stream())) {
        if (!line.empty() && line[0] == '#') {
            ++codes.count;
            // The tenth header is counted but ends the reading, so at most nine lists are filled.
            if (codes.count >= CODE_LIST_RECORDS) {
                break;
            }
            current = &codes.lists[static_cast<size_t>(codes.count - 1)];
            current->name = header_name(line);
            current->width = header_width(line);
            current->count = 0;
            // Entries go only to the newest list, which keeps each list contiguous in the pool.
            current->first = codes.pool.size();
            continue;
        }
        if (current == nullptr) {
            continue;  // entries before the first list belong to none
        }
        const size_t width = static_cast<size_t>(current->width);
        widths += width;
        // The second test also counts the NULs, and so still bounds a list of width 0, whose
        // entries add nothing to widths.
        if (widths > CODE_POOL_WIDTHS || codes.pool.size() + width + 1 > CODE_POOL_AREA) {
            break;
        }
        // Text is cut at a NUL or at the width, then padded: "AB" in a list of width 4 is stored
        // as "AB", two blanks and a NUL.
        std::string text = line.substr(0, std::min({line.size(), line.find('\0'), width}));
        text.resize(width, ' ');
        codes.pool.insert(codes.pool.end(), text.begin(), text.end());
        codes.pool.push_back('\0');
        ++current->count;
    }
    file->close();
}

}  // namespace kestra
