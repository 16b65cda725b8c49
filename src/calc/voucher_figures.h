// The figures a payment voucher takes from its return.
#pragma once
#include <cstdint>

namespace kestra {

struct VoucherFigures {
    int32_t tax = 0;
    int32_t withholding = 0;
    int32_t excess_contributions = 0;
    int32_t payments = 0;
    bool operator==(const VoucherFigures&) const = default;
};

// The total tax, withholding, excess contributions and other payments of
// the main form (of the given type, 1 or 2) that a voucher copies.
VoucherFigures voucher_figures_of_return(const uint8_t* main, int main_type);

}  // namespace kestra
