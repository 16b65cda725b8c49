// kestra-batch pdf: a print output file or any raw printer byte stream
// rendered to a PDF as the printer of the chosen model would print it.

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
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
        report_error({path, ": ", error});
        return false;
    }
    return write_output_file(path, pdf);
}

int run_pdf_command(const BatchArguments& args) {
    const std::string model = args.value("model").value_or("");
    if (!model.empty() && (model.size() != 1 || model[0] < '1' || model[0] > '6'))
        return usage_error("pdf", "--model takes a printer model from 1 to 6");
    if (args.operands.size() != 2)
        return usage_error("pdf", "pdf takes the printer bytes and the PDF to write");
    const std::string& in_path = args.operands[0];
    const std::string& out_path = args.operands[1];
    const std::optional<std::string> bytes = read_input_file(in_path);
    if (!bytes || !may_write_output_file(out_path)) return 1;
    char model_code = model.empty() ? '\0' : model[0];
    if (model_code == '\0') {
        // The printer model of the settings in the program directory.
        Session s;
        map_drives_from_environment(s.machine.dos, default_drive_b());
        enter_program_directory(s);
        read_or_default_options(s, false);
        model_code = printer_model(s.options);
    }
    const PrintedPages pages = lay_out_printer_bytes(*bytes, printer_language(model_code));
    // A PDF of only the first pages would pass for the whole print.
    if (pages.truncated) {
        report_error({in_path, ": too long for one PDF; nothing written"});
        return 1;
    }
    if (!write_pdf_to_host(pages, out_path)) return 1;
    // With the PDF on standard output, the count goes beside it.
    const std::string count = std::to_string(pages.pages.size()) + " pages\n";
    if (is_standard_stream(out_path)) write_error_text(count);
    else put_output({count});
    return 0;
}

}  // namespace kestra
