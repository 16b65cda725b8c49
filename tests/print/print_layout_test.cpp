// The substitute main forms read in straight columns: printed with every
// field at its widest value, each line number stands in its column, no
// label runs into the number beside its amount, and every amount ends in
// one of the form's amount columns without touching its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "print/print_job.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "print_fixture.h"
#include "return_fixture.h"
#include "screen/screen_file.h"

namespace kestra {
namespace {

// The largest whole number of the given number of digits a count holds.
int32_t largest_of_digits(int digits, int32_t limit) {
    int64_t v = 0;
    for (int i = 0; i < digits && v <= limit; ++i) v = v * 10 + 9;
    return static_cast<int32_t>(std::min<int64_t>(v, limit));
}

enum class Widest { Positive, Negative, OneDollar };

// Every field of the form's screen at the widest value its kind and length
// hold: texts filled out, amounts at the largest positive or the largest
// negative amount the field shows, or at one dollar beside them.
void fill_widest(Session& s, int type, int instance, Widest amounts) {
    const bool negative = amounts == Widest::Negative;
    ASSERT_EQ(load_form_screen(s, type), 1);
    ASSERT_EQ(select_copy(s, type, instance), 1);
    const int count = s.screen.store.info[static_cast<size_t>(type)].highest_field + 1;
    for (int i = 0; i < count; ++i) {
        const ScreenField& f = s.screen.store.current().fields[static_cast<size_t>(i)];
        if (f.value == nullptr) continue;
        const int sign = negative ? -1 : 1;
        const int point = 3;  // a point and two decimals
        switch (f.type()) {
            case FK_A: std::fill_n(f.value, f.length, 'W'); break;
            case FK_B: f.value[0] = '1'; break;
            case FK_Y: f.value[0] = 'Y'; break;
            case FK_I: write_int16(f.value, static_cast<int16_t>(largest_of_digits(f.length, 32767))); break;
            case FK_DOLLAR:
            case FK_Z:
            case FK_PERCENT:
            case FK_AT:
                write_int32(f.value, amounts == Widest::OneDollar
                                         ? 100
                                         : sign * largest_of_digits(f.length - point - (negative ? 1 : 0) + 2,
                                                                    INT32_MAX));
                break;
            default: write_int32(f.value, largest_of_digits(f.length, INT32_MAX)); break;
        }
    }
}

// The printed lines of each page of the form's substitute section.
std::vector<std::vector<std::string>> printed_pages(test::ReturnSession& r, int instance) {
    Session& s = r.s;
    s.options.print_dir = "C:\\KESTRA94";
    set_print_flag(s.options, PrintFlag::Selection, '1');
    set_print_flag(s.options, PrintFlag::MainMode, '1');
    set_print_flag(s.options, PrintFlag::ToPrinter, 'N');
    set_print_flag(s.options, PrintFlag::Pause, 'N');
    s.machine.set_keys(std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{}));
    EXPECT_TRUE(open_print_output(s));
    EXPECT_EQ(print_form(s, instance), 1);
    close_print_output(s);
    const std::string out = test::read_file(r.c / "KESTRA94" / "TAX.LDT");
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (const char c : out) {
        if (c == '\r') continue;
        if (c == '\n' || c == '\f') {
            pages.back().push_back(line);
            line.clear();
            if (c == '\f') pages.emplace_back();
            continue;
        }
        line += c;
    }
    if (pages.back().empty()) pages.pop_back();
    return pages;
}

struct Token {
    size_t first = 0, last = 0;  // columns from 1
    std::string text;
};

// The words of a line between blanks.
std::vector<Token> words(const std::string& line) {
    std::vector<Token> out;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = line.find(' ', i);
        if (end == std::string::npos) end = line.size();
        out.push_back({i + 1, end, line.substr(i, end - i)});
        i = end;
    }
    return out;
}

bool is_amount(const std::string& w) {
    const size_t point = w.find('.');
    if (point == std::string::npos || point == 0 || w.size() - point != 3) return false;
    for (size_t i = 0; i < w.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(w[i])) || (w[i] == ',' && i > 0) ||
              (w[i] == '-' && i == 0) || i == point))
            return false;
    return std::isdigit(static_cast<unsigned char>(w[point - 1]));
}

// A line number as the forms print them: one or two digits and at most one
// letter a to c.
bool is_line_number(const std::string& w) {
    size_t digits = 0;
    while (digits < w.size() && std::isdigit(static_cast<unsigned char>(w[digits]))) ++digits;
    if (digits == 0 || digits > 2) return false;
    return w.size() == digits || (w.size() == digits + 1 && w[digits] >= 'a' && w[digits] <= 'c');
}

struct FormColumns {
    int type;
    size_t number_column;             // where the digits of the number beside an amount begin
    std::set<size_t> amount_columns;  // where amounts end
};

const FormColumns MAIN_FORMS[] = {
    {1, 62, {60, 78}},
    {2, 62, {60, 78}},
};

