/*
 * Inserting, deleting and sorting share one path: read every line of the statement from the work
 * area into a vector, rearrange the vector, then write all of it back. Each Line carries the
 * position it was read from, and the write step uses that to renumber the parent fields of
 * attached forms. The statement's data must already be in the work area, and index must name that
 * same copy, since its copy number decides which forms count as attached.
 */
#include "entry/statement_lines.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "screen/message_line.h"
#include "session.h"

namespace kestra {

namespace {

struct Line {
    std::string description;
    int32_t amount = 0;
    uint8_t link = 0;
    int from = -1;  // the line it was before the move, -1 for a new blank line
};

int amount_field(int n) { return f13::line_field(n) + 1; }

Line read_statement_line(const Session& s, int n) {
    const uint8_t* block = s.forms.work_area.data();
    Line l;
    l.description = read_value(block, f13::line_description(n));
    l.amount = read_value(block, f13::line_amount(n));
    // The whole byte is taken, override bit included, so the override mark travels with its
    // amount.
    l.link = s.forms.link_table(STATEMENT_TYPE)[static_cast<size_t>(amount_field(n))];
    l.from = n;
    return l;
}

bool all_blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// A line is free when it holds nothing and no form hangs on it.
bool is_free(const Line& l) { return all_blank(l.description) && l.amount == 0 && l.link == 0; }

std::vector<Line> read_all_lines(const Session& s) {
    std::vector<Line> lines;
    for (int n = 0; n < f13::LINES; ++n) lines.push_back(read_statement_line(s, n));
    return lines;
}

// Writes the lines back in their new order and moves the parent line of
// every form attached to a line with it.
void write_all_lines(Session& s, int index, const std::vector<Line>& lines) {
    Forms& forms = s.forms;
    uint8_t* block = forms.work_area.data();
    auto& links = forms.link_table(STATEMENT_TYPE);
    // Maps an old amount field to its new one. Fields that are not the amount of a surviving line
    // stay at -1, and parent fields holding them are left as they are.
    std::vector<int> new_field(256, -1);  // one entry per value of a field byte
    for (int n = 0; n < f13::LINES; ++n) {
        const Line& l = lines[static_cast<size_t>(n)];
        write_value(block, f13::line_description(n), l.description);
        write_value(block, f13::line_amount(n), l.amount);
        links[static_cast<size_t>(amount_field(n))] = l.link;
        if (l.from >= 0) new_field[static_cast<size_t>(amount_field(l.from))] = amount_field(n);
    }
    const FormInstance& statement = forms.instances[index];
    for (int i = 1; i <= forms.instances.highest; ++i) {
        FormInstance& child = forms.instances[i];
        if (child.type == 0 || child.parent_type != STATEMENT_TYPE || child.parent_copy != statement.copy)
            continue;
        int f1 = new_field[child.parent_field_1], f2 = new_field[child.parent_field_2];
        if (f1 >= 0) child.parent_field_1 = static_cast<uint8_t>(f1);
        if (f2 >= 0) child.parent_field_2 = static_cast<uint8_t>(f2);
    }
    forms.saved = false;
}

// True when line b belongs before line a by the chosen key and order.
bool comes_first(const Line& b, const Line& a, char key, char order) {
    int cmp;
    if (key == 'D') {
        std::string x = b.description, y = a.description;
        auto lower = [](std::string t) {
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return t;
        };
        x = lower(x);
        y = lower(y);
        cmp = x < y ? -1 : x > y ? 1 : 0;
    } else {
        cmp = b.amount < a.amount ? -1 : b.amount > a.amount ? 1 : 0;
    }
    return order == 'A' ? cmp < 0 : cmp > 0;
}

}  // namespace

int insert_statement_line(Session& s, int index, int n) {
    std::vector<Line> lines = read_all_lines(s);
    int free_line = -1;
    // The search runs upward from the last line, so the lowest free line is used up and the lines
    // below it keep their places. Line n itself is not tested.
    for (int b = f13::LINES - 1; b > n; --b)
        if (is_free(lines[static_cast<size_t>(b)])) {
            free_line = b;
            break;
        }
    if (free_line < 0) {
        show_message(s.screen, 56);
        return 0;
    }
    for (int i = free_line; i > n; --i) lines[static_cast<size_t>(i)] = lines[static_cast<size_t>(i - 1)];
    lines[static_cast<size_t>(n)] = Line{std::string(30, ' '), 0, 0, -1};
    write_all_lines(s, index, lines);
    return 1;
}

int delete_statement_line(Session& s, int index, int n) {
    std::vector<Line> lines = read_all_lines(s);
    // Only the instance bits block the deletion; an override mark alone does not.
    if ((lines[static_cast<size_t>(n)].link & LINK_INSTANCE) != 0) {
        show_message(s.screen, 29);
        return 0;
    }
    for (int i = n; i < f13::LINES - 1; ++i)
        lines[static_cast<size_t>(i)] = lines[static_cast<size_t>(i + 1)];
    lines[f13::LINES - 1] = Line{std::string(30, ' '), 0, 0, -1};
    write_all_lines(s, index, lines);
    return 1;
}

void sort_statement_lines(Session& s, int index, char key, char order) {
    std::vector<Line> lines = read_all_lines(s);
    for (int i = 0; i < f13::LINES - 1; ++i)
        for (int j = i + 1; j < f13::LINES; ++j) {
            Line& a = lines[static_cast<size_t>(i)];
            Line& b = lines[static_cast<size_t>(j)];
            const bool a_blank = all_blank(a.description), b_blank = all_blank(b.description);
            // Lines with a blank description sink to the end in either order, even when they hold
            // an amount. Between two described lines the key decides, and equal keys are not
            // exchanged.
            if ((a_blank && !b_blank) || (!b_blank && comes_first(b, a, key, order))) std::swap(a, b);
        }
    write_all_lines(s, index, lines);
}

int32_t statement_total(const Session& s) {
    // Added in 64 bits because the lines together can exceed 32: 45 lines of 100,000,000 make
    // 4,500,000,000, which is returned as 2,147,483,647.
    int64_t sum = 0;
    for (int n = 0; n < f13::LINES; ++n) sum += read_value(s.forms.work_area.data(), f13::line_amount(n));
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace kestra
