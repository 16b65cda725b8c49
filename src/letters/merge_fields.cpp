#include "letters/merge_fields.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

#include "forms/field_values.h"
#include "forms/residency.h"
#include "letters/letter_text.h"
#include "print/value_format.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr std::array<const char*, 12> MONTH_NAMES = {"January ",   "February ", "March ",    "April ",
                                                     "May ",       "June ",     "July ",     "August ",
                                                     "September ", "October ",  "November ", "December "};
constexpr int ESTIMATE_TYPE = 4;
constexpr int BALANCE_DUE_TYPE = 6;  // the form that prints the payment voucher
constexpr int MONEY_WIDTH = 8;
constexpr int FIRST_TITLE_COLUMN = 10;
constexpr int SECOND_TITLE_COLUMN = 40;

bool resident(const Session& s) { return s.forms.instances[0].type != 2; }

// A text field of the main form by its index, trailing spaces removed; the
// names and addresses lie at the same places on both main forms.
std::string main_text(const Session& s, int index) {
    const TextRef ref = resident(s) ? f1::text(index) : f2::text(index);
    return trimmed_right(read_value(s.forms.main_area.data(), ref));
}

std::string two_digits(int v) {
    std::array<char, 8> buf{};
    std::snprintf(buf.data(), buf.size(), "%02d", std::clamp(v, 0, 99));
    return buf.data();
}

// City, state and ZIP code; empty when all three are, rather than a comma
// alone on the line.
std::string city_line(const std::string& city, const std::string& state, const std::string& zip) {
    const std::string line = trimmed_right(city) + ", " + state + "   " + zip;
    return line.find_first_not_of(", ") == std::string::npos ? std::string{} : trimmed_right(line);
}

// "$" and the amount with two decimals and thousands separators, right
// aligned; an amount of 0 is an empty text.
std::string money(int32_t amount) {
    if (amount == 0) return {};
    return "$" + insert_thousands(format_amount(amount, MONEY_WIDTH, 2));
}

int32_t main_amount(const Session& s, AmountRef resident_ref, AmountRef nonresident_ref) {
    return read_value(s.forms.main_area.data(), resident(s) ? resident_ref : nonresident_ref);
}

// Installment q (1 to 4) due on the estimated tax worksheet; 0 without one.
int32_t quarterly_payment(Session& s, int q) {
    if (s.forms.entry(ESTIMATE_TYPE).instance_count == 0) return 0;
    swap_work_area(s, ESTIMATE_TYPE);
    return read_value(s.forms.work_area.data(), f4::installment_due(q));
}

using FieldText = std::function<std::string(Session&)>;

struct NamedField {
    std::string_view name;
    FieldText text;
};

const std::vector<NamedField>& plain_fields() {
    static const std::vector<NamedField> fields = {
        {"JNAME", [](Session& s) { return trimmed_right(s.print.name_lines.joint); }},
        {"TNAME", [](Session& s) { return trimmed_right(s.print.name_lines.taxpayer); }},
        {"SNAME", [](Session& s) { return trimmed_right(s.print.name_lines.spouse); }},
        {"NAME", [](Session& s) { return main_text(s, 1); }},
        {"TSSN", [](Session& s) { return main_text(s, 2); }},
        {"EIN", [](Session& s) { return main_text(s, 2); }},
        {"SSSN", [](Session& s) { return main_text(s, 10); }},
        {"DOB1", [](Session& s) { return main_text(s, 5); }},
        {"PHONE1", [](Session& s) { return main_text(s, 4); }},
        {"OCC1", [](Session& s) { return main_text(s, 3); }},
        {"DOB2", [](Session& s) { return main_text(s, 13); }},
        {"PHONE2", [](Session& s) { return main_text(s, 12); }},
        {"OCC2", [](Session& s) { return main_text(s, 11); }},
        {"ADDR", [](Session& s) { return main_text(s, 16); }},
        {"CITY",
         [](Session& s) {
             const TextRef state = resident(s) ? f1::text(18) : f2::text(18);
             return city_line(main_text(s, 17), read_value(s.forms.main_area.data(), state),
                              main_text(s, 19));
         }},
        {"PNAME", [](Session& s) { return trimmed_right(s.options.preparer_name); }},
        {"PFIRM", [](Session& s) { return trimmed_right(s.options.firm_name); }},
        {"PADDR", [](Session& s) { return trimmed_right(s.options.preparer_address); }},
        {"PCITY",
         [](Session& s) {
             const Options& o = s.options;
             return city_line(o.preparer_city, o.preparer_state, o.preparer_zip);
         }},
        {"PPHONE", [](Session& s) { return trimmed_right(s.options.preparer_phone); }},
        {"DATE", date_in_words},
        {"FEE", [](Session& s) { return money(compute_client_fee(s)); }},
        {"OVERPD", [](Session& s) { return money(main_amount(s, f1::overpayment, f2::overpayment)); }},
        {"REFUND", [](Session& s) { return money(main_amount(s, f1::refund, f2::refund)); }},
        {"DUE", [](Session& s) { return money(main_amount(s, f1::balance_due, f2::balance_due)); }},
        {"CREDIT", [](Session& s) { return money(main_amount(s, f1::credit_forward, f2::credit_forward)); }},
        {"PENALTY",
         [](Session& s) {
             return money(main_amount(s, f1::balance_due_addition, f2::balance_due_addition));
         }},
        {"VOUCHER",
         [](Session& s) {
             return std::string(s.forms.entry(BALANCE_DUE_TYPE).instance_count > 0
                                    ? "Enclose the payment voucher, Form NJ-1040-V, with it."
                                    : "");
         }},
        {"QTR1", [](Session& s) { return money(quarterly_payment(s, 1)); }},
        {"QTR2", [](Session& s) { return money(quarterly_payment(s, 2)); }},
        {"QTR3", [](Session& s) { return money(quarterly_payment(s, 3)); }},
        {"QTR4", [](Session& s) { return money(quarterly_payment(s, 4)); }},
    };
    return fields;
}

