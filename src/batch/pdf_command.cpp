// kestra-batch pdf: a print output file or any raw printer byte stream
// rendered to a PDF as the printer of the chosen model would print it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "batch/batch_commands.h"
#include "print/pdf_renderer.h"
#include "print/printer_language.h"
#include "session.h"
#include "shell/options_file.h"
#include "text/conversions.h"

namespace kestra {

char batch_printer_model(Session& s) {
    if (auto f = s.machine.dos.open(join_path(s.shell.program_dir, "RI94.OPT", ""), OpenMode::Read))
        read_options(s, *f);
    return s.options.printer.empty() ? '2' : s.options.printer[0];
}

static bool write_host_file_replacing(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".$$$";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::error_code ec;
    if (!out || (std::filesystem::rename(temporary, path, ec), ec)) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

bool write_pdf_to_host(const PrintedPages& pages, const std::string& path) {
    std::string pdf, error;
    if (!render_pdf(pages, pdf, error)) {
        std::cerr << "kestra-batch: " << path << ": " << error << "\n";
        return false;
    }
    if (!write_host_file_replacing(path, pdf)) {
        std::cerr << "kestra-batch: " << path << ": cannot be written\n";
        return false;
    }
    return true;
}

int run_pdf_command(std::span<const std::string_view> args) {
    std::vector<std::string_view> files;
    std::string_view model;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--model" && i + 1 < args.size()) model = args[++i];
        else files.push_back(args[i]);
    }
    if (files.size() != 2 || (!model.empty() && (model.size() != 1 || model[0] < '1' || model[0] > '6'))) {
        std::cerr << "usage: kestra-batch pdf IN OUT.pdf [--model 1-6]\n";
        return 2;
    }
    const std::string in_path(files[0]);
    std::ifstream in(in_path, std::ios::binary);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(in_path, ec)) {
        std::cerr << "kestra-batch: " << in_path << ": cannot be read\n";
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    char printer_model = model.empty() ? '\0' : model[0];
    if (printer_model == '\0') {
        Session s;
        map_drives_from_environment(s.machine.dos, KESTRA_DATA_DIR);
        printer_model = batch_printer_model(s);
    }
    const PrintedPages pages = lay_out_printer_bytes(bytes, printer_language(printer_model));
    if (pages.truncated) std::cerr << "kestra-batch: " << in_path << ": too long, the rest is left out\n";
    if (!write_pdf_to_host(pages, std::string(files[1]))) return 1;
    std::cout << pages.pages.size() << " pages\n";
    return 0;
}

}  // namespace kestra
