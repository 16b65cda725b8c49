// The fixed field layouts of form types 1, 2, 3, 5, 8, 9, 10 and 13 (each
// field index tied to its value's kind and byte offset in the type's data
// block) and typed references to the values the calculations name.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace kestra {

// How a kind letter holds its value.
enum class ValueClass : uint8_t { Text, Char, Count, Whole, Hundredths, Free };

// Kind of a layout row that no calculation names: the screen's own kind
// decides its storage, and it is placed in the layout's free area.
constexpr char FREE_KIND = '?';

constexpr ValueClass value_class(char kind) {
    switch (kind) {
        case 'A': return ValueClass::Text;
        case 'B':
        case 'Y': return ValueClass::Char;
        case 'I': return ValueClass::Count;
        case 'N': return ValueClass::Whole;
        case '$':
        case '%':
        case 'Z':
        case '@':
        case 'X': return ValueClass::Hundredths;
        default: return ValueClass::Free;
    }
}

// Bytes a value takes: a text its length and a NUL, a character 1, a count
// 2, every other kind 4.
constexpr int value_size(ValueClass c, int length) {
    switch (c) {
        case ValueClass::Text: return length + 1;
        case ValueClass::Char: return 1;
        case ValueClass::Count: return 2;
        default: return 4;
    }
}

struct LayoutField {
    uint8_t index;
    const char* name;  // the value's name in the calculations, "-" when it has none
    char kind;         // kind letter, or FREE_KIND
    uint8_t length;    // text length of kind A; other kinds leave the display width to the screen
    uint16_t offset;   // byte offset in the type's data block
};

struct FixedLayout {
    int type;
    std::span<const LayoutField> fields;
    // Start of the area where free rows and fields beyond the table are
    // packed; 0 when the layout has none (every field must be in the table).
    uint16_t free_start;
};

// The layout of a fixed type, or null for a packed type (4, 6, 7, 11, 12, 14).
const FixedLayout* fixed_layout(int type);

// Typed references to one value: its field index (NO_INDEX where only the
// byte offset is fixed) and its place in the data block.
constexpr uint8_t NO_INDEX = 255;
struct TextRef {
    uint8_t index;
    uint16_t offset;
    uint8_t length;
};
struct CharRef {
    uint8_t index;
    uint16_t offset;
};
struct CountRef {
    uint8_t index;
    uint16_t offset;
};
struct WholeRef {
    uint8_t index;
    uint16_t offset;
};
struct AmountRef {
    uint8_t index;
    uint16_t offset;
};

namespace layout_detail {
template <size_t N>
constexpr const LayoutField& row(const std::array<LayoutField, N>& table, int index, ValueClass c) {
    if (index < 0 || static_cast<size_t>(index) >= N || value_class(table[index].kind) != c)
        throw std::logic_error("field index does not hold a value of this kind");
    return table[index];
}
template <size_t N>
constexpr TextRef text(const std::array<LayoutField, N>& t, int i) {
    const LayoutField& f = row(t, i, ValueClass::Text);
    return {f.index, f.offset, f.length};
}
template <size_t N>
constexpr CharRef character(const std::array<LayoutField, N>& t, int i) {
    const LayoutField& f = row(t, i, ValueClass::Char);
    return {f.index, f.offset};
}
template <size_t N>
constexpr CountRef count(const std::array<LayoutField, N>& t, int i) {
    const LayoutField& f = row(t, i, ValueClass::Count);
    return {f.index, f.offset};
}
template <size_t N>
constexpr WholeRef whole(const std::array<LayoutField, N>& t, int i) {
    const LayoutField& f = row(t, i, ValueClass::Whole);
    return {f.index, f.offset};
}
template <size_t N>
constexpr AmountRef amount(const std::array<LayoutField, N>& t, int i) {
    const LayoutField& f = row(t, i, ValueClass::Hundredths);
    return {f.index, f.offset};
}
}  // namespace layout_detail

// Within each fNN namespace, text (i), character (i), count (i), whole (i)
// and amount (i) give the reference of field i of that type and refuse (at
// compile time where the index is a constant) a field of another kind.
#define KESTRA_LAYOUT_ACCESSORS(TABLE)                                                \
    constexpr TextRef text(int i) { return layout_detail::text(TABLE, i); }           \
    constexpr CharRef character(int i) { return layout_detail::character(TABLE, i); } \
    constexpr CountRef count(int i) { return layout_detail::count(TABLE, i); }        \
    constexpr WholeRef whole(int i) { return layout_detail::whole(TABLE, i); }        \
    constexpr AmountRef amount(int i) { return layout_detail::amount(TABLE, i); }

