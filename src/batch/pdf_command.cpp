// kestra-batch pdf: a print output file or any raw printer byte stream
// rendered to a PDF as the printer of the chosen model would print it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "batch/batch_commands.h"
#include "print/pdf_renderer.h"
#include "print/print_settings.h"
#include "print/printer_language.h"
#include "session.h"
#include "shell/start_up.h"
#include "text/conversions.h"

namespace kestra {

bool write_pdf_to_host(const PrintedPages& pages, const std::string& path) {
    std::string pdf, error;
    if (!render_pdf(pages, pdf, error)) {
        std::cerr << "kestra-batch: " << path << ": " << error << "\n";
        return false;
    }
    std::string why;
    if (!replace_host_file(path, pdf, why)) {
        std::cerr << "kestra-batch: " << path << ": cannot be written (" << why << ")\n";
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
    char model_code = model.empty() ? '\0' : model[0];
    if (model_code == '\0') {
        // The printer model of the settings in the program directory.
        Session s;
        map_drives_from_environment(s.machine.dos, KESTRA_DATA_DIR);
        enter_program_directory(s);
        read_or_default_options(s, false);
        model_code = printer_model(s.options);
    }
    const PrintedPages pages = lay_out_printer_bytes(bytes, printer_language(model_code));
    if (pages.truncated) std::cerr << "kestra-batch: " << in_path << ": too long, the rest is left out\n";
    if (!write_pdf_to_host(pages, std::string(files[1]))) return 1;
    std::cout << pages.pages.size() << " pages\n";
    return 0;
}

}  // namespace kestra
