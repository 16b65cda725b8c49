// Any bytes as a printer stream: the first byte picks the printer model, the
// rest is laid out as that printer would, and a stream of a few pages is
// drawn as a PDF whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "print/pdf_renderer.h"
#include "print/printer_language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    if (size == 0) return 0;
    const PrinterLanguage language = printer_language(static_cast<char>('1' + data[0] % 5));
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const PrintedPages pages = lay_out_printer_bytes(bytes, language);
    for (const PrintedPage& page : pages.pages)
        for (const PrintedChar& c : page.chars)
            if (c.x < 0 || c.x + c.advance > SHEET_WIDTH + 0.1f || c.baseline < 0) __builtin_trap();
    if (pages.pages.size() <= 8) {
        std::string pdf, error;
        if (!render_pdf(pages, pdf, error) || pdf.rfind("%PDF-", 0) != 0 || !pdf.ends_with("%%EOF\n"))
            __builtin_trap();
    }
    return 0;
}
