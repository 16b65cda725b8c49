// The form catalogue: one entry per form type 0 to 14 with the texts and
// limits of "NJFORMS.S94", the bookkeeping of the type's instances and the
// size and home of its data; and the reading of the catalogue at start-up.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestra {

class Session;

constexpr int FORM_TYPES = 15;
constexpr int STATEMENT_TYPE = 13;
constexpr int CONTRIBUTIONS_TYPE = 5;
constexpr int OTHER_JURISDICTION_TYPE = 7;

// Bytes of each form type's data block (type 0 has none).
inline constexpr std::array<uint16_t, FORM_TYPES> DATA_SIZES{0,   1152, 1152, 1610, 120, 446,  254, 40,
                                                             572, 440,  614,  50,   16,  1662, 2556};

struct CatalogueEntry {
    std::string short_name;
    std::string title;
    std::string list_note;
    char worksheet = ' ';  // "Y" marks a worksheet
    uint8_t max_copies = 0;
    // Instances of the type; for types 1 and 2 the main-form-present flag.
    uint8_t instance_count = 0;
    uint8_t first_copy = 0;  // instance index of copy 1, 0 none
    uint8_t last_copy = 0;
    uint8_t resident_copy = 0;  // instance whose data are in memory, 0 none
    uint16_t data_size = 0;

    bool multi_copy() const { return max_copies >= 2; }
    bool is_worksheet() const { return worksheet == 'Y'; }
};

using FormCatalogue = std::array<CatalogueEntry, FORM_TYPES>;

// Fills the catalogue texts and limits from the text of "NJFORMS.S94":
// 15 lines, each of five comma-terminated fields. Returns an empty string,
// or a report naming the first malformed line.
std::string parse_catalogue(std::string_view text, FormCatalogue& catalogue);

// Reads "NJFORMS.S94" and the screen offsets at the head of "RI94.S94" (each
// from the current directory, then from drive B:), sets the data sizes and
// clears the bookkeeping. An empty result means success; otherwise it is the
// report of what was missing or malformed (the caller shows message 0).
std::string load_catalogue(Session& s);

}  // namespace kestra