// Resident return. Fields 69 and 71 show the values of fields 43 and 44 again.
inline constexpr std::array<LayoutField, 142> TYPE1_LAYOUT{{
    {0, "-", 'A', 20, 0},
    {1, "-", 'A', 20, 21},
    {2, "tp_ssn", 'A', 11, 42},
    {3, "-", 'A', 20, 54},
    {4, "-", 'A', 12, 75},
    {5, "tp_birth_date", 'A', 8, 88},
    {6, "tp_fund_box", 'B', 0, 97},
    {7, "-", 'B', 0, 98},
    {8, "-", 'A', 20, 99},
    {9, "-", 'A', 20, 120},
    {10, "sp_ssn", 'A', 11, 141},
    {11, "-", 'A', 20, 153},
    {12, "-", 'A', 12, 174},
    {13, "sp_birth_date", 'A', 8, 187},
    {14, "sp_fund_box", 'B', 0, 196},
    {15, "-", 'B', 0, 197},
    {16, "street_address", 'A', 35, 198},
    {17, "-", 'A', 25, 234},
    {18, "-", 'A', 2, 260},
    {19, "-", 'A', 10, 263},
    {20, "county_code", 'A', 4, 274},
    {21, "-", 'B', 0, 279},
    {22, "filing_status", 'B', 0, 280},
    {23, "-", 'A', 15, 281},
    {24, "separate_spouse_ssn", 'A', 11, 297},
    {25, "-", 'A', 15, 309},
    {26, "-", 'A', 2, 325},
    {27, "tp_age_box", 'B', 0, 328},
    {28, "tp_blind_box", 'B', 0, 329},
    {29, "sp_age_box", 'B', 0, 330},
    {30, "sp_blind_box", 'B', 0, 331},
    {31, "tp_exemption_box", 'B', 0, 332},
    {32, "sp_exemption_box", 'B', 0, 333},
    {33, "regular_exemptions", 'I', 0, 334},
    {34, "tp_age_exemption_box", 'B', 0, 336},
    {35, "sp_age_exemption_box", 'B', 0, 337},
    {36, "age_exemptions", 'I', 0, 338},
    {37, "tp_blind_exemption_box", 'B', 0, 340},
    {38, "sp_blind_exemption_box", 'B', 0, 341},
    {39, "blind_exemptions", 'I', 0, 342},
    {40, "dependent_children", 'I', 0, 344},
    {41, "other_dependents", 'I', 0, 346},
    {42, "extra_exemptions", 'I', 0, 348},
    {43, "exemptions_1000", 'I', 0, 350},
    {44, "exemptions_1500", 'I', 0, 352},
    {45, "residency_from", 'A', 8, 354},
    {46, "residency_to", 'A', 8, 363},
    {47, "residency_months", 'I', 0, 372},
    {48, "-", 'B', 0, 374},
    {49, "-", 'B', 0, 375},
    {50, "wages", '$', 0, 376},
    {51, "-", '$', 0, 380},
    {52, "-", '$', 0, 384},
    {53, "-", '$', 0, 388},
    {54, "-", '$', 0, 392},
    {55, "schedule_b_gains", '$', 0, 396},
    {56, "pensions", '$', 0, 400},
    {57, "pension_exclusion", '$', 0, 404},
    {58, "taxable_pensions", '$', 0, 408},
    {59, "-", '$', 0, 412},
    {60, "-", '$', 0, 416},
    {61, "schedule_c_income", '$', 0, 420},
    {62, "-", '$', 0, 424},
    {63, "-", '$', 0, 428},
    {64, "-", '$', 0, 432},
    {65, "other_income_subtotal", '$', 0, 436},
    {66, "total_income", '$', 0, 440},
    {67, "other_retirement_exclusion", '$', 0, 444},
    {68, "gross_income", '$', 0, 448},
    {69, "exemptions_1000", 'I', 0, 350},
    {70, "exemption_amount_1000", '$', 0, 452},
    {71, "exemptions_1500", 'I', 0, 352},
    {72, "exemption_amount_1500", '$', 0, 456},
    {73, "total_exemptions", '$', 0, 460},
    {74, "medical_expenses", '$', 0, 464},
    {75, "medical_threshold", '$', 0, 468},
    {76, "medical_deduction", '$', 0, 472},
    {77, "other_deduction", '$', 0, 476},
    {78, "total_deductions", '$', 0, 480},
    {79, "taxable_income", '$', 0, 484},
    {80, "tax", '$', 0, 488},
    {81, "schedule_a_credit", '$', 0, 492},
    {82, "tax_after_credit", '$', 0, 496},
    {83, "added_tax", '$', 0, 500},
    {84, "total_tax", '$', 0, 504},
    {85, "withholding", '$', 0, 508},
    {86, "-", '$', 0, 512},
    {87, "-", '$', 0, 516},
    {88, "-", '$', 0, 520},
    {89, "-", '$', 0, 524},
    {90, "-", '$', 0, 528},
    {91, "-", '$', 0, 532},
    {92, "payments_subtotal", '$', 0, 536},
    {93, "excess_ui_credit", '$', 0, 540},
    {94, "excess_di_credit", '$', 0, 544},
    {95, "total_payments", '$', 0, 548},
    {96, "balance_due", '$', 0, 552},
    {97, "overpayment", '$', 0, 556},
    {98, "credit_forward", '$', 0, 560},
    {99, "contribution_1", '$', 0, 564},
    {100, "contribution_2", '$', 0, 568},
    {101, "contribution_3", '$', 0, 572},
    {102, "overpayment_applied", '$', 0, 576},
    {103, "refund", '$', 0, 580},
    {104, "-", 'I', 0, 584},
    {105, "balance_due_addition", '$', 0, 586},
    {106, "-", 'B', 0, 590},
    {107, "rebate_eligible", 'Y', 0, 591},
    {108, "rebate_gross_income", '$', 0, 592},
    {109, "rebate_other_income_box", 'B', 0, 596},
    {110, "rebate_other_income", '$', 0, 598},
    {111, "rebate_total_income", '$', 0, 602},
    {112, "-", 'A', 23, 606},
    {113, "-", 'A', 16, 630},
    {114, "-", 'B', 0, 647},
    {115, "-", 'B', 0, 648},
    {116, "-", 'B', 0, 649},
    {117, "-", 'A', 10, 650},
    {118, "-", 'A', 10, 661},
    {119, "-", 'A', 5, 672},
    {120, "rebate_question_1", 'Y', 0, 678},
    {121, "rebate_question_2", 'Y', 0, 679},
    {122, "rebate_question_3", 'Y', 0, 680},
    {123, "rebate_question_4", 'Y', 0, 681},
    {124, "-", 'B', 0, 682},
    {125, "homeowner_tax_share", '$', 0, 684},
    {126, "homeowner_taxes", '$', 0, 688},
    {127, "homeowner_days", 'I', 0, 692},
    {128, "tenant_rent_share", '$', 0, 694},
    {129, "tenant_rent", '$', 0, 698},
    {130, "tenant_days", 'I', 0, 702},
    {131, "preparer_block", 'B', 0, 704},
    {132, "preparer_code", 'B', 0, 705},
    {133, "-", 'A', 30, 706},
    {134, "-", 'A', 11, 737},
    {135, "-", 'A', 30, 749},
    {136, "-", 'A', 30, 780},
    {137, "-", 'A', 20, 811},
    {138, "-", 'A', 2, 832},
    {139, "-", 'A', 10, 835},
    {140, "-", 'A', 11, 846},
    {141, "-", 'A', 12, 858},
}};

