// Any bytes as the file of printed pages the PDF companion reads: decoded,
// and what decodes is drawn as a PDF, which must then succeed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "print/pdf_renderer.h"
#include "print/printed_pages_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    const auto pages = decode_printed_pages(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!pages) return 0;
    if (encode_printed_pages(*pages) != std::string_view(reinterpret_cast<const char*>(data), size))
        __builtin_trap();
    std::string pdf, error;
    if (!render_pdf(*pages, pdf, error)) __builtin_trap();
    return 0;
}
