// The main mapping tables, one row per entry in the order they are applied:
// federal form code, federal field index, kind, state form type, state field
// (999: an import value), target. A federal value reaches every row that
// names it.
#include "import/federal_tables.h"

#include <array>

#include "forms/layouts.h"

namespace kestra {

namespace {

using T = ImportTarget;

inline constexpr std::array<MappingEntry, 120> RESIDENT_TABLE{{
    {1, 0, 'A', 1, 0, T::Field},          {2, 0, 'A', 1, 0, T::Field},
    {76, 0, 'A', 1, 0, T::Field},         {1, 1, 'A', 1, 1, T::Field},
    {2, 1, 'A', 1, 1, T::Field},          {76, 1, 'A', 1, 1, T::Field},
    {1, 2, 'A', 1, 2, T::Field},          {2, 2, 'A', 1, 2, T::Field},
    {76, 2, 'A', 1, 2, T::Field},         {1, 3, 'A', 1, 3, T::Field},
    {2, 3, 'A', 1, 3, T::Field},          {76, 3, 'A', 1, 3, T::Field},
    {1, 4, 'A', 1, 4, T::Field},          {2, 4, 'A', 1, 4, T::Field},
    {76, 4, 'A', 1, 4, T::Field},         {1, 5, 'A', 1, 5, T::Field},
    {2, 5, 'A', 1, 5, T::Field},          {76, 5, 'A', 1, 5, T::Field},
    {1, 6, 'B', 1, 6, T::Field},          {2, 6, 'B', 1, 6, T::Field},
    {76, 6, 'B', 1, 6, T::Field},         {1, 9, 'A', 1, 8, T::Field},
    {2, 8, 'A', 1, 8, T::Field},          {76, 8, 'A', 1, 8, T::Field},
    {1, 10, 'A', 1, 9, T::Field},         {2, 9, 'A', 1, 9, T::Field},
    {76, 9, 'A', 1, 9, T::Field},         {1, 11, 'A', 1, 10, T::Field},
    {2, 10, 'A', 1, 10, T::Field},        {76, 10, 'A', 1, 10, T::Field},
    {1, 12, 'A', 1, 11, T::Field},        {2, 11, 'A', 1, 11, T::Field},
    {76, 11, 'A', 1, 11, T::Field},       {1, 13, 'A', 1, 12, T::Field},
    {2, 12, 'A', 1, 12, T::Field},        {76, 12, 'A', 1, 12, T::Field},
    {1, 14, 'A', 1, 13, T::Field},        {2, 13, 'A', 1, 13, T::Field},
    {76, 13, 'A', 1, 13, T::Field},       {1, 15, 'B', 1, 14, T::Field},
    {2, 14, 'B', 1, 14, T::Field},        {76, 14, 'B', 1, 14, T::Field},
    {1, 18, 'A', 1, 16, T::Field},        {2, 16, 'A', 1, 16, T::Field},
    {76, 16, 'A', 1, 16, T::Field},       {1, 19, 'A', 1, 17, T::Field},
    {2, 17, 'A', 1, 17, T::Field},        {76, 17, 'A', 1, 17, T::Field},
    {1, 20, 'A', 1, 18, T::Field},        {2, 18, 'A', 1, 18, T::Field},
    {76, 18, 'A', 1, 18, T::Field},       {1, 21, 'A', 1, 19, T::Field},
    {2, 19, 'A', 1, 19, T::Field},        {76, 19, 'A', 1, 19, T::Field},
    {1, 23, 'B', 1, 22, T::Field},        {2, 21, 'B', 1, 22, T::Field},
    {76, 21, 'B', 1, 22, T::Field},       {1, 24, 'A', 1, 23, T::Field},
    {2, 22, 'A', 1, 23, T::Field},        {1, 80, 'I', 1, 40, T::Field},
    {1, 81, 'I', 1, 40, T::Field},        {2, 78, 'I', 1, 40, T::Field},
    {2, 79, 'I', 1, 40, T::Field},        {1, 82, 'I', 1, 41, T::Field},
    {2, 80, 'I', 1, 41, T::Field},        {1, 107, '$', 1, 51, T::Field},
    {2, 97, '$', 1, 51, T::Field},        {76, 28, '$', 1, 51, T::Field},
    {1, 110, '$', 1, 51, T::Field},       {2, 100, '$', 1, 51, T::Field},
    {1, 111, '$', 1, 53, T::Field},       {2, 101, '$', 1, 53, T::Field},
    {1, 116, '$', 1, 54, T::Field},       {6, 48, 'M', 1, 54, T::Field},
    {1, 118, '$', 1, 55, T::Field},       {1, 124, '$', 1, 56, T::Field},
    {1, 126, '$', 1, 56, T::Field},       {2, 105, '$', 1, 56, T::Field},
    {2, 107, '$', 1, 56, T::Field},       {54, 15, '$', 1, 56, T::Field},
    {54, 13, '$', 1, 56, T::Field},       {11, 64, '$', 1, 59, T::Field},
    {65, 6, '$', 1, 59, T::Field},        {1, 127, '$', 1, 61, T::Field},
    {65, 0, '$', 1, 62, T::Field},        {1, 113, '$', 1, 63, T::Field},
    {3, 0, '$', 1, 74, T::Field},         {1, 150, '$', 1, 77, T::Field},
    {3, 12, 'R', 1, 125, T::Field},       {85, 0, 'Y', 1, 131, T::Field},
    {85, 1, 'B', 1, 132, T::Field},       {85, 3, 'A', 1, 133, T::Field},
    {85, 8, 'A', 1, 134, T::Field},       {85, 2, 'A', 1, 135, T::Field},
    {85, 4, 'A', 1, 136, T::Field},       {85, 5, 'A', 1, 137, T::Field},
    {85, 6, 'A', 1, 138, T::Field},       {85, 7, 'A', 1, 139, T::Field},
    {85, 9, 'A', 1, 140, T::Field},       {85, 10, 'A', 1, 141, T::Field},
    {43, 21, 'P', 1, 999, T::Field},      {43, 2, 'E', 1, 999, T::Field},
    {43, 7, 'F', 1, 999, T::Field},       {43, 43, 'G', 1, 999, T::Field},
    {43, 47, 'H', 1, 999, T::Field},      {3, 61, 'L', 1, 999, T::Field},
    {1, 158, 'B', 1, 999, T::TpAgeBox},   {2, 119, 'B', 1, 999, T::TpAgeBox},
    {1, 159, 'B', 1, 999, T::TpBlindBox}, {2, 120, 'B', 1, 999, T::TpBlindBox},
    {1, 160, 'B', 1, 999, T::SpAgeBox},   {2, 121, 'B', 1, 999, T::SpAgeBox},
    {1, 161, 'B', 1, 999, T::SpBlindBox}, {2, 122, 'B', 1, 999, T::SpBlindBox},
    {65, 0, '$', 1, 999, T::A0},          {65, 1, '$', 1, 999, T::A1},
    {65, 2, '$', 1, 999, T::A2},          {65, 5, '$', 1, 999, T::A5},
    {65, 6, '$', 1, 999, T::A6},          {11, 84, '$', 1, 999, T::Sum11_84},
}};

inline constexpr std::array<MappingEntry, 119> NONRESIDENT_TABLE{{
    {1, 0, 'A', 2, 0, T::Field},          {2, 0, 'A', 2, 0, T::Field},
    {76, 0, 'A', 2, 0, T::Field},         {1, 1, 'A', 2, 1, T::Field},
    {2, 1, 'A', 2, 1, T::Field},          {76, 1, 'A', 2, 1, T::Field},
    {1, 2, 'A', 2, 2, T::Field},          {2, 2, 'A', 2, 2, T::Field},
    {76, 2, 'A', 2, 2, T::Field},         {1, 3, 'A', 2, 3, T::Field},
    {2, 3, 'A', 2, 3, T::Field},          {76, 3, 'A', 2, 3, T::Field},
    {1, 4, 'A', 2, 4, T::Field},          {2, 4, 'A', 2, 4, T::Field},
    {76, 4, 'A', 2, 4, T::Field},         {1, 5, 'A', 2, 5, T::Field},
    {2, 5, 'A', 2, 5, T::Field},          {76, 5, 'A', 2, 5, T::Field},
    {1, 6, 'B', 2, 6, T::Field},          {2, 6, 'B', 2, 6, T::Field},
    {76, 6, 'B', 2, 6, T::Field},         {1, 9, 'A', 2, 8, T::Field},
    {2, 8, 'A', 2, 8, T::Field},          {76, 8, 'A', 2, 8, T::Field},
    {1, 10, 'A', 2, 9, T::Field},         {2, 9, 'A', 2, 9, T::Field},
    {76, 9, 'A', 2, 9, T::Field},         {1, 11, 'A', 2, 10, T::Field},
    {2, 10, 'A', 2, 10, T::Field},        {76, 10, 'A', 2, 10, T::Field},
    {1, 12, 'A', 2, 11, T::Field},        {2, 11, 'A', 2, 11, T::Field},
    {76, 11, 'A', 2, 11, T::Field},       {1, 13, 'A', 2, 12, T::Field},
    {2, 12, 'A', 2, 12, T::Field},        {76, 12, 'A', 2, 12, T::Field},
    {1, 14, 'A', 2, 13, T::Field},        {2, 13, 'A', 2, 13, T::Field},
    {76, 13, 'A', 2, 13, T::Field},       {1, 15, 'B', 2, 14, T::Field},
    {2, 14, 'B', 2, 14, T::Field},        {76, 14, 'B', 2, 14, T::Field},
    {1, 18, 'A', 2, 16, T::Field},        {2, 16, 'A', 2, 16, T::Field},
    {76, 16, 'A', 2, 16, T::Field},       {1, 19, 'A', 2, 17, T::Field},
    {2, 17, 'A', 2, 17, T::Field},        {76, 17, 'A', 2, 17, T::Field},
    {1, 20, 'A', 2, 18, T::Field},        {2, 18, 'A', 2, 18, T::Field},
    {76, 18, 'A', 2, 18, T::Field},       {1, 21, 'A', 2, 19, T::Field},
    {2, 19, 'A', 2, 19, T::Field},        {76, 19, 'A', 2, 19, T::Field},
    {1, 23, 'B', 2, 22, T::Field},        {2, 21, 'B', 2, 22, T::Field},
    {76, 21, 'B', 2, 22, T::Field},       {1, 24, 'A', 2, 23, T::Field},
    {2, 22, 'A', 2, 23, T::Field},        {1, 80, 'I', 2, 40, T::Field},
    {1, 81, 'I', 2, 40, T::Field},        {2, 78, 'I', 2, 40, T::Field},
    {2, 79, 'I', 2, 40, T::Field},        {1, 82, 'I', 2, 41, T::Field},
    {2, 80, 'I', 2, 41, T::Field},        {3, 0, '$', 2, 60, T::Field},
    {1, 150, '$', 2, 63, T::Field},       {1, 106, '$', 2, 85, T::Field},
    {2, 96, '$', 2, 85, T::Field},        {76, 27, '$', 2, 85, T::Field},
    {1, 107, '$', 2, 87, T::Field},       {2, 97, '$', 2, 87, T::Field},
    {76, 28, '$', 2, 87, T::Field},       {1, 111, '$', 2, 89, T::Field},
    {2, 101, '$', 2, 89, T::Field},       {1, 116, '$', 2, 91, T::Field},
    {1, 118, '$', 2, 93, T::Field},       {1, 127, '$', 2, 95, T::Field},
    {65, 0, '$', 2, 97, T::Field},        {1, 124, '$', 2, 99, T::Field},
    {1, 126, '$', 2, 99, T::Field},       {2, 105, '$', 2, 99, T::Field},
    {2, 107, '$', 2, 99, T::Field},       {54, 15, '$', 2, 99, T::Field},
    {54, 13, '$', 2, 99, T::Field},       {11, 64, '$', 2, 102, T::Field},
    {65, 6, '$', 2, 102, T::Field},       {1, 113, '$', 2, 106, T::Field},
    {85, 0, 'Y', 2, 126, T::Field},       {85, 1, 'B', 2, 127, T::Field},
    {85, 3, 'A', 2, 128, T::Field},       {85, 8, 'A', 2, 129, T::Field},
    {85, 2, 'A', 2, 130, T::Field},       {85, 4, 'A', 2, 131, T::Field},
    {85, 5, 'A', 2, 132, T::Field},       {85, 6, 'A', 2, 133, T::Field},
    {85, 7, 'A', 2, 134, T::Field},       {85, 9, 'A', 2, 135, T::Field},
    {85, 10, 'A', 2, 136, T::Field},      {43, 21, 'P', 2, 999, T::Field},
    {43, 2, 'E', 2, 999, T::Field},       {43, 7, 'F', 2, 999, T::Field},
    {43, 43, 'G', 2, 999, T::Field},      {43, 47, 'H', 2, 999, T::Field},
    {3, 61, 'L', 2, 999, T::Field},       {1, 158, 'B', 2, 999, T::TpAgeBox},
    {2, 119, 'B', 2, 999, T::TpAgeBox},   {1, 159, 'B', 2, 999, T::TpBlindBox},
    {2, 120, 'B', 2, 999, T::TpBlindBox}, {1, 160, 'B', 2, 999, T::SpAgeBox},
    {2, 121, 'B', 2, 999, T::SpAgeBox},   {1, 161, 'B', 2, 999, T::SpBlindBox},
    {2, 122, 'B', 2, 999, T::SpBlindBox}, {65, 0, '$', 2, 999, T::A0},
    {65, 1, '$', 2, 999, T::A1},          {65, 2, '$', 2, 999, T::A2},
    {65, 5, '$', 2, 999, T::A5},          {65, 6, '$', 2, 999, T::A6},
    {11, 84, '$', 2, 999, T::Sum11_84},
}};

constexpr bool is_special(char kind) {
    switch (kind) {
        case mapping_kind::EMPLOYER:
        case mapping_kind::TEXT_1:
        case mapping_kind::TEXT_2:
        case mapping_kind::TEXT_3:
        case mapping_kind::L_VALUE:
        case mapping_kind::SUBTRACT:
        case mapping_kind::EXTRA_WAGES:
        case mapping_kind::REBATE: return true;
        default: return false;
    }
}

// How the value of an entry of this kind is held in a state field.
constexpr ValueClass stored_class(char kind) {
    return kind == mapping_kind::SUBTRACT || kind == mapping_kind::REBATE ? ValueClass::Hundredths
                                                                          : value_class(kind);
}

// Every entry names a kind the import knows, of the right main type, and a
// state field of its layout that holds a value of that kind; import-value
// entries name an import value (or a special code that fills its own).
template <size_t N, size_t M>
constexpr bool table_fits(const std::array<MappingEntry, N>& table, int type,
                          const std::array<LayoutField, M>& layout) {
    for (const MappingEntry& e : table) {
        if (e.state_type != type) return false;
        const bool special = is_special(e.kind);
        const bool plain = e.kind == '$' || e.kind == 'A' || e.kind == 'B' || e.kind == 'Y' || e.kind == 'I';
        if (!special && !plain) return false;
        if (e.state_field == IMPORT_VALUE_FIELD) {
            if (special == (e.target != T::Field)) return false;
            if (e.kind == mapping_kind::SUBTRACT || e.kind == mapping_kind::REBATE) return false;
            continue;
        }
        if (e.target != T::Field || e.state_field < 0 || static_cast<size_t>(e.state_field) >= M)
            return false;
        const LayoutField& f = layout[static_cast<size_t>(e.state_field)];
        if (f.index != e.state_field || f.kind == FREE_KIND || value_class(f.kind) != stored_class(e.kind))
            return false;
        if (special && e.kind != mapping_kind::SUBTRACT && e.kind != mapping_kind::REBATE) return false;
    }
    return true;
}

static_assert(table_fits(RESIDENT_TABLE, 1, TYPE1_LAYOUT));
static_assert(table_fits(NONRESIDENT_TABLE, 2, TYPE2_LAYOUT));

}  // namespace

std::span<const MappingEntry> mapping_table(int main_type) {
    if (main_type == 2) return NONRESIDENT_TABLE;
    return RESIDENT_TABLE;
}

}  // namespace kestra