// Nonresident return, in the same data block: fields 0-19, 21-48, 68, 69,
// 74-79, 81-84 and 126-136 hold the resident return's values, 55 and 57 show
// fields 43 and 44 again; its own values reuse the bytes of the resident-only
// lines (a return has one main type).
inline constexpr std::array<LayoutField, 137> TYPE2_LAYOUT{{
    {0, "-", 'A', 20, 0},
    {1, "-", 'A', 20, 21},
    {2, "tp_ssn", 'A', 11, 42},
    {3, "-", 'A', 20, 54},
    {4, "-", 'A', 12, 75},
    {5, "tp_birth_date", 'A', 8, 88},
    {6, "tp_fund_box", 'B', 0, 97},
    {7, "-", 'B', 0, 98},
    {8, "-", 'A', 20, 99},
    {9, "-", 'A', 20, 120},
    {10, "sp_ssn", 'A', 11, 141},
    {11, "-", 'A', 20, 153},
    {12, "-", 'A', 12, 174},
    {13, "sp_birth_date", 'A', 8, 187},
    {14, "sp_fund_box", 'B', 0, 196},
    {15, "-", 'B', 0, 197},
    {16, "street_address", 'A', 35, 198},
    {17, "-", 'A', 25, 234},
    {18, "-", 'A', 2, 260},
    {19, "-", 'A', 10, 263},
    {20, "-", 'A', 16, 375},
    {21, "-", 'B', 0, 279},
    {22, "filing_status", 'B', 0, 280},
    {23, "-", 'A', 15, 281},
    {24, "separate_spouse_ssn", 'A', 11, 297},
    {25, "-", 'A', 15, 309},
    {26, "-", 'A', 2, 325},
    {27, "tp_age_box", 'B', 0, 328},
    {28, "tp_blind_box", 'B', 0, 329},
    {29, "sp_age_box", 'B', 0, 330},
    {30, "sp_blind_box", 'B', 0, 331},
    {31, "tp_exemption_box", 'B', 0, 332},
    {32, "sp_exemption_box", 'B', 0, 333},
    {33, "regular_exemptions", 'I', 0, 334},
    {34, "tp_age_exemption_box", 'B', 0, 336},
    {35, "sp_age_exemption_box", 'B', 0, 337},
    {36, "age_exemptions", 'I', 0, 338},
    {37, "tp_blind_exemption_box", 'B', 0, 340},
    {38, "sp_blind_exemption_box", 'B', 0, 341},
    {39, "blind_exemptions", 'I', 0, 342},
    {40, "dependent_children", 'I', 0, 344},
    {41, "other_dependents", 'I', 0, 346},
    {42, "extra_exemptions", 'I', 0, 348},
    {43, "exemptions_1000", 'I', 0, 350},
    {44, "exemptions_1500", 'I', 0, 352},
    {45, "residency_from", 'A', 8, 354},
    {46, "residency_to", 'A', 8, 363},
    {47, "residency_months", 'I', 0, 372},
    {48, "-", 'B', 0, 374},
    {49, "nr_income_a", '$', 0, 274},
    {50, "nr_income_b", '$', 0, 392},
    {51, "nr_retirement_excl_a", '$', 0, 396},
    {52, "nr_retirement_excl_b", '$', 0, 400},
    {53, "nr_gross_a", '$', 0, 404},
    {54, "nr_gross_b", '$', 0, 408},
    {55, "exemptions_1000", 'I', 0, 350},
    {56, "exemption_amount_1000", '$', 0, 412},
    {57, "exemptions_1500", 'I', 0, 352},
    {58, "exemption_amount_1500", '$', 0, 416},
    {59, "total_exemptions", '$', 0, 420},
    {60, "medical_expenses", '$', 0, 424},
    {61, "medical_threshold", '$', 0, 428},
    {62, "medical_deduction", '$', 0, 432},
    {63, "other_deduction", '$', 0, 436},
    {64, "total_deductions", '$', 0, 440},
    {65, "taxable_income", '$', 0, 444},
    {66, "nr_full_tax", '$', 0, 448},
    {67, "nr_percentage", '%', 0, 452},
    {68, "total_tax", '$', 0, 504},
    {69, "withholding", '$', 0, 508},
    {70, "-", '$', 0, 456},
    {71, "excess_ui_credit", '$', 0, 460},
    {72, "excess_di_credit", '$', 0, 464},
    {73, "total_payments", '$', 0, 468},
    {74, "balance_due", '$', 0, 552},
    {75, "overpayment", '$', 0, 556},
    {76, "credit_forward", '$', 0, 560},
    {77, "contribution_1", '$', 0, 564},
    {78, "contribution_2", '$', 0, 568},
    {79, "contribution_3", '$', 0, 572},
    {80, "overpayment_applied", '$', 0, 472},
    {81, "refund", '$', 0, 580},
    {82, "-", 'I', 0, 584},
    {83, "balance_due_addition", '$', 0, 586},
    {84, "-", 'B', 0, 590},
    {85, "-", '$', 0, 476},
    {86, "-", '$', 0, 480},
    {87, "-", '$', 0, 484},
    {88, "-", '$', 0, 488},
    {89, "-", '$', 0, 492},
    {90, "-", '$', 0, 496},
    {91, "-", '$', 0, 500},
    {92, "-", '$', 0, 512},
    {93, "-", '$', 0, 516},
    {94, "-", '$', 0, 520},
    {95, "-", '$', 0, 524},
    {96, "-", '$', 0, 528},
    {97, "-", '$', 0, 532},
    {98, "-", '$', 0, 536},
    {99, "pensions", '$', 0, 540},
    {100, "pension_exclusion", '$', 0, 544},
    {101, "taxable_pensions", '$', 0, 548},
    {102, "-", '$', 0, 576},
    {103, "-", '$', 0, 592},
    {104, "-", '$', 0, 596},
    {105, "-", '$', 0, 600},
    {106, "-", '$', 0, 604},
    {107, "-", '$', 0, 608},
    {108, "nr_statement_note", 'A', 25, 612},
    {109, "-", '$', 0, 638},
    {110, "-", '$', 0, 642},
    {111, "nr_total_a", '$', 0, 646},
    {112, "nr_total_b", '$', 0, 650},
    {113, "nr_sched_b_sum", '$', 0, 654},
    {114, "nr_sched_b_item_1", '$', 0, 658},
    {115, "nr_sched_b_item_2", '$', 0, 662},
    {116, "nr_sched_b_net", '$', 0, 666},
    {117, "nr_sched_c_total", '$', 0, 670},
    {118, "nr_sched_c_copy", '$', 0, 674},
    {119, "nr_wages_to_allocate", '$', 0, 678},
    {120, "nr_days_total", 'I', 0, 682},
    {121, "nr_days_off", 'I', 0, 684},
    {122, "nr_days_worked", 'I', 0, 686},
    {123, "nr_days_outside", 'I', 0, 688},
    {124, "nr_days_inside", 'I', 0, 690},
    {125, "nr_wages_allocated", '$', 0, 692},
    {126, "preparer_block", 'B', 0, 704},
    {127, "preparer_code", 'B', 0, 705},
    {128, "-", 'A', 30, 706},
    {129, "-", 'A', 11, 737},
    {130, "-", 'A', 30, 749},
    {131, "-", 'A', 30, 780},
    {132, "-", 'A', 20, 811},
    {133, "-", 'A', 2, 832},
    {134, "-", 'A', 10, 835},
    {135, "-", 'A', 11, 846},
    {136, "-", 'A', 12, 858},
}};

// Amended return worksheet: column 1 at the even and column 2 at the odd
// indexes from 20 on. Fields 16, 42, 43 and 124-140 are the screen's own.
inline constexpr std::array<LayoutField, 146> TYPE3_LAYOUT{{
    {0, "-", 'I', 0, 0},         {1, "-", 'B', 0, 2},         {2, "-", 'B', 0, 3},
    {3, "-", 'B', 0, 4},         {4, "-", 'A', 20, 5},        {5, "-", 'A', 20, 26},
    {6, "-", 'A', 11, 47},       {7, "-", 'A', 12, 59},       {8, "-", 'A', 20, 72},
    {9, "-", 'A', 20, 93},       {10, "-", 'A', 11, 114},     {11, "-", 'A', 35, 126},
    {12, "-", 'A', 25, 162},     {13, "-", 'A', 2, 188},      {14, "-", 'A', 10, 191},
    {15, "-", 'A', 4, 202},      {16, "-", FREE_KIND, 0, 0},  {17, "-", 'B', 0, 207},
    {18, "-", 'B', 0, 208},      {19, "-", 'B', 0, 209},      {20, "-", 'I', 0, 210},
    {21, "-", 'I', 0, 212},      {22, "-", 'B', 0, 214},      {23, "-", 'B', 0, 215},
    {24, "-", 'I', 0, 216},      {25, "-", 'I', 0, 218},      {26, "-", 'B', 0, 220},
    {27, "-", 'B', 0, 221},      {28, "-", 'I', 0, 222},      {29, "-", 'I', 0, 224},
    {30, "-", 'I', 0, 226},      {31, "-", 'I', 0, 228},      {32, "-", 'I', 0, 230},
    {33, "-", 'I', 0, 232},      {34, "-", 'I', 0, 234},      {35, "-", 'I', 0, 236},
    {36, "-", 'I', 0, 238},      {37, "-", 'I', 0, 240},      {38, "-", 'I', 0, 242},
    {39, "-", 'I', 0, 244},      {40, "-", 'A', 8, 246},      {41, "-", 'A', 8, 255},
    {42, "-", FREE_KIND, 0, 0},  {43, "-", FREE_KIND, 0, 0},  {44, "-", '$', 0, 264},
    {45, "-", '$', 0, 268},      {46, "-", '$', 0, 272},      {47, "-", '$', 0, 276},
    {48, "-", '$', 0, 280},      {49, "-", '$', 0, 284},      {50, "-", '$', 0, 288},
    {51, "-", '$', 0, 292},      {52, "-", '$', 0, 296},      {53, "-", '$', 0, 300},
    {54, "-", '$', 0, 304},      {55, "-", '$', 0, 308},      {56, "-", '$', 0, 312},
    {57, "-", '$', 0, 316},      {58, "-", '$', 0, 320},      {59, "-", '$', 0, 324},
    {60, "-", '$', 0, 328},      {61, "-", '$', 0, 332},      {62, "-", '$', 0, 336},
    {63, "-", '$', 0, 340},      {64, "-", '$', 0, 344},      {65, "-", '$', 0, 348},
    {66, "-", '$', 0, 352},      {67, "-", '$', 0, 356},      {68, "-", '$', 0, 360},
    {69, "-", '$', 0, 364},      {70, "-", '$', 0, 368},      {71, "-", '$', 0, 372},
    {72, "-", '$', 0, 376},      {73, "-", '$', 0, 380},      {74, "-", '$', 0, 384},
    {75, "-", '$', 0, 388},      {76, "-", '$', 0, 392},      {77, "-", '$', 0, 396},
    {78, "-", '$', 0, 400},      {79, "-", '$', 0, 404},      {80, "-", '$', 0, 408},
    {81, "-", '$', 0, 412},      {82, "-", '$', 0, 416},      {83, "-", '$', 0, 420},
    {84, "-", '$', 0, 424},      {85, "-", '$', 0, 428},      {86, "-", '$', 0, 432},
    {87, "-", '$', 0, 436},      {88, "-", '$', 0, 440},      {89, "-", '$', 0, 444},
    {90, "-", '$', 0, 448},      {91, "-", '$', 0, 452},      {92, "-", '$', 0, 456},
    {93, "-", '$', 0, 460},      {94, "-", '$', 0, 464},      {95, "-", '$', 0, 468},
    {96, "-", '$', 0, 472},      {97, "-", '$', 0, 476},      {98, "-", '$', 0, 480},
    {99, "-", '$', 0, 484},      {100, "-", '$', 0, 488},     {101, "-", '$', 0, 492},
    {102, "-", '$', 0, 496},     {103, "-", '$', 0, 500},     {104, "-", '$', 0, 504},
    {105, "-", '$', 0, 508},     {106, "-", '$', 0, 512},     {107, "-", '$', 0, 516},
    {108, "-", '$', 0, 520},     {109, "-", '$', 0, 524},     {110, "-", '$', 0, 528},
    {111, "-", '$', 0, 532},     {112, "-", '$', 0, 536},     {113, "-", '$', 0, 540},
    {114, "-", '$', 0, 544},     {115, "-", '$', 0, 548},     {116, "-", '$', 0, 552},
    {117, "-", '$', 0, 556},     {118, "-", '$', 0, 560},     {119, "-", '$', 0, 564},
    {120, "-", '$', 0, 568},     {121, "-", '$', 0, 572},     {122, "-", '$', 0, 576},
    {123, "-", '$', 0, 580},     {124, "-", FREE_KIND, 0, 0}, {125, "-", FREE_KIND, 0, 0},
    {126, "-", FREE_KIND, 0, 0}, {127, "-", FREE_KIND, 0, 0}, {128, "-", FREE_KIND, 0, 0},
    {129, "-", FREE_KIND, 0, 0}, {130, "-", FREE_KIND, 0, 0}, {131, "-", FREE_KIND, 0, 0},
    {132, "-", FREE_KIND, 0, 0}, {133, "-", FREE_KIND, 0, 0}, {134, "-", FREE_KIND, 0, 0},
    {135, "-", FREE_KIND, 0, 0}, {136, "-", FREE_KIND, 0, 0}, {137, "-", FREE_KIND, 0, 0},
    {138, "-", FREE_KIND, 0, 0}, {139, "-", FREE_KIND, 0, 0}, {140, "-", FREE_KIND, 0, 0},
    {141, "-", '$', 0, 584},     {142, "-", '$', 0, 588},     {143, "-", '%', 0, 592},
    {144, "-", '$', 0, 596},     {145, "-", '$', 0, 600},
}};

