// Start-up to the main menu with an empty program directory and with one
// that holds 20,000 returns: the definition files not found there are looked
// for without reading the whole directory for each of them, also just after
// another copy has ended and rewritten RI94.OPT there.
#include <benchmark/benchmark.h>
#include <sys/time.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "session.h"
#include "shell/options_file.h"
#include "shell/start_up.h"

namespace kestra {
namespace {

struct ProgramDirectory {
    std::filesystem::path dir;

    explicit ProgramDirectory(int returns) {
        dir = std::filesystem::temp_directory_path() /
              ("kestra-bench-" + std::to_string(std::random_device{}()));
        const auto program = dir / "KESTRA94";
        std::filesystem::create_directories(program);
        for (int i = 0; i < returns; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "R%05d.NJ4", i);
            std::ofstream(program / name, std::ios::binary) << std::string(41, 'x');
        }
        // The first start-up installs the letter templates; the ones
        // measured follow it in a program directory that has not changed
        // for a while, as at the start of a working day.
        started();
        settle();
    }
    ~ProgramDirectory() { std::filesystem::remove_all(dir); }
    // A copy of the program started up over the directory.
    std::unique_ptr<Session> started() const {
        auto s = std::make_unique<Session>();
        s->machine.dos.map_drive('C', dir);
        s->machine.dos.map_drive('B', KESTRA_DATA_DIR);
        start_up(*s, CommandLine{});
        return s;
    }
    // The program directory as a while after its last change.
    void settle() const {
        const struct timeval past[2] = {{1, 0}, {1, 0}};
        ::utimes((dir / "KESTRA94").c_str(), past);
    }
};

// The directories read by a start-up, counted over the iterations.
void count_directory_reads(benchmark::State& state, uint64_t reads) {
    state.counters["directory_reads"] =
        benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kAvgIterations);
}

void BM_StartUp(benchmark::State& state) {
    ProgramDirectory p(static_cast<int>(state.range(0)));
    uint64_t reads = 0;
    for (auto _ : state) {
        reads += p.started()->machine.dos.directory_reads();
        // Each start-up measured is the first of a working day, not one a
        // moment after the last ended.
        state.PauseTiming();
        p.settle();
        state.ResumeTiming();
    }
    count_directory_reads(state, reads);
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

// Another copy ends (its exit rewrites the options file) and this one starts
// a moment later, quicker than anyone starts the program again by hand.
void BM_StartUpAfterAnotherCopyEnded(benchmark::State& state) {
    ProgramDirectory p(static_cast<int>(state.range(0)));
    uint64_t reads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        write_options(*p.started());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state.ResumeTiming();
        reads += p.started()->machine.dos.directory_reads();
    }
    count_directory_reads(state, reads);
}
BENCHMARK(BM_StartUpAfterAnotherCopyEnded)->Arg(0)->Arg(20000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestra
