// kestra-batch print: a saved return printed through the print job into a
// host file or standard output, as the raw bytes a printer would receive.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "batch/batch_commands.h"
#include "calc/recalc.h"
#include "forms/work_file.h"
#include "letters/template_file.h"
#include "platform/terminal.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/printer_driver.h"
#include "returns/return_file.h"
#include "returns/return_name.h"
#include "screen/message_line.h"
#include "session.h"
#include "shell/options_file.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr const char* USAGE = "usage: kestra-batch print FILE OUT [--selection 1|3] [--model 1-6]\n";

// Nobody sits at the keyboard: every prompt is answered with Enter and
// nothing is ever typed ahead, so Esc never stops a form.
class AnswerKeys : public KeySource {
  public:
    std::optional<KeyCode> next_key(int timeout_ms) override {
        if (timeout_ms == 0) return std::nullopt;
        return key::ENTER;
    }
};

}  // namespace

int run_print_command(std::span<const std::string_view> args) {
    std::vector<std::string_view> files;
    char selection = '1';
    char model = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if ((a == "--selection" || a == "--model") && i + 1 < args.size()) {
            const std::string_view v = args[++i];
            const bool ok = v.size() == 1 && (a == "--selection" ? (v[0] == '1' || v[0] == '3')
                                                                 : (v[0] >= '1' && v[0] <= '6'));
            if (!ok) {
                std::cerr << USAGE;
                return 2;
            }
            (a == "--selection" ? selection : model) = v[0];
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        std::cerr << USAGE;
        return 2;
    }
    const std::string in_path(files[0]);
    const std::string out_path(files[1]);

    Session s;
    if (!open_batch_session(s)) return 1;
    const WorkFileCleanup cleanup(s);
    // The client letter and invoice are built from the sections of the
    // program directory, as kestra puts them in place at start-up.
    install_template_sections(s);
    s.machine.set_keys(std::make_unique<AnswerKeys>());
    if (model != 0) s.options.printer.resize(2, '1'), s.options.printer[0] = model;
    load_printer_driver(s);
    if (!load_host_return(s, in_path).loaded) return 1;
    // A file another program or an older version wrote prints the figures
    // of today's rules, as F7 recalculates before it prints.
    recalc_all(s, 0);

    // An OUT ending in .pdf is the printed return as PDF, written whole.
    const PortDestination pdf = parse_port_destination("pdf:" + out_path, 1);
    if (out_path != "-" && pdf.kind != PortKind::PdfFile) {
        std::ofstream truncate(out_path, std::ios::binary | std::ios::trunc);
        if (!truncate) {
            std::cerr << "kestra-batch: " << out_path << ": cannot be written\n";
            return 1;
        }
    }
    // OUT is a file, whatever it begins with: never a program to start.
    PortDestination raw;
    raw.kind = PortKind::File;
    raw.path = out_path == "-" ? "/dev/stdout" : out_path;
    s.print.port_override = pdf.kind == PortKind::PdfFile ? pdf : raw;
    set_print_flag(s.options, PrintFlag::ToPrinter, 'Y');
    set_print_flag(s.options, PrintFlag::Selection, selection);
    const int result = print_return_job(s);
    if (!s.print.missing_print_file.empty()) {
        std::cerr << "kestra-batch: " << message_text(40) << ": " << s.print.missing_print_file << "\n";
        return 1;
    }
    if (s.print.output_lost || result == 27) {
        std::cerr << "kestra-batch: " << out_path << ": " << message_text(14) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace kestra