// Contributions worksheet: person code, five employer rows of seven fields,
// further contributions, totals and excess amounts.
inline constexpr std::array<LayoutField, 42> TYPE5_LAYOUT{{
    {0, "-", 'B', 0, 0},     {1, "-", 'A', 35, 1},    {2, "-", 'A', 11, 37},   {3, "-", 'A', 11, 49},
    {4, "-", 'A', 11, 61},   {5, "-", '$', 0, 74},    {6, "-", '$', 0, 78},    {7, "-", '$', 0, 82},
    {8, "-", 'A', 35, 86},   {9, "-", 'A', 11, 122},  {10, "-", 'A', 11, 134}, {11, "-", 'A', 11, 146},
    {12, "-", '$', 0, 158},  {13, "-", '$', 0, 162},  {14, "-", '$', 0, 166},  {15, "-", 'A', 35, 170},
    {16, "-", 'A', 11, 206}, {17, "-", 'A', 11, 218}, {18, "-", 'A', 11, 230}, {19, "-", '$', 0, 242},
    {20, "-", '$', 0, 246},  {21, "-", '$', 0, 250},  {22, "-", 'A', 35, 254}, {23, "-", 'A', 11, 290},
    {24, "-", 'A', 11, 302}, {25, "-", 'A', 11, 314}, {26, "-", '$', 0, 326},  {27, "-", '$', 0, 330},
    {28, "-", '$', 0, 334},  {29, "-", 'A', 35, 338}, {30, "-", 'A', 11, 374}, {31, "-", 'A', 11, 386},
    {32, "-", 'A', 11, 398}, {33, "-", '$', 0, 410},  {34, "-", '$', 0, 414},  {35, "-", '$', 0, 418},
    {36, "-", '$', 0, 422},  {37, "-", '$', 0, 426},  {38, "-", '$', 0, 430},  {39, "-", '$', 0, 434},
    {40, "-", '$', 0, 438},  {41, "-", '$', 0, 442},
}};

// Property disposition schedule: ten rows of six fields, two further gain
// items and the net gain.
inline constexpr std::array<LayoutField, 63> TYPE8_LAYOUT{{
    {0, "-", 'A', 25, 0},    {1, "-", 'A', 8, 26},   {2, "-", 'A', 8, 35},    {3, "-", '$', 0, 44},
    {4, "-", '$', 0, 48},    {5, "-", '$', 0, 52},   {6, "-", 'A', 25, 56},   {7, "-", 'A', 8, 82},
    {8, "-", 'A', 8, 91},    {9, "-", '$', 0, 100},  {10, "-", '$', 0, 104},  {11, "-", '$', 0, 108},
    {12, "-", 'A', 25, 112}, {13, "-", 'A', 8, 138}, {14, "-", 'A', 8, 147},  {15, "-", '$', 0, 156},
    {16, "-", '$', 0, 160},  {17, "-", '$', 0, 164}, {18, "-", 'A', 25, 168}, {19, "-", 'A', 8, 194},
    {20, "-", 'A', 8, 203},  {21, "-", '$', 0, 212}, {22, "-", '$', 0, 216},  {23, "-", '$', 0, 220},
    {24, "-", 'A', 25, 224}, {25, "-", 'A', 8, 250}, {26, "-", 'A', 8, 259},  {27, "-", '$', 0, 268},
    {28, "-", '$', 0, 272},  {29, "-", '$', 0, 276}, {30, "-", 'A', 25, 280}, {31, "-", 'A', 8, 306},
    {32, "-", 'A', 8, 315},  {33, "-", '$', 0, 324}, {34, "-", '$', 0, 328},  {35, "-", '$', 0, 332},
    {36, "-", 'A', 25, 336}, {37, "-", 'A', 8, 362}, {38, "-", 'A', 8, 371},  {39, "-", '$', 0, 380},
    {40, "-", '$', 0, 384},  {41, "-", '$', 0, 388}, {42, "-", 'A', 25, 392}, {43, "-", 'A', 8, 418},
    {44, "-", 'A', 8, 427},  {45, "-", '$', 0, 436}, {46, "-", '$', 0, 440},  {47, "-", '$', 0, 444},
    {48, "-", 'A', 25, 448}, {49, "-", 'A', 8, 474}, {50, "-", 'A', 8, 483},  {51, "-", '$', 0, 492},
    {52, "-", '$', 0, 496},  {53, "-", '$', 0, 500}, {54, "-", 'A', 25, 504}, {55, "-", 'A', 8, 530},
    {56, "-", 'A', 8, 539},  {57, "-", '$', 0, 548}, {58, "-", '$', 0, 552},  {59, "-", '$', 0, 556},
    {60, "-", '$', 0, 560},  {61, "-", '$', 0, 564}, {62, "-", '$', 0, 568},
}};

