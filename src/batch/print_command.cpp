// kestra-batch print: saved returns printed through the print job into host
// files or standard output, as the raw bytes a printer would receive or as
// PDF documents.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "calc/recalc.h"
#include "forms/work_file.h"
#include "letters/template_file.h"
#include "platform/host_files.h"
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

struct PrintRequest {
    char selection = '1';
    char model = 0;  // 0 the configured printer model
};

// One return file printed into OUT, in a session of its own (one of a
// season's when one is given).
int print_return(const PrintRequest& request, const std::string& in_path, const std::string& out_path,
                 Season* season = nullptr) {
    if (!may_write_output_file(out_path)) return 1;
    Session s;
    if (!open_batch_session(s, season)) return 1;
    // The client letter and invoice are built from the sections of the
    // program directory, as kestra puts them in place at start-up.
    install_template_sections(s);
    s.machine.set_keys(std::make_unique<AnswerKeys>());
    if (request.model != 0) s.options.printer.resize(2, '1'), s.options.printer[0] = request.model;
    load_printer_driver(s);
    if (!load_host_return(s, in_path).loaded) return 1;
    // A file another program or an older version wrote prints the figures
    // of today's rules, as F7 recalculates before it prints.
    recalc_all(s, 0);

    // An OUT ending in .pdf is the printed return as PDF, written whole.
    const PortDestination pdf = parse_port_destination("pdf:" + out_path, 1);
    // Raw bytes go to a new file beside OUT that takes its place once the
    // job is whole: a failed job leaves the last OUT as it was.
    std::optional<ReplacementFile> replacement;
    if (!is_standard_stream(out_path) && pdf.kind != PortKind::PdfFile) {
        replacement.emplace(out_path);
        if (!replacement->is_open()) {
            report_error({out_path, ": cannot be written (", replacement->why(), ")"});
            return 1;
        }
    }
    // OUT is a file, whatever it begins with: never a program to start.
    PortDestination raw;
    raw.kind = PortKind::File;
    raw.path = replacement ? replacement->path().string() : "/dev/stdout";
    s.print.port_override = pdf.kind == PortKind::PdfFile ? pdf : raw;
    set_print_flag(s.options, PrintFlag::ToPrinter, 'Y');
    set_print_flag(s.options, PrintFlag::Selection, request.selection);
    const int result = print_return_job(s);
    if (!s.print.missing_print_file.empty()) {
        report_error({message_text(40), ": ", s.print.missing_print_file});
        return 1;
    }
    if (s.print.output_lost || result == 27) {
        report_error({out_path, ": ", message_text(14)});
        return 1;
    }
    if (replacement && !replacement->commit()) {
        report_error({out_path, ": cannot be written (", replacement->why(), ")"});
        return 1;
    }
    return 0;
}

// Where --to DIR puts a return file's output: its base name (TAX for
// standard input, as a return without a name prints) with .LDT, the print
// file's extension, or .pdf.
std::string output_in_directory(const std::string& dir, const std::string& in_path, bool pdf) {
    std::string stem =
        is_standard_stream(in_path) ? std::string() : std::filesystem::path(in_path).stem().string();
    if (stem.empty()) stem = "TAX";
    return (std::filesystem::path(dir) / (stem + (pdf ? ".pdf" : ".LDT"))).string();
}

}  // namespace

int run_print_command(const BatchArguments& args) {
    const std::string selection_text = args.value("selection").value_or("1");
    const std::string model_text = args.value("model").value_or("");
    if (selection_text != "1" && selection_text != "3")
        return usage_error("print", "--selection takes 1 (the whole return) or 3 (the letters)");
    if (!model_text.empty() && (model_text.size() != 1 || model_text[0] < '1' || model_text[0] > '6'))
        return usage_error("print", "--model takes a printer model from 1 to 6");
    PrintRequest request;
    request.selection = selection_text[0];
    request.model = model_text.empty() ? 0 : model_text[0];
    const std::optional<std::string> to = args.value("to");
    if (!to) {
        if (args.has("pdf")) return usage_error("print", "--pdf goes with --to DIR");
        if (args.operands.size() != 2)
            return usage_error(
                "print", "print takes a return file and where to print it, or --to DIR and return files");
        return print_return(request, args.operands[0], args.operands[1]);
    }
    if (args.operands.empty()) return usage_error("print", "--to DIR takes one or more return files");
    std::error_code error;
    if (!std::filesystem::is_directory(*to, error)) {
        report_error({*to, ": not a directory"});
        return 1;
    }
    const bool pdf = args.has("pdf");
    return run_each_return(args.operands, false, [&](const std::string& in_path, Season& season) {
        return print_return(request, in_path, output_in_directory(*to, in_path, pdf), &season);
    });
}

}  // namespace kestra
