// The mapping of the Tax Exchange Format import: which reference numbers go
// to which line of the resident and the nonresident return, and with which
// sign.
#pragma once
#include <cstdint>
#include <span>

namespace kestra {

struct TxfMapping {
    int16_t number;           // the TXF reference number
    const char* description;  // what the number holds, as the format names it
    int8_t main_type;         // 1 resident return, 2 nonresident return
    int16_t field;            // the amount line of that form
    int8_t sign;              // 1, or -1 for what the format writes as a payment (below 0)
};

// Every row of the table, in table order.
std::span<const TxfMapping> txf_mapping_table();

// The row for a reference number on a return of the main type; null when
// the number has no line there.
const TxfMapping* txf_mapping(int number, int main_type);

}  // namespace kestra
