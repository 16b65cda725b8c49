// Values the calculations hand to each other outside the forms' data blocks.
// The first group is kept with the return (the 30-byte "S" record).
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace kestra {

constexpr size_t CALC_LINKS_RECORD_SIZE = 30;

// Kept with the return; written by the supporting calculations.
struct CalcLinksKept {
    int32_t other_retirement_exclusion = 0;              // type 11
    std::array<int32_t, 2> excess_disability{};          // type 5, copies 1 and 2
    std::array<int32_t, 2> excess_unemployment{};        // type 5, copies 1 and 2
    std::array<char, 2> contributions_person{' ', ' '};  // type 5: each copy's field 0
    int32_t pension_total = 0;                           // type 12
    int32_t pension_exclusion = 0;                       // type 12
};

// Kept for the run only.
struct CalcLinksRun {
    int16_t tp_age_flag = 0;
    int16_t sp_age_flag = 0;
    int16_t tp_blind_flag = 0;
    int16_t sp_blind_flag = 0;
    int32_t disposition_total = 0;  // type 8: sum of the ten row gains
};

struct CalcLinks {
    CalcLinksKept kept;
    CalcLinksRun run;
    // The return's client fee (cents) as the main return calculation last
    // computed it: the forms of the return at the configured fee per form.
    int32_t client_fee = 0;
};

// The kept group as the little-endian bytes of the return file, in field order.
std::array<uint8_t, CALC_LINKS_RECORD_SIZE> encode_calc_links(const CalcLinksKept& links);
CalcLinksKept decode_calc_links(std::span<const uint8_t, CALC_LINKS_RECORD_SIZE> bytes);

}  // namespace kestra
