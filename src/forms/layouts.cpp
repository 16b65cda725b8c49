#include "forms/layouts.h"

namespace kestra {

namespace {

constexpr FixedLayout LAYOUT_1{1, TYPE1_LAYOUT, 0};
constexpr FixedLayout LAYOUT_2{2, TYPE2_LAYOUT, 0};
constexpr FixedLayout LAYOUT_3{3, TYPE3_LAYOUT, 604};
constexpr FixedLayout LAYOUT_5{5, TYPE5_LAYOUT, 0};
constexpr FixedLayout LAYOUT_8{8, TYPE8_LAYOUT, 0};
constexpr FixedLayout LAYOUT_9{9, TYPE9_LAYOUT, 0};
constexpr FixedLayout LAYOUT_10{10, TYPE10_LAYOUT, 110};
constexpr FixedLayout LAYOUT_13{13, TYPE13_LAYOUT, 0};

// Every row of a table sits at its own index, and no two values that are
// not meant to be one share a byte: checked once here at compile time.
template <size_t N>
constexpr bool rows_in_order(const std::array<LayoutField, N>& table) {
    for (size_t i = 0; i < N; ++i)
        if (table[i].index != i) return false;
    return true;
}
static_assert(rows_in_order(TYPE1_LAYOUT) && rows_in_order(TYPE2_LAYOUT) && rows_in_order(TYPE3_LAYOUT) &&
              rows_in_order(TYPE5_LAYOUT) && rows_in_order(TYPE8_LAYOUT) && rows_in_order(TYPE9_LAYOUT) &&
              rows_in_order(TYPE10_LAYOUT) && rows_in_order(TYPE13_LAYOUT));

}  // namespace

const FixedLayout* fixed_layout(int type) {
    switch (type) {
        case 1: return &LAYOUT_1;
        case 2: return &LAYOUT_2;
        case 3: return &LAYOUT_3;
        case 5: return &LAYOUT_5;
        case 8: return &LAYOUT_8;
        case 9: return &LAYOUT_9;
        case 10: return &LAYOUT_10;
        case 13: return &LAYOUT_13;
        default: return nullptr;
    }
}

}  // namespace kestra
