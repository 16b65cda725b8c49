// kestra-batch print: a saved return printed through the print job into a
// host file or standard output, as the raw bytes a printer would receive.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "batch/batch_commands.h"
#include "forms/work_file.h"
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

// The settings the program itself would use: its options file on C:, or
// the system defaults.
void read_program_options(Session& s) {
    Dos& dos = s.machine.dos;
    const std::string dir = "C:\\KESTRA94";
    if (!dos.is_directory(dir)) dos.make_directory(dir);
    dos.select_drive(2);
    dos.change_directory(dir);
    s.shell.program_dir = dir;
    s.screen.store.program_dir = dir;
    if (auto f = dos.open(join_path(dir, "RI94.OPT", ""), OpenMode::Read)) read_options(s, *f);
    else set_default_options(s);
}

bool load_host_return(Session& s, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "kestra-batch: " << path << ": cannot be opened\n";
        return false;
    }
    s.shell.work_file_path = join_path(s.options.temp_path, "TEMP!", ".S94");
    if (prepare_work_file(s, false) != 1) {
        std::cerr << "kestra-batch: the work file cannot be prepared\n";
        return false;
    }
    const ReadOutcome outcome = decode_return(s, [&in](uint8_t* buf, size_t n) {
        in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount());
    });
    if (outcome.message != 0) {
        std::cerr << "kestra-batch: " << path << ": " << message_text(outcome.message) << "\n";
        return false;
    }
    s.shell.return_name = padded_return_name(std::filesystem::path(path).stem().string());
    return true;
}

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
    install_form_hooks(s);
    s.machine.set_keys(std::make_unique<AnswerKeys>());
    read_program_options(s);
    if (model != 0) s.options.printer.resize(2, '1'), s.options.printer[0] = model;
    load_printer_driver(s);
    if (!load_host_return(s, in_path)) return 1;

    if (out_path != "-") {
        std::ofstream truncate(out_path, std::ios::binary | std::ios::trunc);
        if (!truncate) {
            std::cerr << "kestra-batch: " << out_path << ": cannot be written\n";
            return 1;
        }
    }
    s.print.port_override = parse_port_destination(out_path == "-" ? "/dev/stdout" : out_path, 1);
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
