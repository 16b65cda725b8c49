// Property disposition schedule (type 8): row gains and the net gain.
#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"

namespace kestra {

void calc_disposition(CalcRun& run) {
    Block f = run.resident(8);
    int32_t total = 0;
    for (int r = 1; r <= f8::ROWS; ++r) {
        const int32_t gain = clamp32(int64_t{f.get(f8::sales_price(r))} - f.get(f8::cost_basis(r)));
        f.set(f8::gain(r), gain);
        total = clamp32(int64_t{total} + gain);
    }
    run.links().run.disposition_total = total;
    f.set(f8::net_gain,
          max0(clamp32(int64_t{total} + f.get(f8::further_gain_1) + f.get(f8::further_gain_2))));
}

}  // namespace kestra
