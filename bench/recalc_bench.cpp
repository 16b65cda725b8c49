// Whole-return recalculation of the largest return the form catalogue
// allows (every supporting type, both contributions worksheets and every
// statement copy, statements paged through the work file), in both work
// file modes; and the recalculation of one chain after an edit.
#include <benchmark/benchmark.h>

#include "largest_return.h"

namespace kestra {
namespace {

void BM_RecalcAll(benchmark::State& state) {
    LargestReturn r(static_cast<uint8_t>(state.range(0)));
    for (auto _ : state) {
        recalc_all(*r.s, 0);
    }
    state.counters["instances"] = r.s->forms.instances.highest + 1;
}
BENCHMARK(BM_RecalcAll)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RecalcChainAfterAnEdit(benchmark::State& state) {
    LargestReturn r(static_cast<uint8_t>(state.range(0)));
    int32_t amount = 0;
    for (auto _ : state) {
        write_value(r.s->forms.work_area.data(), f13::line_amount(0), ++amount);
        recalc_chain(*r.s, r.last_statement);
    }
}
BENCHMARK(BM_RecalcChainAfterAnEdit)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestra
