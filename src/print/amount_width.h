// How wide a printed amount field is: the text of the largest amount its
// length lets it hold, thousands separators included, so that every amount
// of the field ends in the same printed column.
#pragma once
#include <algorithm>

namespace kestra {

// The widest printed text of a thousands-separated amount field (kinds $ and
// Z) of the given length: its largest positive amount (at most the 8 whole
// digits a 32-bit count of cents holds) or its largest negative one, never
// less than one column more than the length.
constexpr int printed_amount_width(int length) {
    const auto separated = [](int whole_digits, int sign) {
        const int d = std::min(whole_digits, 8);
        return d <= 0 ? 0 : sign + d + (d - 1) / 3 + 3;
    };
    return std::max({length + 1, separated(length - 3, 0), separated(length - 4, 1)});
}

static_assert(printed_amount_width(11) == 13);  // 21,474,836.47 and -9,999,999.99

}  // namespace kestra
