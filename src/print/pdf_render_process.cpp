// The PDF renderer of kestra-batch: the pages go to the companion program
// kestra-pdf beside it, which draws them with cairo, so that kestra-batch
// itself loads no graphics library and starts as fast as a plain program.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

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

// A directory of our own for the two files the renderer reads and writes.
std::filesystem::path private_directory() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto dir = base / ("kestra-pdf-" + std::to_string(random()));
        if (std::filesystem::create_directory(dir, ec)) return dir;
    }
    return {};
}

}  // namespace

bool render_pdf(const PrintedPages& pages, std::string& pdf, std::string& error) {
    const std::filesystem::path renderer = renderer_path();
    const std::filesystem::path dir = private_directory();
    if (dir.empty()) {
        error = "no temporary directory for the PDF";
        return false;
    }
    const auto pages_file = dir / "PAGES";
    const auto pdf_file = dir / "OUT.PDF";
    bool done = false;
    {
        std::ofstream out(pages_file, std::ios::binary);
        const std::string bytes = encode_printed_pages(pages);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            error = "the printed pages cannot be handed to " + renderer.string();
        } else if (const int status =
                       run_host_program(renderer, {pages_file.string(), pdf_file.string()}, {});
                   status != 0) {
            error = status < 0 ? renderer.string() + " cannot be started" : renderer.string() + " failed";
        } else {
            std::ifstream in(pdf_file, std::ios::binary);
            pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            done = in.good() || in.eof();
            if (!done) error = "the PDF of " + renderer.string() + " cannot be read";
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return done;
}

}  // namespace kestra
