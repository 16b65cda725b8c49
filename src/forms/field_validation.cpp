// The checks of form fields by their tag, with the normalisations some of
// them make and the date rules.
#include "forms/field_validation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/field_values.h"
#include "forms/layouts.h"
#include "screen/message_line.h"
#include "screen/screen.h"
#include "screen/video.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int MSG_INVALID_VALUE = 2;
constexpr int MSG_NOT_JOINT = 21;
constexpr int MSG_BAD_DATE = 31;
constexpr int MSG_DATE_FROM_TAX_YEAR = 35;
constexpr int MSG_DATE_AFTER_TAX_YEAR = 36;
constexpr int MSG_END_BEFORE_BEGIN = 52;
constexpr int MSG_BAD_MONTH_YEAR = 57;

constexpr int16_t DAYS_IN_TAX_YEAR = 365;
constexpr size_t SSN_WIDTH = 11;
constexpr size_t APPLIED_PREFIX = 7;
// Words a preparer may enter in place of a social security number.
constexpr std::array<std::string_view, 11> SSN_SPECIAL_ENTRIES = {
    "APPLIED", "NRA",   "DECEDENT",  "REFUSED",   "TAXEXEMPT", "EXEMPT",
    "UNABLE",  "AMISH", "MENNONITE", "SSA205(c)", "See Stmt",
};
constexpr std::string_view SEE_STATEMENT = "See Stmt";

// ASCII letters only: stored texts are code page 437 bytes.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

std::string to_upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), upper);
    return text;
}

// Characters a field's value holds as text: a text field its length, a
// character field one.
size_t text_width(const ScreenField& f) {
    switch (f.type()) {
        case FK_A: return f.length;
        case FK_B:
        case FK_Y: return 1;
        default: return 0;
    }
}

// The value as text, blank padded to its width; a NUL or a missing value
// reads as blanks.
std::string value_text(const ScreenField& f) {
    const size_t width = text_width(f);
    std::string text(width, ' ');
    if (f.value == nullptr) return text;
    for (size_t i = 0; i < width && f.value[i] != 0; ++i) text[i] = static_cast<char>(f.value[i]);
    return text;
}

void store_text(ScreenField& f, const std::string& text) {
    if (f.value == nullptr) return;
    const size_t width = text_width(f);
    std::memcpy(f.value, text.data(), std::min(width, text.size()));
    if (f.type() == FK_A) f.value[width] = 0;
}

// Only a count holds a 16-bit value; a field of another kind reads as 0.
int16_t count_value(const ScreenField& f) {
    int16_t v = 0;
    if (f.value != nullptr && f.type() == FK_I) std::memcpy(&v, f.value, sizeof v);
    return v;
}

// A decimal number read from count characters at pos: leading blanks are
// skipped and reading stops at the first character that is not a digit.
int number_at(std::string_view text, size_t pos, size_t count) {
    if (pos >= text.size()) return 0;
    std::string_view part = text.substr(pos, count);
    size_t i = 0;
    while (i < part.size() && part[i] == ' ') ++i;
    int n = 0;
    for (; i < part.size() && is_digit(part[i]); ++i) n = n * 10 + (part[i] - '0');
    return n;
}

// Days of a month of a two-digit year. The years run from 1901 to 2000,
// so every fourth one is a leap year, 00 (2000) included.
int days_in_month(int month, int year) {
    constexpr std::array<int, 12> DAYS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year % 4 == 0) return 29;
    return DAYS[static_cast<size_t>(month - 1)];
}

// The date rules with the lowest year accepted; true when the date passes.
// A month/day/year date must name a day of the calendar.
bool date_passes(std::string_view text, DateForm form, int lowest_year) {
    if (text.substr(0, SEE_STATEMENT.size()) == SEE_STATEMENT) return true;
    if (text.find_first_not_of(' ') == std::string_view::npos) return true;
    if (is_letter(text[0])) return true;
    if (form == DateForm::MonthDayYear && text[0] == ' ') return false;
    const int month = number_at(text, 0, 2);
    if (month < 1 || month > 12) return false;
    if (form == DateForm::MonthYear) {
        const int year = number_at(text, 3, 2);
        return year >= lowest_year && year <= 99;
    }
    const int year = number_at(text, 6, 2);
    if (year < lowest_year || year > 99) return false;
    const int day = number_at(text, 3, 2);
    return day >= 1 && day <= days_in_month(month, year);
}

int bad_date(Screen& s, DateForm form) {
    show_message(s, form == DateForm::MonthDayYear ? MSG_BAD_DATE : MSG_BAD_MONTH_YEAR);
    return 0;
}

