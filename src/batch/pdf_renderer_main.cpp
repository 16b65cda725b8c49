// kestra-pdf: draws printed pages as a PDF for kestra-batch, which hands
// them over as a file so that it need not load the graphics libraries.
//   kestra-pdf PAGES OUT.PDF
// OUT.PDF is made new (mode 600) and must not exist yet.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/host_files.h"
#include "print/pdf_renderer.h"
#include "print/printed_pages_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kestra-pdf PAGES OUT.PDF\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto pages = kestra::decode_printed_pages(bytes);
    if (!pages) {
        std::cerr << "kestra-pdf: " << argv[1] << ": not a file of printed pages\n";
        return 1;
    }
    std::string pdf, error;
    if (!kestra::render_pdf(*pages, pdf, error)) {
        std::cerr << "kestra-pdf: " << error << "\n";
        return 1;
    }
    // A new private file: it holds a client's return.
    std::string why;
    if (!kestra::write_new_private_file(argv[2], pdf, why)) {
        std::cerr << "kestra-pdf: " << argv[2] << ": cannot be written (" << why << ")\n";
        return 1;
    }
    return 0;
}
