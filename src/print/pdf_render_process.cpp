// The PDF renderer of kestra-batch: the pages go to the companion program
// kestra-pdf beside it, which draws them with cairo, so that kestra-batch
// itself loads no graphics library and starts as fast as a plain program.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host_files.h"
#include "platform/process.h"
#include "print/pdf_renderer.h"
#include "print/printed_pages_file.h"

namespace kestra {

namespace {

constexpr const char* RENDERER = "kestra-pdf";

// The companion program: in the installation's directory of helper
// programs (relative to ours), or beside us in a build tree.
std::filesystem::path renderer_path() {
    const std::filesystem::path own = own_program_directory();
    const std::filesystem::path installed = (own / KESTRA_INSTALLED_LIBEXEC / RENDERER).lexically_normal();
    std::error_code ec;
    return std::filesystem::is_regular_file(installed, ec) ? installed : own / RENDERER;
}

}  // namespace

bool render_pdf(const PrintedPages& pages, std::string& pdf, std::string& error) {
    const std::filesystem::path renderer = renderer_path();
    // A directory of our own for the two files the renderer reads and
    // writes: they hold the client's return.
    const PrivateDirectory dir("kestra-pdf");
    if (dir.path().empty()) {
        error = "no temporary directory for the PDF";
        return false;
    }
    const auto pages_file = dir.path() / "PAGES";
    const auto pdf_file = dir.path() / "OUT.PDF";
    std::string why;
    if (!write_new_private_file(pages_file, encode_printed_pages(pages), why)) {
        error = "the printed pages cannot be handed to " + renderer.string() + " (" + why + ")";
        return false;
    }
    if (const int status = run_host_program(renderer, {pages_file.string(), pdf_file.string()}, {});
        status != 0) {
        error = status < 0 ? renderer.string() + " cannot be started" : renderer.string() + " failed";
        return false;
    }
    std::ifstream in(pdf_file, std::ios::binary);
    pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.good() || in.eof()) return true;
    error = "the PDF of " + renderer.string() + " cannot be read";
    return false;
}

}  // namespace kestra