int reject(Screen& s, int message) {
    show_message(s, message);
    return 0;
}

// Digits in the groups of a shape such as "999-99-9999", the rest of the
// text blank; the groups, or nothing when the text has another shape.
std::optional<std::vector<std::string_view>> digit_groups(std::string_view text, std::string_view shape) {
    if (text.size() < shape.size() ||
        text.substr(shape.size()).find_first_not_of(' ') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> groups;
    size_t start = 0;
    for (size_t i = 0; i <= shape.size(); ++i) {
        if (i < shape.size() && shape[i] == '9') {
            if (!is_digit(text[i])) return std::nullopt;
            continue;
        }
        if (i < shape.size() && text[i] != shape[i]) return std::nullopt;
        groups.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return groups;
}

bool all_zeros(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

bool is_ssn_special_entry(std::string_view text) {
    std::string field(text.substr(0, std::min(text.size(), SSN_WIDTH)));
    field.resize(SSN_WIDTH, ' ');
    for (std::string_view word : SSN_SPECIAL_ENTRIES) {
        std::string padded(word);
        padded.resize(SSN_WIDTH, ' ');
        const size_t compared = word == "APPLIED" ? APPLIED_PREFIX : SSN_WIDTH;
        if (same_ignoring_case(std::string_view(field).substr(0, compared),
                               std::string_view(padded).substr(0, compared)))
            return true;
    }
    return false;
}

// One field under check: its text as the value holds it, the filing status,
// and whether a normalisation changed the text.
struct Check {
    Screen& s;
    ScreenField& f;
    char filing_status;
    std::string text;
    bool changed = false;

    char first() const { return text.empty() ? ' ' : text[0]; }
    void set_first(char c) {
        if (text.empty() || text[0] == c) return;
        text[0] = c;
        changed = true;
    }
    void set_text(std::string t) {
        if (t == text) return;
        text = std::move(t);
        changed = true;
    }
    bool joint() const { return filing_status == JOINT_RETURN; }
};

// Exemption for the spouse: "1", or "2" on a joint return; blank means "1".
int check_exemption(Check& c) {
    if (c.first() == ' ') {
        c.set_first('1');
        return 1;
    }
    if (c.first() != '1' && c.first() != '2') return reject(c.s, MSG_INVALID_VALUE);
    if (c.first() == '2' && !c.joint()) return reject(c.s, MSG_NOT_JOINT);
    return 1;
}

// Taxpayer, spouse or joint: "1" to "3"; blank means joint on a joint
// return and the taxpayer otherwise.
int check_ysj(Check& c) {
    c.set_first(upper(c.first()));
    if (c.first() == ' ') {
        c.set_first(c.joint() ? '3' : '1');
        return 1;
    }
    if (c.first() < '1' || c.first() > '3') return reject(c.s, MSG_INVALID_VALUE);
    if (c.first() != '1' && !c.joint()) return reject(c.s, MSG_NOT_JOINT);
    return 1;
}

int check_month(Check& c) { return count_value(c.f) < 13 ? 1 : reject(c.s, MSG_INVALID_VALUE); }
int check_day(Check& c) { return count_value(c.f) < 32 ? 1 : reject(c.s, MSG_INVALID_VALUE); }
// Days of the tax year, such as the days a home was owned or rented.
int check_days_of_year(Check& c) {
    return count_value(c.f) <= DAYS_IN_TAX_YEAR ? 1 : reject(c.s, MSG_INVALID_VALUE);
}
int check_month_day_year(Check& c) { return validate_date(c.s, c.f, DateForm::MonthDayYear); }
int check_month_year(Check& c) { return validate_date(c.s, c.f, DateForm::MonthYear); }

int check_box(Check& c) {
    c.set_first(upper(c.first()));
    const char x = c.first();
    return x == 'X' || x == ' ' || x == '_' ? 1 : reject(c.s, MSG_INVALID_VALUE);
}

int check_sdx(Check& c) {
    c.set_text(to_upper(c.text));
    const char x = c.first();
    return x == 'S' || x == 'D' || x == 'X' || x == ' ' ? 1 : reject(c.s, MSG_INVALID_VALUE);
}

int check_ssn(Check& c) { return identifier_is_valid("SSN", c.text) ? 1 : reject(c.s, MSG_INVALID_VALUE); }
int check_eid(Check& c) { return identifier_is_valid("EID", c.text) ? 1 : reject(c.s, MSG_INVALID_VALUE); }

// A "DT1" or "DT2" date: the date rules, with the year 00 (2000) accepted as
// a date after the tax year, then no year from 01 up to the last year before
// the allowed one.
int check_dated(Check& c, int last_rejected_year, int message) {
    if (!date_passes(c.text, DateForm::MonthDayYear, 0)) return bad_date(c.s, DateForm::MonthDayYear);
    const int year = number_at(c.text, 6, 2);
    return year >= 1 && year <= last_rejected_year ? reject(c.s, message) : 1;
}
int check_from_tax_year(Check& c) { return check_dated(c, TAX_YEAR - 1, MSG_DATE_FROM_TAX_YEAR); }
int check_after_tax_year(Check& c) { return check_dated(c, TAX_YEAR, MSG_DATE_AFTER_TAX_YEAR); }

int check_upper_case(Check& c) {
    c.set_text(to_upper(c.text));
    return 1;
}

struct TagRule {
    std::string_view tag;
    int (*check)(Check&);
};

constexpr TagRule TAG_RULES[] = {
    {"EE", check_exemption},
    {"YSJ", check_ysj},
    {"mm", check_month},
    {"dd", check_day},
    {"DAY", check_days_of_year},
    {"MDY", check_month_day_year},
    {"MY", check_month_year},
    {"X", check_box},
    {"SDX", check_sdx},
    {"SSN", check_ssn},
    {"EID", check_eid},
    {"DT1", check_from_tax_year},
    {"DT2", check_after_tax_year},
    {"UP", check_upper_case},
};

// "1-2" to "1-7": a digit from 1 to the tag's last digit.
bool is_range_tag(std::string_view tag) {
    return tag.size() == 3 && tag[0] == '1' && tag[1] == '-' && tag[2] >= '2' && tag[2] <= '7';
}

void redraw_field(Screen& s, const ScreenField& f) {
    const uint8_t keep = s.current_attr;
    s.current_attr = (f.kind & KIND_EMPHASISED) != 0 ? s.roles.menu_key : s.roles.field;
    put_text(s, f.row, f.col, format_field_value(s, s.store.current_slot, 0, f));
    s.current_attr = keep;
}

}  // namespace

bool identifier_is_valid(std::string_view tag, std::string_view text) {
    const bool blank = text.find_first_not_of(' ') == std::string_view::npos;
    if (tag == "SSN") {
        if (blank || is_ssn_special_entry(text)) return true;
        // Numbers with an area 000, a group 00 or a serial 0000 are never issued.
        const auto groups = digit_groups(text, "999-99-9999");
        return groups && std::none_of(groups->begin(), groups->end(), all_zeros);
    }
    if (tag == "EID") {
        // A word such as "APPLIED FOR" is kept; a number has the full shape.
        if (blank || is_letter(text[0])) return true;
        return digit_groups(text, "99-9999999").has_value();
    }
    return true;
}

int validate_residence_period(Screen& s, const uint8_t* main_block, int field) {
    if (field != f1::residency_from.index && field != f1::residency_to.index) return 1;
    const std::string from = read_value(main_block, f1::residency_from);
    const std::string to = read_value(main_block, f1::residency_to);
    // Words and blanks are no dates; the date rules have let the others pass.
    auto is_date = [](std::string_view t) { return !t.empty() && is_digit(t[0]); };
    for (std::string_view date : {std::string_view(from), std::string_view(to)}) {
        if (is_date(date) && number_at(date, 6, 2) != TAX_YEAR) {
            show_message_text(s, RESIDENCE_OUTSIDE_TAX_YEAR);
            return 0;
        }
    }
    if (is_date(from) && is_date(to) && day_number(to) < day_number(from))
        return reject(s, MSG_END_BEFORE_BEGIN);
    return 1;
}

int validate_date(Screen& s, const ScreenField& field, DateForm form) {
    return date_passes(value_text(field), form, 1) ? 1 : bad_date(s, form);
}

int validate_field(Screen& s, ScreenField& field, char filing_status) {
    if (field.tag == nullptr) return 1;
    const std::string_view tag = field.tag;
    Check c{s, field, filing_status, value_text(field)};
    int result = 1;
    if (is_range_tag(tag)) {
        result = c.first() >= '1' && c.first() <= tag[2] ? 1 : reject(s, MSG_INVALID_VALUE);
    } else {
        for (const TagRule& rule : TAG_RULES) {
            if (rule.tag == tag) {
                result = rule.check(c);
                break;
            }
        }
    }
    if (c.changed) {
        store_text(field, c.text);
        redraw_field(s, field);
    }
    return result;
}

}  // namespace kestra