// Four-column income schedule: ten rows of a description and four amounts,
// the column totals and the net total.
inline constexpr std::array<LayoutField, 55> TYPE9_LAYOUT{{
    {0, "-", 'A', 25, 0},    {1, "-", '$', 0, 26},    {2, "-", '$', 0, 30},    {3, "-", '$', 0, 34},
    {4, "-", '$', 0, 38},    {5, "-", 'A', 25, 42},   {6, "-", '$', 0, 68},    {7, "-", '$', 0, 72},
    {8, "-", '$', 0, 76},    {9, "-", '$', 0, 80},    {10, "-", 'A', 25, 84},  {11, "-", '$', 0, 110},
    {12, "-", '$', 0, 114},  {13, "-", '$', 0, 118},  {14, "-", '$', 0, 122},  {15, "-", 'A', 25, 126},
    {16, "-", '$', 0, 152},  {17, "-", '$', 0, 156},  {18, "-", '$', 0, 160},  {19, "-", '$', 0, 164},
    {20, "-", 'A', 25, 168}, {21, "-", '$', 0, 194},  {22, "-", '$', 0, 198},  {23, "-", '$', 0, 202},
    {24, "-", '$', 0, 206},  {25, "-", 'A', 25, 210}, {26, "-", '$', 0, 236},  {27, "-", '$', 0, 240},
    {28, "-", '$', 0, 244},  {29, "-", '$', 0, 248},  {30, "-", 'A', 25, 252}, {31, "-", '$', 0, 278},
    {32, "-", '$', 0, 282},  {33, "-", '$', 0, 286},  {34, "-", '$', 0, 290},  {35, "-", 'A', 25, 294},
    {36, "-", '$', 0, 320},  {37, "-", '$', 0, 324},  {38, "-", '$', 0, 328},  {39, "-", '$', 0, 332},
    {40, "-", 'A', 25, 336}, {41, "-", '$', 0, 362},  {42, "-", '$', 0, 366},  {43, "-", '$', 0, 370},
    {44, "-", '$', 0, 374},  {45, "-", 'A', 25, 378}, {46, "-", '$', 0, 404},  {47, "-", '$', 0, 408},
    {48, "-", '$', 0, 412},  {49, "-", '$', 0, 416},  {50, "-", '$', 0, 420},  {51, "-", '$', 0, 424},
    {52, "-", '$', 0, 428},  {53, "-", '$', 0, 432},  {54, "-", '$', 0, 436},
}};

// Homestead rebate worksheet: three homeowner rows, their totals, three
// tenant rows and their totals; the other fields are the screen's own.
inline constexpr std::array<LayoutField, 53> TYPE10_LAYOUT{{
    {0, "-", FREE_KIND, 0, 0},  {1, "-", 'I', 0, 0},        {2, "-", 'N', 0, 2},
    {3, "-", 'N', 0, 6},        {4, "-", '$', 0, 10},       {5, "-", '$', 0, 14},
    {6, "-", FREE_KIND, 0, 0},  {7, "-", FREE_KIND, 0, 0},  {8, "-", FREE_KIND, 0, 0},
    {9, "-", FREE_KIND, 0, 0},  {10, "-", 'I', 0, 18},      {11, "-", 'N', 0, 20},
    {12, "-", 'N', 0, 24},      {13, "-", '$', 0, 28},      {14, "-", '$', 0, 32},
    {15, "-", FREE_KIND, 0, 0}, {16, "-", FREE_KIND, 0, 0}, {17, "-", FREE_KIND, 0, 0},
    {18, "-", 'I', 0, 36},      {19, "-", 'N', 0, 38},      {20, "-", 'N', 0, 42},
    {21, "-", '$', 0, 46},      {22, "-", '$', 0, 50},      {23, "-", FREE_KIND, 0, 0},
    {24, "-", FREE_KIND, 0, 0}, {25, "-", 'I', 0, 54},      {26, "-", '$', 0, 56},
    {27, "-", '$', 0, 60},      {28, "-", FREE_KIND, 0, 0}, {29, "-", FREE_KIND, 0, 0},
    {30, "-", FREE_KIND, 0, 0}, {31, "-", FREE_KIND, 0, 0}, {32, "-", FREE_KIND, 0, 0},
    {33, "-", FREE_KIND, 0, 0}, {34, "-", FREE_KIND, 0, 0}, {35, "-", 'I', 0, 64},
    {36, "-", 'I', 0, 66},      {37, "-", '$', 0, 68},      {38, "-", '$', 0, 72},
    {39, "-", FREE_KIND, 0, 0}, {40, "-", FREE_KIND, 0, 0}, {41, "-", 'I', 0, 76},
    {42, "-", 'I', 0, 78},      {43, "-", '$', 0, 80},      {44, "-", '$', 0, 84},
    {45, "-", FREE_KIND, 0, 0}, {46, "-", 'I', 0, 88},      {47, "-", 'I', 0, 90},
    {48, "-", '$', 0, 92},      {49, "-", '$', 0, 96},      {50, "-", 'I', 0, 100},
    {51, "-", '$', 0, 102},     {52, "-", '$', 0, 106},
}};

// Statement form: heading, total and statement text (shown again at the top
// of pages 2 and 3 by fields 33-35 and 66-68), then 45 lines of a
// description and an amount.
inline constexpr std::array<LayoutField, 99> TYPE13_LAYOUT{{
    {0, "-", 'A', 40, 0},     {1, "-", '$', 0, 42},     {2, "-", 'A', 40, 46},    {3, "-", 'A', 30, 87},
    {4, "-", '$', 0, 118},    {5, "-", 'A', 30, 122},   {6, "-", '$', 0, 153},    {7, "-", 'A', 30, 157},
    {8, "-", '$', 0, 188},    {9, "-", 'A', 30, 192},   {10, "-", '$', 0, 223},   {11, "-", 'A', 30, 227},
    {12, "-", '$', 0, 258},   {13, "-", 'A', 30, 262},  {14, "-", '$', 0, 293},   {15, "-", 'A', 30, 297},
    {16, "-", '$', 0, 328},   {17, "-", 'A', 30, 332},  {18, "-", '$', 0, 363},   {19, "-", 'A', 30, 367},
    {20, "-", '$', 0, 398},   {21, "-", 'A', 30, 402},  {22, "-", '$', 0, 433},   {23, "-", 'A', 30, 437},
    {24, "-", '$', 0, 468},   {25, "-", 'A', 30, 472},  {26, "-", '$', 0, 503},   {27, "-", 'A', 30, 507},
    {28, "-", '$', 0, 538},   {29, "-", 'A', 30, 542},  {30, "-", '$', 0, 573},   {31, "-", 'A', 30, 577},
    {32, "-", '$', 0, 608},   {33, "-", 'A', 40, 0},    {34, "-", '$', 0, 42},    {35, "-", 'A', 40, 46},
    {36, "-", 'A', 30, 612},  {37, "-", '$', 0, 643},   {38, "-", 'A', 30, 647},  {39, "-", '$', 0, 678},
    {40, "-", 'A', 30, 682},  {41, "-", '$', 0, 713},   {42, "-", 'A', 30, 717},  {43, "-", '$', 0, 748},
    {44, "-", 'A', 30, 752},  {45, "-", '$', 0, 783},   {46, "-", 'A', 30, 787},  {47, "-", '$', 0, 818},
    {48, "-", 'A', 30, 822},  {49, "-", '$', 0, 853},   {50, "-", 'A', 30, 857},  {51, "-", '$', 0, 888},
    {52, "-", 'A', 30, 892},  {53, "-", '$', 0, 923},   {54, "-", 'A', 30, 927},  {55, "-", '$', 0, 958},
    {56, "-", 'A', 30, 962},  {57, "-", '$', 0, 993},   {58, "-", 'A', 30, 997},  {59, "-", '$', 0, 1028},
    {60, "-", 'A', 30, 1032}, {61, "-", '$', 0, 1063},  {62, "-", 'A', 30, 1067}, {63, "-", '$', 0, 1098},
    {64, "-", 'A', 30, 1102}, {65, "-", '$', 0, 1133},  {66, "-", 'A', 40, 0},    {67, "-", '$', 0, 42},
    {68, "-", 'A', 40, 46},   {69, "-", 'A', 30, 1137}, {70, "-", '$', 0, 1168},  {71, "-", 'A', 30, 1172},
    {72, "-", '$', 0, 1203},  {73, "-", 'A', 30, 1207}, {74, "-", '$', 0, 1238},  {75, "-", 'A', 30, 1242},
    {76, "-", '$', 0, 1273},  {77, "-", 'A', 30, 1277}, {78, "-", '$', 0, 1308},  {79, "-", 'A', 30, 1312},
    {80, "-", '$', 0, 1343},  {81, "-", 'A', 30, 1347}, {82, "-", '$', 0, 1378},  {83, "-", 'A', 30, 1382},
    {84, "-", '$', 0, 1413},  {85, "-", 'A', 30, 1417}, {86, "-", '$', 0, 1448},  {87, "-", 'A', 30, 1452},
    {88, "-", '$', 0, 1483},  {89, "-", 'A', 30, 1487}, {90, "-", '$', 0, 1518},  {91, "-", 'A', 30, 1522},
    {92, "-", '$', 0, 1553},  {93, "-", 'A', 30, 1557}, {94, "-", '$', 0, 1588},  {95, "-", 'A', 30, 1592},
    {96, "-", '$', 0, 1623},  {97, "-", 'A', 30, 1627}, {98, "-", '$', 0, 1658},
}};

