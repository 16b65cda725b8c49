#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "batch/batch_commands.h"
#include "forms/catalogue.h"
#include "forms/field_binding.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "letters/print_letter.h"
#include "returns/return_file.h"
#include "returns/return_name.h"
#include "screen/message_line.h"
#include "session.h"
#include "shell/start_up.h"
#include "text/conversions.h"

namespace kestra {

bool open_batch_session(Session& s) {
    map_drives_from_environment(s.machine.dos, KESTRA_DATA_DIR);
    // Today's date, as letters and saved returns show it, fixed as for kestra.
    if (const char* c = std::getenv("KESTRA_CLOCK"); c != nullptr && *c != '\0') {
        const auto t = parse_clock_setting(c);
        if (!t) {
            std::cerr << "kestra-batch: KESTRA_CLOCK must read YYYY-MM-DD HH:MM[:SS]\n";
            return false;
        }
        s.machine.clock.fix(*t);
    }
    enter_program_directory(s);
    read_or_default_options(s, false);
    name_work_file(s, s.options.temp_path, ".S94");
    remove_work_file_at_signal_end(s);
    std::string report = load_catalogue(s);
    if (!report.empty()) {
        std::cerr << "kestra-batch: " << report << "\n";
        return false;
    }
    if (reserve_form_data_region(s) != 1) {
        std::cerr << "kestra-batch: not enough memory\n";
        return false;
    }
    install_letter_print_hooks(s);
    return true;
}

namespace {

bool output_lost(const char* why) {
    std::cerr << "kestra-batch: the output could not be written: " << why << "\n";
    return false;
}

}  // namespace

bool write_output(std::string_view text) {
    // Whatever the streams hold goes first, so that the output keeps its order.
    if (!finish_output()) return false;
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return output_lost(std::strerror(errno));
        if (n == 0) return output_lost("nothing was taken");
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool finish_output() {
    errno = 0;
    if (!std::cout.flush() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        return output_lost(errno != 0 ? std::strerror(errno) : "the stream failed");
    return true;
}

HostReturn load_host_return(Session& s, const std::string& path) {
    // A FIFO or a device is no return file (and reading one could wait for ever).
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::cerr << "kestra-batch: " << path << ": not a return file\n";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "kestra-batch: " << path << ": cannot be opened\n";
        return {};
    }
    if (prepare_work_file(s, false, WorkFileCreation::AtFirstWrite) != 1) {
        std::cerr << "kestra-batch: the work file cannot be prepared\n";
        return {};
    }
    const ReadOutcome outcome = decode_return(s, [&in](uint8_t* buf, size_t n) {
        in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount());
    });
    if (outcome.message != 0) {
        std::cerr << "kestra-batch: " << path << ": " << message_text(outcome.message) << "\n";
        return {};
    }
    s.shell.return_name = padded_return_name(std::filesystem::path(path).stem().string());
    return {true, outcome.recalc};
}

WorkFileCleanup::~WorkFileCleanup() {
    WorkFile& wf = s_.forms.work_file;
    if (!wf.used) return;
    wf.file.reset();
    s_.machine.dos.remove(s_.shell.work_file_path);
}

}  // namespace kestra
