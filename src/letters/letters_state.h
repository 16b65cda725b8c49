// What client correspondence keeps between operations: the working text of
// the template editor and the other states' records read from the companion
// programs' link files and returns.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "returns/return_files_state.h"

namespace kestra {

constexpr int OTHER_STATES = 3;
constexpr int MAX_AMOUNT_MAPPINGS = 3;

// The amounts of an other-state record, in the order of its "M" lines.
enum OtherStateAmount { OS_OVERPAYMENT, OS_REFUND, OS_CREDIT, OS_BALANCE_DUE, OS_PENALTY, OS_AMOUNTS };

// Which fields of a companion form type hold the five amounts. The state
// code is the one current when the "M" line was read: a mapping applies
// only to the program of that code.
struct AmountMapping {
    std::string state_code;
    uint8_t form_type = 0;
    std::array<uint8_t, OS_AMOUNTS> fields{};
};

struct QuarterlyMapping {
    bool set = false;  // an "E" line was read
    uint8_t form_type = 0;
    std::array<uint8_t, 4> fields{};
};

struct OtherStateRecord {
    std::string state_code;  // 2 characters from the "S" line, empty until read
    std::string state_name;  // at most 15 characters
    std::string extension;   // "." + state code + "4"
    int32_t fee = 0;
    std::array<int32_t, OS_AMOUNTS> amounts{};
    std::array<int32_t, 4> quarterly{};
    char present = 'N';  // "Y" once the companion return was opened
    std::vector<AmountMapping> mappings;
    QuarterlyMapping quarterly_mapping;
};

struct LettersState {
    // [0] stays empty and answers for every state without a record.
    std::array<OtherStateRecord, OTHER_STATES + 1> states{};
};

}  // namespace kestra