namespace f1 {
KESTRA_LAYOUT_ACCESSORS(TYPE1_LAYOUT)
inline constexpr TextRef tp_ssn = text(2);
inline constexpr TextRef tp_birth_date = text(5);
inline constexpr CharRef tp_fund_box = character(6);
inline constexpr TextRef sp_ssn = text(10);
inline constexpr TextRef sp_birth_date = text(13);
inline constexpr CharRef sp_fund_box = character(14);
inline constexpr TextRef street_address = text(16);
inline constexpr TextRef county_code = text(20);
inline constexpr CharRef filing_status = character(22);
inline constexpr TextRef separate_spouse_ssn = text(24);
inline constexpr CharRef tp_age_box = character(27);
inline constexpr CharRef tp_blind_box = character(28);
inline constexpr CharRef sp_age_box = character(29);
inline constexpr CharRef sp_blind_box = character(30);
inline constexpr CharRef tp_exemption_box = character(31);
inline constexpr CharRef sp_exemption_box = character(32);
inline constexpr CountRef regular_exemptions = count(33);
inline constexpr CharRef tp_age_exemption_box = character(34);
inline constexpr CharRef sp_age_exemption_box = character(35);
inline constexpr CountRef age_exemptions = count(36);
inline constexpr CharRef tp_blind_exemption_box = character(37);
inline constexpr CharRef sp_blind_exemption_box = character(38);
inline constexpr CountRef blind_exemptions = count(39);
inline constexpr CountRef dependent_children = count(40);
inline constexpr CountRef other_dependents = count(41);
inline constexpr CountRef extra_exemptions = count(42);
inline constexpr CountRef exemptions_1000 = count(43);
inline constexpr CountRef exemptions_1500 = count(44);
inline constexpr TextRef residency_from = text(45);
inline constexpr TextRef residency_to = text(46);
inline constexpr CountRef residency_months = count(47);
inline constexpr AmountRef wages = amount(50);
inline constexpr AmountRef schedule_b_gains = amount(55);
inline constexpr AmountRef pensions = amount(56);
inline constexpr AmountRef pension_exclusion = amount(57);
inline constexpr AmountRef taxable_pensions = amount(58);
inline constexpr AmountRef schedule_c_income = amount(61);
inline constexpr AmountRef other_income_subtotal = amount(65);
inline constexpr AmountRef total_income = amount(66);
inline constexpr AmountRef other_retirement_exclusion = amount(67);
inline constexpr AmountRef gross_income = amount(68);
inline constexpr AmountRef exemption_amount_1000 = amount(70);
inline constexpr AmountRef exemption_amount_1500 = amount(72);
inline constexpr AmountRef total_exemptions = amount(73);
inline constexpr AmountRef medical_expenses = amount(74);
inline constexpr AmountRef medical_threshold = amount(75);
inline constexpr AmountRef medical_deduction = amount(76);
inline constexpr AmountRef other_deduction = amount(77);
inline constexpr AmountRef total_deductions = amount(78);
inline constexpr AmountRef taxable_income = amount(79);
inline constexpr AmountRef tax = amount(80);
inline constexpr AmountRef schedule_a_credit = amount(81);
inline constexpr AmountRef tax_after_credit = amount(82);
inline constexpr AmountRef added_tax = amount(83);
inline constexpr AmountRef total_tax = amount(84);
inline constexpr AmountRef withholding = amount(85);
inline constexpr AmountRef payments_subtotal = amount(92);
inline constexpr AmountRef excess_ui_credit = amount(93);
inline constexpr AmountRef excess_di_credit = amount(94);
inline constexpr AmountRef total_payments = amount(95);
inline constexpr AmountRef balance_due = amount(96);
inline constexpr AmountRef overpayment = amount(97);
inline constexpr AmountRef credit_forward = amount(98);
inline constexpr AmountRef contribution_1 = amount(99);
inline constexpr AmountRef contribution_2 = amount(100);
inline constexpr AmountRef contribution_3 = amount(101);
inline constexpr AmountRef overpayment_applied = amount(102);
inline constexpr AmountRef refund = amount(103);
inline constexpr AmountRef balance_due_addition = amount(105);
inline constexpr CharRef rebate_eligible = character(107);
inline constexpr AmountRef rebate_gross_income = amount(108);
inline constexpr CharRef rebate_other_income_box = character(109);
inline constexpr AmountRef rebate_other_income = amount(110);
inline constexpr AmountRef rebate_total_income = amount(111);
inline constexpr CharRef rebate_question_1 = character(120);
inline constexpr CharRef rebate_question_2 = character(121);
inline constexpr CharRef rebate_question_3 = character(122);
inline constexpr CharRef rebate_question_4 = character(123);
inline constexpr AmountRef homeowner_tax_share = amount(125);
inline constexpr AmountRef homeowner_taxes = amount(126);
inline constexpr CountRef homeowner_days = count(127);
inline constexpr AmountRef tenant_rent_share = amount(128);
inline constexpr AmountRef tenant_rent = amount(129);
inline constexpr CountRef tenant_days = count(130);
inline constexpr CharRef preparer_block = character(131);
inline constexpr CharRef preparer_code = character(132);
}  // namespace f1

