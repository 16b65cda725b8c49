// kestra-batch show --recalc of the largest return, in process: the return
// file read back into memory (its copies held in memory, as the batch tool
// holds them), recalculated and listed field by field, and each of the three
// steps on its own.
#include <benchmark/benchmark.h>

#include "batch/batch_commands.h"
#include "calc/recalc.h"
#include "forms/work_file.h"
#include "largest_return.h"
#include "returns/return_file.h"

namespace kestra {
namespace {

constexpr const char* LARGEST_FILE = "C:\\KESTRA94\\LARGEST.NJ4";

void BM_ShowLargestReturn(benchmark::State& state) {
    LargestReturn r;
    Session& s = *r.s;
    write_return(s, LARGEST_FILE);
    prepare_work_file(s, false, WorkFileCreation::InMemory);
    read_return(s, LARGEST_FILE);
    const int step = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (step == 0 || step == 1) read_return(s, LARGEST_FILE);
        if (step == 0 || step == 2) recalc_all(s, 0);
        if (step == 0 || step == 3) benchmark::DoNotOptimize(all_fields_text(s));
    }
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(r.dir / "KESTRA94" / "LARGEST.NJ4"));
    state.counters["listed"] = static_cast<double>(all_fields_text(s).size());
}
// 0 the whole show, 1 the read, 2 the recalculation, 3 the listing.
BENCHMARK(BM_ShowLargestReturn)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestra
