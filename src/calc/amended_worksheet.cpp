// Amended return worksheet (type 3, resident return only): the return as
// first filed (column 1, even fields) beside the return as corrected
// (column 2, odd fields), and the amount due or overpaid by the correction.
#include <algorithm>
#include <initializer_list>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "calc/tax_constants.h"

namespace kestra {

namespace {

// Main-form amounts copied into column 1 (even field) and, one field
// further, column 2; the subtotal goes to column 1 only.
struct AmountCopy {
    int main_field;
    int column_1;
};
constexpr AmountCopy AMOUNT_COPIES[] = {
    {50, 44}, {51, 46}, {52, 48}, {53, 50},  {54, 52},  {55, 54},  {56, 56},  {57, 58}, {59, 62},
    {60, 64}, {61, 66}, {62, 68}, {63, 70},  {64, 72},  {67, 78},  {73, 82},  {76, 84}, {77, 86},
    {80, 92}, {81, 94}, {83, 98}, {85, 104}, {92, 106}, {93, 108}, {94, 110},
};
constexpr int MAIN_SUBTOTAL = 65;
constexpr int SUBTOTAL_1 = 74;

// Main-form counts 33, 36 and 39 to 44 into column 1 (even) and column 2.
struct CountCopy {
    int main_field;
    int column_1;
};
constexpr CountCopy COUNT_COPIES[] = {
    {33, 20}, {36, 24}, {39, 28}, {40, 30}, {41, 32}, {42, 34}, {43, 36}, {44, 38},
};

// Boxes of the exemption section into column 1.
struct BoxCopy {
    int main_field;
    int field;
};
constexpr BoxCopy BOX_COPIES[] = {{32, 19}, {34, 22}, {35, 23}, {37, 26}, {38, 27}};

// Identification texts while field 3 is checked.
constexpr int IDENTIFICATION_SOURCES[] = {0, 1, 2, 4, 8, 9, 10, 16, 17, 18, 19, 20};
constexpr int FIRST_IDENTIFICATION = 4;

constexpr int TAX_YEAR_FIELD = 0;
constexpr int COPY_COLUMN_1 = 1;
constexpr int COPY_COLUMN_2 = 2;
constexpr int COPY_IDENTIFICATION = 3;

int32_t sum(const Block& f, int offset, std::initializer_list<int> fields) {
    int64_t total = 0;
    for (int i : fields) {
        total += f.get(f3::amount(i + offset));
    }
    return clamp32(total);
}

// Totals of one column: offset 0 for column 1, 1 for column 2.
void total_column(Block& f, int c) {
    auto amt = [&](int i) { return f.get(f3::amount(i + c)); };
    auto set = [&](int i, int32_t v) { f.set(f3::amount(i + c), v); };
    auto cnt = [&](int i) { return int64_t{f.get(f3::count(i + c))}; };
    f.set(f3::count(36 + c), clamp16(cnt(28) + cnt(20) + cnt(34) + cnt(24)));
    f.set(f3::count(38 + c), clamp16(cnt(30) + cnt(32)));
    set(60, diff32(amt(56), amt(58)));
    set(74, sum(f, c, {72, 68, 70, 66}));
    set(76, sum(f, c, {46, 64, 60, 52, 44, 74, 62, 54, 50}));
    set(80, diff32(amt(76), amt(78)));
    set(88, sum(f, c, {86, 82, 84}));
    set(90, diff32(diff32(diff32(amt(80), amt(84)), amt(82)), amt(86)));
    set(96, diff32(amt(92), amt(94)));
    set(100, sum(f, c, {98, 96}));
    set(102, amt(100));
    set(114, sum(f, c, {106, 112, 108, 104, 110}));
    set(118, diff32(amt(114), amt(116)));
}

}  // namespace

void calc_amended(CalcRun& run) {
    Block f = run.resident(3);
    Block m = run.main();

    if (f.get(f3::count(TAX_YEAR_FIELD)) == 0) {
        f.set(f3::count(TAX_YEAR_FIELD), static_cast<int16_t>(TAX_YEAR));
    }
    if (f.get(f3::character(COPY_COLUMN_1)) == 'X' && run.main_figured) {
        f.set(f3::character(COPY_COLUMN_1), ' ');
        f.set(f3::character(17), m.get(f1::filing_status));
        for (const BoxCopy& b : BOX_COPIES) {
            f.set(f3::character(b.field), m.get(f1::character(b.main_field)));
        }
        for (const CountCopy& c : COUNT_COPIES) {
            f.set(f3::count(c.column_1), m.get(f1::count(c.main_field)));
        }
        for (const AmountCopy& a : AMOUNT_COPIES) {
            f.set(f3::amount(a.column_1), m.get(f1::amount(a.main_field)));
        }
        f.set(f3::amount(SUBTOTAL_1), m.get(f1::amount(MAIN_SUBTOTAL)));
        f.set(f3::amount(112), m.get(f1::balance_due));
        f.set(f3::amount(113), m.get(f1::balance_due));
        f.set(f3::amount(116), m.get(f1::overpayment));
        f.set(f3::amount(117), m.get(f1::overpayment));
        for (int i : {21, 25, 29, 31, 33, 35}) {
            f.set(f3::count(i), 0);
        }
    }
    const bool column_2_copied = f.get(f3::character(COPY_COLUMN_2)) == 'X' && run.main_figured;
    if (column_2_copied) {
        f.set(f3::character(COPY_COLUMN_2), ' ');
        f.set(f3::character(18), m.get(f1::filing_status));
        for (const CountCopy& c : COUNT_COPIES) {
            f.set(f3::count(c.column_1 + 1), m.get(f1::count(c.main_field)));
        }
        for (const AmountCopy& a : AMOUNT_COPIES) {
            f.set(f3::amount(a.column_1 + 1), m.get(f1::amount(a.main_field)));
        }
        f.set(f3::text(40), m.get(f1::residency_from));
        f.set(f3::text(41), m.get(f1::residency_to));
        f.set(f3::amount(123), m.get(f1::credit_forward));
    }

    f.set(f3::count(20), std::max<int16_t>(f.get(f3::count(20)), 1));
    total_column(f, 0);
    if (column_2_copied) {
        f.set(f3::count(21), std::max<int16_t>(f.get(f3::count(21)), 1));
    }
    total_column(f, 1);

    const int32_t tax = f.get(f3::amount(103));
    const int32_t paid = f.get(f3::amount(119));
    if (tax > paid) {
        f.set(f3::amount(120), diff32(tax, paid));
        for (int i : {121, 122, 123}) {
            f.set(f3::amount(i), 0);
        }
    } else if (tax == paid) {
        for (int i : {120, 121, 122, 123}) {
            f.set(f3::amount(i), 0);
        }
    } else {
        const int32_t over = diff32(paid, tax);
        f.set(f3::amount(121), over);
        f.set(f3::amount(120), 0);
        f.set(f3::amount(122), max0(diff32(over, f.get(f3::amount(123)))));
        f.set(f3::amount(123), std::min(f.get(f3::amount(123)), over));
    }

    if (f.get(f3::character(COPY_IDENTIFICATION)) == 'X') {
        for (int i = 0; i < static_cast<int>(std::size(IDENTIFICATION_SOURCES)); ++i) {
            f.set(f3::text(FIRST_IDENTIFICATION + i), m.get(f1::text(IDENTIFICATION_SOURCES[i])));
        }
    }

    f.set(f3::amount(144), f.get(f3::amount(91)));
    f.set(f3::amount(142), f.get(f3::amount(77)));
    f.set(f3::amount(143), ratio_of(f.get(f3::amount(141)), f.get(f3::amount(142))));
    f.set(f3::amount(145), apply_rate(f.get(f3::amount(144)), f.get(f3::amount(143)), run.whole_dollars()));
}

}  // namespace kestra
