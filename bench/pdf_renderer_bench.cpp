// Rendering a whole printed return to PDF: the printer bytes of a return of
// 60 full pages (every line 80 columns of text and box drawing, amounts
// underlined and emphasized) laid out and drawn, for each printer language.
#include <benchmark/benchmark.h>

#include <string>

#include "print/pdf_renderer.h"
#include "print/printer_language.h"

namespace kestra {
namespace {

constexpr int PAGES = 60;

std::string printed_return(PrinterLanguage language) {
    const bool pcl = language == PrinterLanguage::Pcl5;
    const std::string reset = pcl ? "\x1b"
                                    "E\x1b&l0E\x1b&l66F"
                                  : "\x1b@";
    const std::string underline_on = pcl ? "\x1b&d0D" : "\x1b-1";
    const std::string underline_off = pcl ? "\x1b&d@" : "\x1b-0";
    const std::string bold_on = pcl ? "\x1b(s3B"
                                    : "\x1b"
                                      "E";
    const std::string bold_off = pcl ? "\x1b(s0B"
                                     : "\x1b"
                                       "F";
    std::string bytes;
    for (int page = 0; page < PAGES; ++page) {
        bytes += reset;
        for (int line = 0; line < 64; ++line) {
            if (line % 8 == 0) {
                bytes += "\xc3" + std::string(78, '\xc4') + "\xb4\r\n";
                continue;
            }
            bytes +=
                "\xb3 " + std::to_string(line) + " Wages, salaries, tips and other employee compensation ";
            bytes += underline_on + bold_on + "   1,234,567.89" + bold_off + underline_off + "\xb3\r\n";
        }
        bytes += "\f";
    }
    return bytes;
}

void BM_RenderReturnToPdf(benchmark::State& state) {
    const auto language = static_cast<PrinterLanguage>(state.range(0));
    const std::string bytes = printed_return(language);
    size_t pdf_size = 0;
    for (auto _ : state) {
        std::string pdf, error;
        const PrintedPages pages = lay_out_printer_bytes(bytes, language);
        if (!render_pdf(pages, pdf, error)) state.SkipWithError(error.c_str());
        pdf_size = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes_in"] = static_cast<double>(bytes.size());
    state.counters["pdf_bytes"] = static_cast<double>(pdf_size);
}
BENCHMARK(BM_RenderReturnToPdf)
    ->Arg(static_cast<int>(PrinterLanguage::EscP24))
    ->Arg(static_cast<int>(PrinterLanguage::Proprinter9))
    ->Arg(static_cast<int>(PrinterLanguage::Pcl5))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestra
