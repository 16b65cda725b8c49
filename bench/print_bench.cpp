// Printing the largest return the form catalogue allows (every supporting
// type, both contributions worksheets, every statement copy with all its
// lines filled) to its print file through the whole print job, in the
// substitute-form and the data modes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "largest_return.h"
#include "print/print_job.h"
#include "print/print_settings.h"

namespace kestra {
namespace {

void BM_PrintLargestReturnToFile(benchmark::State& state) {
    LargestReturn r;
    set_print_flag(r.s->options, PrintFlag::MainMode, static_cast<char>('0' + state.range(0)));
    set_print_flag(r.s->options, PrintFlag::ScheduleStyle, static_cast<char>('0' + state.range(0)));
    for (auto _ : state) print_return_job(*r.s);
    state.counters["instances"] = r.s->forms.instances.highest + 1;
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(r.dir / "KESTRA94" / "LARGEST.LDT"));
}
BENCHMARK(BM_PrintLargestReturnToFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestra
