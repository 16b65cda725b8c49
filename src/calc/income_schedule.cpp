// Four-column income schedule (type 9): column totals and the net total.
#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"

namespace kestra {

void calc_income_schedule(CalcRun& run) {
    Block f = run.resident(9);
    int32_t net = 0;
    for (int c = 1; c <= f9::COLUMNS; ++c) {
        int32_t column = 0;
        for (int r = 1; r <= f9::ROWS; ++r) {
            column = clamp32(int64_t{column} + f.get(f9::column(r, c)));
        }
        f.set(f9::column_total(c), column);
        net = clamp32(int64_t{net} + column);
    }
    f.set(f9::net_total, max0(net));
}

}  // namespace kestra