// The other-state amounts by the beginnings of their names.
struct OtherStateField {
    std::string_view prefix;
    int amount;   // an OtherStateAmount when quarter is 0
    int quarter;  // 1 to 4 for the quarterly payments
};

constexpr std::array<OtherStateField, 9> OTHER_STATE_FIELDS = {{
    {"OVERST", OS_OVERPAYMENT, 0},
    {"REFST", OS_REFUND, 0},
    {"DUEST", OS_BALANCE_DUE, 0},
    {"CREDST", OS_CREDIT, 0},
    {"PENST", OS_PENALTY, 0},
    {"QTR1ST", 0, 1},
    {"QTR2ST", 0, 2},
    {"QTR3ST", 0, 3},
    {"QTR4ST", 0, 4},
}};

// The other-state record a name ending in 1, 2 or 3 refers to; record 0
// (all empty) for any other ending or a state whose return was not read.
const OtherStateRecord& other_state(const Session& s, std::string_view name) {
    const char last = name.empty() ? ' ' : name.back();
    if (last >= '1' && last <= '3') {
        const OtherStateRecord& r = s.letters.states[static_cast<size_t>(last - '0')];
        if (r.present == 'Y') return r;
    }
    return s.letters.states[0];
}

}  // namespace

std::string date_in_words(Session& s) {
    const DateTime now = s.machine.clock.now();
    const int month = std::clamp(now.month, 1, 12);
    return std::string(MONTH_NAMES[static_cast<size_t>(month - 1)]) + two_digits(now.day) + ", " +
           std::to_string(now.year);
}

int32_t compute_client_fee(Session& s) {
    int64_t fee = 0;
    for (int type = 1; type < FORM_TYPES; ++type)
        fee += int64_t{s.forms.entry(type).instance_count} * s.options.fees[static_cast<size_t>(type)];
    s.calc_links.client_fee = static_cast<int32_t>(std::clamp<int64_t>(fee, INT32_MIN, INT32_MAX));
    return s.calc_links.client_fee;
}

void write_forms_list(Session& s, int line, LetterBytes& text) {
    if (line < 0 || line >= LETTER_LINES) return;
    set_letter_line(text, line, {});
    int current = line;
    int on_line = 0;
    for (int type = 1; type < FORM_TYPES; ++type) {
        const CatalogueEntry& e = s.forms.entry(type);
        if (e.instance_count == 0 || e.is_worksheet()) continue;
        if (current >= LETTER_LINES) break;
        std::string l = letter_line(text, current);
        const size_t column = on_line == 0 ? FIRST_TITLE_COLUMN : SECOND_TITLE_COLUMN;
        l.replace(column, std::min(e.title.size(), l.size() - column), e.title.substr(0, l.size() - column));
        set_letter_line(text, current, l);
        if (++on_line == 2) {
            on_line = 0;
            if (current + 1 < LETTER_LINES) insert_letter_line(text, current + 1);
            ++current;
        }
    }
}

std::string merge_field_value(Session& s, int line, std::string_view name, LetterBytes& text) {
    if (name == "CONTENTS") {
        write_forms_list(s, line, text);
        return trimmed_right(letter_line(text, line));
    }
    for (const NamedField& f : plain_fields())
        if (f.name == name) return f.text(s);
    if (name.starts_with("STATE")) return other_state(s, name).state_name;
    for (const OtherStateField& f : OTHER_STATE_FIELDS)
        if (name.starts_with(f.prefix)) {
            const OtherStateRecord& r = other_state(s, name);
            return money(f.quarter > 0 ? r.quarterly[static_cast<size_t>(f.quarter - 1)]
                                       : r.amounts[static_cast<size_t>(f.amount)]);
        }
    return {};
}

}  // namespace kestra