namespace f2 {
KESTRA_LAYOUT_ACCESSORS(TYPE2_LAYOUT)
inline constexpr TextRef tp_ssn = text(2);
inline constexpr TextRef tp_birth_date = text(5);
inline constexpr CharRef tp_fund_box = character(6);
inline constexpr TextRef sp_ssn = text(10);
inline constexpr TextRef sp_birth_date = text(13);
inline constexpr CharRef sp_fund_box = character(14);
inline constexpr TextRef street_address = text(16);
inline constexpr CharRef filing_status = character(22);
inline constexpr TextRef separate_spouse_ssn = text(24);
inline constexpr CharRef tp_age_box = character(27);
inline constexpr CharRef tp_blind_box = character(28);
inline constexpr CharRef sp_age_box = character(29);
inline constexpr CharRef sp_blind_box = character(30);
inline constexpr CharRef tp_exemption_box = character(31);
inline constexpr CharRef sp_exemption_box = character(32);
inline constexpr CountRef regular_exemptions = count(33);
inline constexpr CharRef tp_age_exemption_box = character(34);
inline constexpr CharRef sp_age_exemption_box = character(35);
inline constexpr CountRef age_exemptions = count(36);
inline constexpr CharRef tp_blind_exemption_box = character(37);
inline constexpr CharRef sp_blind_exemption_box = character(38);
inline constexpr CountRef blind_exemptions = count(39);
inline constexpr CountRef dependent_children = count(40);
inline constexpr CountRef other_dependents = count(41);
inline constexpr CountRef extra_exemptions = count(42);
inline constexpr CountRef exemptions_1000 = count(43);
inline constexpr CountRef exemptions_1500 = count(44);
inline constexpr TextRef residency_from = text(45);
inline constexpr TextRef residency_to = text(46);
inline constexpr CountRef residency_months = count(47);
inline constexpr AmountRef nr_income_a = amount(49);
inline constexpr AmountRef nr_income_b = amount(50);
inline constexpr AmountRef nr_retirement_excl_a = amount(51);
inline constexpr AmountRef nr_retirement_excl_b = amount(52);
inline constexpr AmountRef nr_gross_a = amount(53);
inline constexpr AmountRef nr_gross_b = amount(54);
inline constexpr AmountRef exemption_amount_1000 = amount(56);
inline constexpr AmountRef exemption_amount_1500 = amount(58);
inline constexpr AmountRef total_exemptions = amount(59);
inline constexpr AmountRef medical_expenses = amount(60);
inline constexpr AmountRef medical_threshold = amount(61);
inline constexpr AmountRef medical_deduction = amount(62);
inline constexpr AmountRef other_deduction = amount(63);
inline constexpr AmountRef total_deductions = amount(64);
inline constexpr AmountRef taxable_income = amount(65);
inline constexpr AmountRef nr_full_tax = amount(66);
inline constexpr AmountRef nr_percentage = amount(67);
inline constexpr AmountRef total_tax = amount(68);
inline constexpr AmountRef withholding = amount(69);
inline constexpr AmountRef excess_ui_credit = amount(71);
inline constexpr AmountRef excess_di_credit = amount(72);
inline constexpr AmountRef total_payments = amount(73);
inline constexpr AmountRef balance_due = amount(74);
inline constexpr AmountRef overpayment = amount(75);
inline constexpr AmountRef credit_forward = amount(76);
inline constexpr AmountRef contribution_1 = amount(77);
inline constexpr AmountRef contribution_2 = amount(78);
inline constexpr AmountRef contribution_3 = amount(79);
inline constexpr AmountRef overpayment_applied = amount(80);
inline constexpr AmountRef refund = amount(81);
inline constexpr AmountRef balance_due_addition = amount(83);
inline constexpr AmountRef pensions = amount(99);
inline constexpr AmountRef pension_exclusion = amount(100);
inline constexpr AmountRef taxable_pensions = amount(101);
inline constexpr TextRef nr_statement_note = text(108);
inline constexpr AmountRef nr_total_a = amount(111);
inline constexpr AmountRef nr_total_b = amount(112);
inline constexpr AmountRef nr_sched_b_sum = amount(113);
inline constexpr AmountRef nr_sched_b_item_1 = amount(114);
inline constexpr AmountRef nr_sched_b_item_2 = amount(115);
inline constexpr AmountRef nr_sched_b_net = amount(116);
inline constexpr AmountRef nr_sched_c_total = amount(117);
inline constexpr AmountRef nr_sched_c_copy = amount(118);
inline constexpr AmountRef nr_wages_to_allocate = amount(119);
inline constexpr CountRef nr_days_total = count(120);
inline constexpr CountRef nr_days_off = count(121);
inline constexpr CountRef nr_days_worked = count(122);
inline constexpr CountRef nr_days_outside = count(123);
inline constexpr CountRef nr_days_inside = count(124);
inline constexpr AmountRef nr_wages_allocated = amount(125);
inline constexpr CharRef preparer_block = character(126);
inline constexpr CharRef preparer_code = character(127);
}  // namespace f2

namespace f3 {
KESTRA_LAYOUT_ACCESSORS(TYPE3_LAYOUT)
}  // namespace f3

// Rows r and columns c count from 1.
namespace f5 {
KESTRA_LAYOUT_ACCESSORS(TYPE5_LAYOUT)
constexpr int EMPLOYER_ROWS = 5;
inline constexpr CharRef person_code = character(0);
constexpr TextRef employer_name(int r) { return text(7 * (r - 1) + 1); }
// The three texts j (1 to 3) of row r.
constexpr TextRef employer_text(int r, int j) { return text(7 * (r - 1) + 1 + j); }
constexpr AmountRef wages(int r) { return amount(7 * (r - 1) + 5); }
constexpr AmountRef unemployment(int r) { return amount(7 * (r - 1) + 6); }
constexpr AmountRef disability(int r) { return amount(7 * (r - 1) + 7); }
inline constexpr AmountRef further_unemployment = amount(36);
inline constexpr AmountRef further_disability = amount(37);
inline constexpr AmountRef unemployment_total = amount(38);
inline constexpr AmountRef disability_total = amount(39);
inline constexpr AmountRef excess_unemployment = amount(40);
inline constexpr AmountRef excess_disability = amount(41);
}  // namespace f5

namespace f8 {
KESTRA_LAYOUT_ACCESSORS(TYPE8_LAYOUT)
constexpr int ROWS = 10;
constexpr TextRef description(int r) { return text(6 * (r - 1)); }
constexpr TextRef date_acquired(int r) { return text(6 * (r - 1) + 1); }
constexpr TextRef date_sold(int r) { return text(6 * (r - 1) + 2); }
constexpr AmountRef sales_price(int r) { return amount(6 * (r - 1) + 3); }
constexpr AmountRef cost_basis(int r) { return amount(6 * (r - 1) + 4); }
constexpr AmountRef gain(int r) { return amount(6 * (r - 1) + 5); }
inline constexpr AmountRef further_gain_1 = amount(60);
inline constexpr AmountRef further_gain_2 = amount(61);
inline constexpr AmountRef net_gain = amount(62);
}  // namespace f8

namespace f9 {
KESTRA_LAYOUT_ACCESSORS(TYPE9_LAYOUT)
constexpr int ROWS = 10;
constexpr int COLUMNS = 4;
constexpr TextRef description(int r) { return text(5 * (r - 1)); }
constexpr AmountRef column(int r, int c) { return amount(5 * (r - 1) + c); }
constexpr AmountRef column_total(int c) { return amount(49 + c); }
inline constexpr AmountRef net_total = amount(54);
}  // namespace f9