TEST(PrintLayout, BothMainFormsReadInStraightColumnsWithEveryFieldAtItsWidest) {
    for (const FormColumns& form : MAIN_FORMS)
        for (const Widest amounts : {Widest::Positive, Widest::Negative, Widest::OneDollar}) {
            SCOPED_TRACE("form type " + std::to_string(form.type) + " amounts " +
                         std::to_string(static_cast<int>(amounts)));
            test::ReturnSession r(form.type);
            const int main = copy_index(r.s, form.type, 1);
            fill_widest(r.s, form.type, main, amounts);
            const auto pages = printed_pages(r, main);
            ASSERT_FALSE(pages.empty());
            size_t amounts_seen = 0;
            for (size_t p = 0; p < pages.size(); ++p)
                for (size_t l = 0; l < pages[p].size(); ++l) {
                    const std::string& line = pages[p][l];
                    SCOPED_TRACE("page " + std::to_string(p + 1) + " line " + std::to_string(l + 1) + ": " +
                                 line);
                    EXPECT_LE(line.size(), 80u);
                    const std::vector<Token> ws = words(line);
                    for (const Token& w : ws)
                        if (is_amount(w.text)) {
                            ++amounts_seen;
                            EXPECT_TRUE(form.amount_columns.count(w.last))
                                << w.text << " ends in column " << w.last;
                        }
                    // A numbered line: the number's digits in columns 1 and 2, and the
                    // same number beside the amount in the number column, with a leader
                    // or a blank between it and the label.
                    if (ws.empty() || ws[0].last > 3 || !is_line_number(ws[0].text)) continue;
                    const std::string& number = ws[0].text;
                    const size_t digits = std::isdigit(static_cast<unsigned char>(number[1])) ? 2 : 1;
                    EXPECT_EQ(ws[0].first + digits - 1, 2u) << number;
                    for (size_t i = 1; i < ws.size(); ++i)
                        if (ws[i].text == number) {
                            EXPECT_EQ(ws[i].first + (2 - digits), form.number_column) << number;
                        }
                    const size_t at = form.number_column - 1 - (2 - digits);  // from 0
                    if (at < line.size() && line.compare(at, number.size(), number) == 0) {
                        const char before = line[at - 2];
                        EXPECT_EQ(line[at - 1], ' ')
                            << "nothing stands between line number " << number << " and its label";
                        EXPECT_TRUE(before == ' ' || before == '.' ||
                                    std::isdigit(static_cast<unsigned char>(before)))
                            << "the label runs into line number " << number;
                    }
                }
            EXPECT_GT(amounts_seen, 30u);
        }
}

// Every printable form with every field at its widest value prints each
// value inside its own place: nothing of the form's own text is overwritten
// and no line runs past column 80.
TEST(PrintLayout, EveryFieldAtItsWidestStaysInsideItsPlace) {
    constexpr int STATEMENT_TYPE = 13;
    for (int type = 1; type <= 14; ++type) {
        if (type == STATEMENT_TYPE) continue;
        for (const Widest amounts : {Widest::Positive, Widest::Negative}) {
            SCOPED_TRACE("form type " + std::to_string(type) + " amounts " +
                         std::to_string(static_cast<int>(amounts)));
            test::ReturnSession r(type == 2 ? 2 : 1);
            set_print_flag(r.s.options, PrintFlag::BlankPages, 'Y');
            set_print_flag(r.s.options, PrintFlag::ScheduleStyle, '1');
            const int instance = type <= 2 ? copy_index(r.s, type, 1) : add_form(r.s, type);
            ASSERT_GE(instance, 0);
            // The form's own text: what prints alike with the fields empty and
            // with every field at one dollar and its texts filled.
            const auto empty = printed_pages(r, instance);
            fill_widest(r.s, type, instance, Widest::OneDollar);
            const auto small = printed_pages(r, instance);
            fill_widest(r.s, type, instance, amounts);
            const auto widest = printed_pages(r, instance);
            ASSERT_EQ(small.size(), empty.size());
            ASSERT_EQ(widest.size(), empty.size());
            for (size_t p = 0; p < empty.size(); ++p) {
                ASSERT_EQ(widest[p].size(), empty[p].size()) << "page " << p + 1;
                ASSERT_EQ(small[p].size(), empty[p].size()) << "page " << p + 1;
                for (size_t l = 0; l < empty[p].size(); ++l) {
                    const std::string& form = empty[p][l];
                    const std::string& other = small[p][l];
                    const std::string& full = widest[p][l];
                    EXPECT_LE(full.size(), 80u) << "page " << p + 1 << ": " << full;
                    for (size_t c = 0; c < form.size(); ++c)
                        if (form[c] != ' ' && c < other.size() && other[c] == form[c] &&
                            (c >= full.size() || full[c] != form[c])) {
                            ADD_FAILURE() << "page " << p + 1 << " column " << c + 1 << ": " << full
                                          << "\n  overwrites: " << form;
                            break;
                        }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kestra
