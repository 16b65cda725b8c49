// Printed values: the forms of each field kind, thousands and fractions.
#include "print/value_format.h"

#include <algorithm>
#include <cstdio>

#include "forms/field_values.h"
#include "print/amount_width.h"
#include "print/print_settings.h"
#include "screen/screen_file.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string pad_left(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// Amounts with thousands separators stand right-aligned in the width of
// the field's largest amount, so a column of them ends in one place.
size_t amount_width(int length) { return static_cast<size_t>(printed_amount_width(length)); }

std::string whole_number(int32_t v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return pad_left(buf, static_cast<size_t>(width));
}

// Whole dollars and a point, with one separator place before the last three
// digits: a comma from 1,000 up, a blank below.
std::string whole_dollars_value(int32_t v, int width) {
    std::string t = format_whole_units(v, width);
    if (t.size() < 4) return t;
    const bool thousands = v >= 100000 || v <= -100000;
    t.insert(t.size() - 4, 1, thousands ? ',' : ' ');
    return t;
}

}  // namespace

std::string insert_thousands(std::string_view text) {
    std::string reversed;
    int digits = 0;
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (is_digit(c)) {
            if (digits == 3) {
                reversed += ',';
                digits = 0;
            }
            ++digits;
        } else {
            digits = 0;
        }
        reversed += c;
    }
    std::reverse(reversed.begin(), reversed.end());
    return pad_left(std::move(reversed), text.size() + 1);
}

std::string separated_amount(int32_t v, int length) {
    return pad_left(insert_thousands(format_amount(v, length, 2)), amount_width(length));
}

std::string format_value(const ScreenField& f, bool whole_dollars) {
    const uint8_t* p = f.value;
    const int len = f.length;
    switch (f.type()) {
        case FK_A: return read_text(p, len);
        case FK_B: return std::string(1, static_cast<char>(p[0]));
        case FK_Y: return p[0] == 'Y' ? "YES" : p[0] == 'N' ? "NO" : "  ";
        case FK_I: return format_int(read_int16(p), len);
        case FK_PERCENT:
        case FK_AT: return format_amount(read_int32(p), len, 2);
        case FK_DOLLAR: return separated_amount(read_int32(p), len);
        case FK_Z: {
            const int32_t v = read_int32(p);
            if (v != 0) return separated_amount(v, len);
            return pad_left(whole_dollars ? "0.  " : "0.00", amount_width(len));
        }
        case FK_X: return whole_dollars_value(read_int32(p), len);
        case FK_N: {
            // A count or share nobody entered leaves its place blank, as a
            // 16-bit count does.
            const int32_t v = read_int32(p);
            return v == 0 ? std::string(static_cast<size_t>(len), ' ') : whole_number(v, len);
        }
        default: return whole_number(read_int32(p), len);
    }
}

const ScreenField* print_field(Session& s, int field) {
    ScreenStore& store = s.screen.store;
    const int slot = store.current_slot;
    if (slot <= 0 || slot >= SCREEN_SLOTS || field < 0 || field > store.info[slot].highest_field ||
        field >= MAX_SCREEN_ITEMS)
        return nullptr;
    const ScreenField& f = store.current().fields[static_cast<size_t>(field)];
    return f.value ? &f : nullptr;
}

void format_field_value(Session& s, int field) {
    s.print.value.clear();
    if (print_flag(s.options, PrintFlag::Selection) == '4') return;
    if (const ScreenField* f = print_field(s, field))
        s.print.value = format_value(*f, s.options.whole_dollars());
}

std::string format_fraction2(int32_t v) {
    if (v == 0) return {};
    std::string t = format_amount(v, 6, 2);
    if (t.size() != 6) return t;
    // Three places right: "  5.50" -> "     5" and the digits become ".05".
    t = "   " + t.substr(0, 3);
    if (t[4] == ' ') t[4] = '0';
    t[2] = t[3];
    t[3] = '.';
    if (t.compare(0, 3, "   ") == 0) t = t.substr(3) + "   ";
    return t;
}

std::string format_fraction4(int32_t v) {
    if (v == 0) return {};
    std::string t = format_amount(v, 6, 2);
    if (t.size() != 6) return t;
    for (size_t i = 1; i < 6; ++i)
        if (t[i] == ' ') t[i] = '0';
    t[3] = t[2];
    t[2] = t[1];
    t[1] = '.';
    return t;
}

}  // namespace kestra
