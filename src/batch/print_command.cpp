// kestra-batch print: a saved return printed through the print job into a
// host file or standard output, as the raw bytes a printer would receive.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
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

int run_print_command(const BatchArguments& args) {
    const std::string selection_text = args.value("selection").value_or("1");
    const std::string model_text = args.value("model").value_or("");
    if (selection_text != "1" && selection_text != "3")
        return usage_error("print", "--selection takes 1 (the whole return) or 3 (the letters)");
    if (!model_text.empty() && (model_text.size() != 1 || model_text[0] < '1' || model_text[0] > '6'))
        return usage_error("print", "--model takes a printer model from 1 to 6");
    if (args.operands.size() != 2)
        return usage_error("print", "print takes a return file and where to print it");
    const char selection = selection_text[0];
    const char model = model_text.empty() ? 0 : model_text[0];
    const std::string& in_path = args.operands[0];
    const std::string& out_path = args.operands[1];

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
    if (!is_standard_stream(out_path) && pdf.kind != PortKind::PdfFile) {
        std::ofstream truncate(out_path, std::ios::binary | std::ios::trunc);
        if (!truncate) {
            std::cerr << "kestra-batch: " << out_path << ": cannot be written\n";
            return 1;
        }
    }
    // OUT is a file, whatever it begins with: never a program to start.
    PortDestination raw;
    raw.kind = PortKind::File;
    raw.path = is_standard_stream(out_path) ? "/dev/stdout" : out_path;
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
