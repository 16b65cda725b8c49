// Return files: listing a directory of 500 and of 20,000 returns (the list
// holds the first 500) with the client names of the visible rows, and saving and loading the largest return the
// catalogue allows with every field filled in.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "forms/catalogue.h"
#include "forms/field_binding.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "returns/return_directory.h"
#include "returns/return_file.h"
#include "returns/save_return.h"
#include "session.h"

namespace kestra {
namespace {

struct BenchSession {
    std::filesystem::path dir;
    std::unique_ptr<Session> s = std::make_unique<Session>();

    BenchSession() {
        dir = std::filesystem::temp_directory_path() /
              ("kestra-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir / "KESTRA94");
        std::filesystem::create_directories(dir / "DATA");
        s->machine.dos.map_drive('C', dir);
        s->machine.dos.map_drive('B', KESTRA_DATA_DIR);
        s->options.temp_path = "C:\\KESTRA94";
        s->options.data_path = "C:\\DATA";
        s->options.temp_file_mode = 2;
        s->shell.work_file_path = "C:\\KESTRA94\\TEMP!.S94";
        install_form_hooks(*s);
        load_catalogue(*s);
        reserve_form_data_region(*s);
        prepare_work_file(*s, true);
        new_return(*s, 1);
    }
    ~BenchSession() {
        s.reset();
        std::filesystem::remove_all(dir);
    }
};

// Every field of the current copy of the type holds a value that is not
// blank.
void fill_fields(Session& s, int type) {
    const int highest = s.screen.store.info[static_cast<size_t>(type)].highest_field;
    for (int i = 0; i <= highest; ++i) {
        ScreenField& f = s.screen.store.work.fields[static_cast<size_t>(i)];
        switch (value_class(field_kind_letter(f.kind))) {
            case ValueClass::Text: write_text(f.value, f.length, std::string(f.length, 'W')); break;
            case ValueClass::Char: f.value[0] = 'Y'; break;
            case ValueClass::Count: write_int16(f.value, 7); break;
            default: write_int32(f.value, 1234567); break;
        }
        s.forms.link_table(type)[static_cast<size_t>(i)] |= LINK_OVERRIDE;
    }
}

void build_largest_return(Session& s) {
    for (int type : {3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 5, 5}) add_form(s, type);
    while (s.forms.entry(STATEMENT_TYPE).instance_count < s.forms.entry(STATEMENT_TYPE).max_copies &&
           !s.forms.instances.full()) {
        load_form_screen(s, 1);
        if (attach_supporting_form(s, STATEMENT_TYPE, 0, 51) < 0) break;
    }
    for (int i = 0; i <= s.forms.instances.highest; ++i) {
        const int type = s.forms.instances[i].type;
        load_form_screen(s, type);
        select_copy(s, type, i);
        fill_fields(s, type);
    }
    s.forms.instruction_letter = s.forms.client_statement = 'Y';
}

void BM_ListDirectory(benchmark::State& state) {
    BenchSession b;
    Session& s = *b.s;
    const int files = static_cast<int>(state.range(0));
    for (int i = 0; i < files; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "C%05d.NJ4", files - 1 - i);
        std::string header{41, 0, 'H'};
        header += "04/12/9409:05CLIENT " + std::to_string(i) + std::string(25, ' ');
        header.resize(41);
        std::ofstream(b.dir / "DATA" / name, std::ios::binary) << header << std::string(200, 'x');
    }
    s.options.flags[1] = '2';
    for (auto _ : state) {
        s.returns.directory.reread = true;
        const int count = read_directory(s, s.options.data_path, ".NJ4");
        for (int row = 0; row < 16 && row < count; ++row)
            benchmark::DoNotOptimize(read_row_note(
                s, s.options.data_path, s.returns.directory.entries[static_cast<size_t>(row)].name, 'C'));
    }
}
BENCHMARK(BM_ListDirectory)->Arg(500)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SaveLargestReturn(benchmark::State& state) {
    BenchSession b;
    build_largest_return(*b.s);
    for (auto _ : state) store_return_file(*b.s, "C:\\DATA", "LARGEST", false);
    state.counters["instances"] = b.s->forms.instances.highest + 1;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(b.dir / "DATA" / "LARGEST.NJ4"));
}
BENCHMARK(BM_SaveLargestReturn)->Unit(benchmark::kMillisecond);

void BM_LoadLargestReturn(benchmark::State& state) {
    BenchSession b;
    build_largest_return(*b.s);
    store_return_file(*b.s, "C:\\DATA", "LARGEST", false);
    for (auto _ : state) read_return(*b.s, "C:\\DATA\\LARGEST.NJ4");
    state.counters["instances"] = b.s->forms.instances.highest + 1;
}
BENCHMARK(BM_LoadLargestReturn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestra
