// The TXF mapping table, one row per line: reference number, description,
// target form type, target field, sign. Amounts of one number and copy add
// up; every row's target must be an amount line of its form, which the
// build checks against the fixed layouts.
#include "import/txf_tables.h"

#include <array>

#include "forms/layouts.h"

namespace kestra {

namespace {

inline constexpr std::array<TxfMapping, 31> TXF_TABLE{{
    {460, "W-2: salary or wages, self", 1, 50, 1},
    {506, "W-2: salary or wages, spouse", 1, 50, 1},
    {464, "W-2: state tax withheld, self", 1, 85, -1},
    {510, "W-2: state tax withheld, spouse", 1, 85, -1},
    {287, "Schedule B: interest income", 1, 51, 1},
    {489, "Schedule B: interest income, non-taxable", 1, 52, 1},
    {286, "Schedule B: dividend income", 1, 53, 1},
    {488, "Schedule D: capital gain distributions", 1, 55, 1},
    {321, "Schedule D: short-term gain or loss, security", 1, 55, 1},
    {323, "Schedule D: long-term gain or loss, security", 1, 55, 1},
    {476, "1099-R: pension distribution", 1, 56, 1},
    {478, "1099-R: taxable IRA distribution", 1, 56, 1},
    {257, "Form 1040: other income, misc.", 1, 64, 1},
    {273, "Schedule A: medicine and drugs", 1, 74, -1},
    {274, "Schedule A: medical travel and lodging", 1, 74, -1},
    {484, "Schedule A: doctors, dentists, hospitals", 1, 74, -1},
    {460, "W-2: salary or wages, self", 2, 85, 1},
    {506, "W-2: salary or wages, spouse", 2, 85, 1},
    {464, "W-2: state tax withheld, self", 2, 69, -1},
    {510, "W-2: state tax withheld, spouse", 2, 69, -1},
    {287, "Schedule B: interest income", 2, 87, 1},
    {286, "Schedule B: dividend income", 2, 89, 1},
    {488, "Schedule D: capital gain distributions", 2, 93, 1},
    {321, "Schedule D: short-term gain or loss, security", 2, 93, 1},
    {323, "Schedule D: long-term gain or loss, security", 2, 93, 1},
    {476, "1099-R: pension distribution", 2, 99, 1},
    {478, "1099-R: taxable IRA distribution", 2, 99, 1},
    {257, "Form 1040: other income, misc.", 2, 109, 1},
    {273, "Schedule A: medicine and drugs", 2, 60, -1},
    {274, "Schedule A: medical travel and lodging", 2, 60, -1},
    {484, "Schedule A: doctors, dentists, hospitals", 2, 60, -1},
}};

template <size_t N>
constexpr bool is_amount_line(const std::array<LayoutField, N>& layout, int field) {
    if (field < 0 || static_cast<size_t>(field) >= N) return false;
    const LayoutField& f = layout[static_cast<size_t>(field)];
    return f.index == field && value_class(f.kind) == ValueClass::Hundredths;
}

// Every target is an amount line of its form, every sign is 1 or -1, and a
// number has at most one line on each form.
constexpr bool table_fits() {
    for (size_t i = 0; i < TXF_TABLE.size(); ++i) {
        const TxfMapping& m = TXF_TABLE[i];
        if (m.sign != 1 && m.sign != -1) return false;
        if (m.number <= 0 || m.description == nullptr || m.description[0] == '\0') return false;
        const bool fits = m.main_type == 1   ? is_amount_line(TYPE1_LAYOUT, m.field)
                          : m.main_type == 2 ? is_amount_line(TYPE2_LAYOUT, m.field)
                                             : false;
        if (!fits) return false;
        for (size_t j = 0; j < i; ++j)
            if (TXF_TABLE[j].number == m.number && TXF_TABLE[j].main_type == m.main_type) return false;
    }
    return true;
}

static_assert(table_fits(), "a TXF mapping row names no amount line of its form");

}  // namespace

std::span<const TxfMapping> txf_mapping_table() { return TXF_TABLE; }

const TxfMapping* txf_mapping(int number, int main_type) {
    for (const TxfMapping& m : TXF_TABLE)
        if (m.number == number && m.main_type == main_type) return &m;
    return nullptr;
}

}  // namespace kestra