namespace f10 {
KESTRA_LAYOUT_ACCESSORS(TYPE10_LAYOUT)
constexpr int ROWS = 3;
constexpr int homeowner_base(int r) { return r == 1 ? 1 : r == 2 ? 10 : 18; }
constexpr int tenant_base(int r) { return r == 1 ? 35 : r == 2 ? 41 : 46; }
constexpr CountRef homeowner_days(int r) { return count(homeowner_base(r)); }
constexpr WholeRef ownership_percent(int r) { return whole(homeowner_base(r) + 1); }
constexpr WholeRef share_percent(int r) { return whole(homeowner_base(r) + 2); }
constexpr AmountRef property_taxes(int r) { return amount(homeowner_base(r) + 3); }
constexpr AmountRef tax_share(int r) { return amount(homeowner_base(r) + 4); }
inline constexpr CountRef homeowner_total_days = count(25);
inline constexpr AmountRef homeowner_total_taxes = amount(26);
inline constexpr AmountRef homeowner_total_share = amount(27);
constexpr CountRef tenant_days(int r) { return count(tenant_base(r)); }
constexpr CountRef tenants(int r) { return count(tenant_base(r) + 1); }
constexpr AmountRef rent(int r) { return amount(tenant_base(r) + 2); }
constexpr AmountRef rent_share(int r) { return amount(tenant_base(r) + 3); }
inline constexpr CountRef tenant_total_days = count(50);
inline constexpr AmountRef tenant_total_rent = amount(51);
inline constexpr AmountRef tenant_total_share = amount(52);
}  // namespace f10

// Lines n count from 0.
namespace f13 {
KESTRA_LAYOUT_ACCESSORS(TYPE13_LAYOUT)
constexpr int LINES = 45;
constexpr int LINES_PER_PAGE = 15;
// Field index of line n's description; its amount is the next field.
constexpr int line_field(int n) { return 2 * n + 3 + 3 * (n / LINES_PER_PAGE); }
// The line a field belongs to, or -1 for a field that is not a line.
constexpr int line_of_field(int field) {
    for (int n = 0; n < LINES; ++n)
        if (field == line_field(n) || field == line_field(n) + 1) return n;
    return -1;
}
inline constexpr TextRef heading = text(0);
inline constexpr AmountRef total = amount(1);
inline constexpr TextRef statement_text = text(2);
constexpr TextRef line_description(int n) { return text(line_field(n)); }
constexpr AmountRef line_amount(int n) { return amount(line_field(n) + 1); }
}  // namespace f13

// Packed types: the places where the packing of their screens puts the
// values that the calculations, print items and merge fields read.
namespace f4 {
inline constexpr CharRef refresh_mark{0, 0};
inline constexpr AmountRef income{1, 2};
inline constexpr AmountRef exclusion{2, 6};
inline constexpr AmountRef gross_income{3, 10};
inline constexpr CountRef exemptions_1000{4, 14};
inline constexpr CountRef exemptions_1500{5, 16};
inline constexpr CountRef months{6, 18};
inline constexpr AmountRef exemption_amount{7, 20};
inline constexpr AmountRef medical_expenses{8, 24};
inline constexpr AmountRef medical_deduction{9, 28};
inline constexpr AmountRef other_deduction{10, 32};
inline constexpr AmountRef total_deductions{11, 36};
inline constexpr AmountRef taxable_income{12, 40};
inline constexpr AmountRef tax{13, 44};
inline constexpr AmountRef credit{14, 48};
inline constexpr AmountRef tax_after_credit{15, 52};
inline constexpr AmountRef preparer_amount{16, 56};
inline constexpr AmountRef estimated_tax{17, 60};
inline constexpr AmountRef overpayment_credited{18, 64};
inline constexpr AmountRef balance{19, 68};
constexpr int INSTALLMENTS = 4;
// Installment q (1 to 4): amount, overpayment applied, amount due (the
// amounts due are the merge fields QTR1 to QTR4).
constexpr AmountRef installment_amount(int q) {
    return {static_cast<uint8_t>(17 + 3 * q), static_cast<uint16_t>(60 + 12 * q)};
}
constexpr AmountRef installment_applied(int q) {
    return {static_cast<uint8_t>(18 + 3 * q), static_cast<uint16_t>(64 + 12 * q)};
}
constexpr AmountRef installment_due(int q) {
    return {static_cast<uint8_t>(19 + 3 * q), static_cast<uint16_t>(68 + 12 * q)};
}
}  // namespace f4

// The balance-due form's fields between its boxes and its amounts are the
// screen's own, so most of its values are fixed by place only.
namespace f6 {
inline constexpr TextRef tax_year{0, 0, 4};
inline constexpr CharRef refresh_mark{1, 5};
inline constexpr CharRef resident_box{2, 6};
inline constexpr CharRef nonresident_box{3, 7};
inline constexpr AmountRef tax{NO_INDEX, 132};
inline constexpr AmountRef withholding{NO_INDEX, 136};
inline constexpr AmountRef excess_contributions{NO_INDEX, 140};
inline constexpr AmountRef payments{NO_INDEX, 144};
inline constexpr AmountRef total_payments{NO_INDEX, 148};
inline constexpr AmountRef balance_due{NO_INDEX, 152};
inline constexpr CharRef same_address{NO_INDEX, 156};
inline constexpr TextRef address_1{NO_INDEX, 157, 30};
inline constexpr TextRef address_2{NO_INDEX, 188, 30};
inline constexpr TextRef city{NO_INDEX, 219, 20};
inline constexpr TextRef state{NO_INDEX, 240, 2};
inline constexpr TextRef zip{NO_INDEX, 243, 10};
}  // namespace f6

namespace f7 {
inline constexpr TextRef jurisdiction{NO_INDEX, 0, 13};
inline constexpr CharRef whose_income{NO_INDEX, 14};
inline constexpr AmountRef income_elsewhere{NO_INDEX, 16};
inline constexpr AmountRef resident_income{NO_INDEX, 20};
inline constexpr AmountRef resident_taxable_income{NO_INDEX, 24};
inline constexpr AmountRef limit{NO_INDEX, 28};
inline constexpr AmountRef tax_paid_elsewhere{NO_INDEX, 32};
inline constexpr AmountRef credit{NO_INDEX, 36};
}  // namespace f7

// Dependents and client notes: ten dependent rows of six fields, r from 0.
namespace f14 {
constexpr int DEPENDENT_ROWS = 10;
constexpr int ROW_FIELDS = 6;
constexpr int ROW_BYTES = 74;
constexpr TextRef first_name(int r) {
    return {static_cast<uint8_t>(ROW_FIELDS * r), static_cast<uint16_t>(ROW_BYTES * r), 15};
}
constexpr TextRef last_name(int r) {
    return {static_cast<uint8_t>(ROW_FIELDS * r + 1), static_cast<uint16_t>(ROW_BYTES * r + 16), 20};
}
}  // namespace f14

namespace f11 {
constexpr int INCOME_ITEMS = 4;
// Income item i (0 to 3).
constexpr AmountRef income_item(int i) { return {static_cast<uint8_t>(i), static_cast<uint16_t>(4 * i)}; }
inline constexpr AmountRef income_total{4, 16};
inline constexpr AmountRef pension_limit{5, 20};
inline constexpr AmountRef pension_exclusion_taken{6, 24};
inline constexpr AmountRef remaining_limit_1{7, 28};
inline constexpr AmountRef remaining_limit_2{8, 32};
inline constexpr CharRef answer{9, 36};
inline constexpr AmountRef special_exclusion{10, 38};
inline constexpr AmountRef total_available{11, 42};
inline constexpr AmountRef joint_limit{12, 46};
}  // namespace f11

namespace f12 {
inline constexpr CharRef tp_age_box{0, 0};
inline constexpr CharRef tp_blind_box{1, 1};
inline constexpr CharRef sp_age_box{2, 2};
inline constexpr CharRef sp_blind_box{3, 3};
inline constexpr AmountRef tp_pension{4, 4};
inline constexpr AmountRef sp_pension{5, 8};
inline constexpr AmountRef exclusion{6, 12};
}  // namespace f12

#undef KESTRA_LAYOUT_ACCESSORS

}  // namespace kestra
