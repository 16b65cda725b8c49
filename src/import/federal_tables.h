// The two main mapping tables of the federal import: which federal values
// (federal form code and field index) go into which fields of the resident
// and the nonresident return, or into the import's own values.
#pragma once
#include <cstdint>
#include <span>

namespace kestra {

// State field of an entry whose value goes to an import value instead.
constexpr int16_t IMPORT_VALUE_FIELD = 999;

// Import values that main-table entries fill directly.
enum class ImportTarget : uint8_t {
    Field,  // the state field's own storage, or what the special code names
    A0,
    A1,
    A2,
    A5,
    A6,
    Sum11_84,
    TpAgeBox,
    TpBlindBox,
    SpAgeBox,
    SpBlindBox,
};

// Kind letters of the tables: the field kinds "$" (added, rounded), "I"
// (added), "A" (text), "B" and "Y" (one character), and the special codes.
namespace mapping_kind {
constexpr char EMPLOYER = 'E';  // employer name of the wage statement being read
constexpr char TEXT_1 = 'F';    // its further texts 1 to 3
constexpr char TEXT_2 = 'G';
constexpr char TEXT_3 = 'H';
constexpr char L_VALUE = 'L';      // l_value, the last one read
constexpr char SUBTRACT = 'M';     // subtracted from the state field
constexpr char EXTRA_WAGES = 'P';  // extra_wages, added
constexpr char REBATE = 'R';       // homeowner share, only for an in-state address
}  // namespace mapping_kind

struct MappingEntry {
    int16_t federal_form;
    int16_t federal_field;
    char kind;
    int16_t state_type;   // 1 resident, 2 nonresident
    int16_t state_field;  // or IMPORT_VALUE_FIELD
    ImportTarget target;
};

// The table of the return's main form type (1 or 2), in the order its
// entries are applied.
std::span<const MappingEntry> mapping_table(int main_type);

}  // namespace kestra
