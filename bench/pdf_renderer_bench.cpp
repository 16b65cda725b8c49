// Rendering the print output of the largest return to PDF: its printer
// bytes (the whole return on plain paper) laid out as the printer model
// prints them and drawn, for an Epson, an IBM and an HP model.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "largest_return.h"
#include "print/pdf_renderer.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/printer_driver.h"
#include "print/printer_language.h"

namespace kestra {
namespace {

// The print output file of the largest return printed with the model's driver.
std::string largest_print_output(char model) {
    LargestReturn r;
    r.s->options.printer = std::string(1, model) + "1";
    load_printer_driver(*r.s);
    set_print_flag(r.s->options, PrintFlag::MainMode, '1');
    set_print_flag(r.s->options, PrintFlag::ScheduleStyle, '1');
    print_return_job(*r.s);
    std::ifstream in(r.dir / "KESTRA94" / "LARGEST.LDT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_RenderLargestReturnToPdf(benchmark::State& state) {
    const char model = static_cast<char>('0' + state.range(0));
    const std::string bytes = largest_print_output(model);
    size_t pages = 0, pdf_size = 0;
    for (auto _ : state) {
        std::string pdf, error;
        const PrintedPages laid_out = lay_out_printer_bytes(bytes, printer_language(model));
        if (!render_pdf(laid_out, pdf, error)) state.SkipWithError(error.c_str());
        pages = laid_out.pages.size();
        pdf_size = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes_in"] = static_cast<double>(bytes.size());
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pdf_bytes"] = static_cast<double>(pdf_size);
}
BENCHMARK(BM_RenderLargestReturnToPdf)->Arg(2)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestra
