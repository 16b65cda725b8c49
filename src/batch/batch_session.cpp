#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "forms/catalogue.h"
#include "forms/field_binding.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "letters/print_letter.h"
#include "platform/dos.h"
#include "platform/host_files.h"
#include "returns/return_file.h"
#include "returns/return_name.h"
#include "screen/message_line.h"
#include "session.h"
#include "shell/start_up.h"
#include "text/conversions.h"

namespace kestra {

bool open_batch_session(Session& s, Season* season) {
    map_drives_from_environment(s.machine.dos, default_drive_b());
    if (season != nullptr) {
        if (season->directory_names) s.machine.dos.share_name_indexes(season->directory_names);
        else season->directory_names = s.machine.dos.name_indexes();
    }
    // Today's date, as letters and saved returns show it, fixed as for kestra.
    if (const char* c = std::getenv("KESTRA_CLOCK"); c != nullptr && *c != '\0') {
        const auto t = parse_clock_setting(c);
        if (!t) {
            report_error({"KESTRA_CLOCK must read YYYY-MM-DD HH:MM[:SS]"});
            return false;
        }
        s.machine.clock.fix(*t);
    }
    enter_program_directory(s);
    read_or_default_options(s, false);
    // The copies a return swaps out stay in memory: a run lasts a moment
    // and makes no work file.
    prepare_work_file(s, false, WorkFileCreation::InMemory);
    std::string report = load_catalogue(s);
    if (!report.empty()) {
        report_error({report});
        return false;
    }
    if (reserve_form_data_region(s) != 1) {
        report_error({"not enough memory"});
        return false;
    }
    install_letter_print_hooks(s);
    return true;
}

namespace {

std::nullopt_t input_fault(const std::string& name, std::string_view why) {
    report_error({name, ": ", why});
    return std::nullopt;
}

bool output_lost(const char* why) {
    report_error({"the output could not be written: ", why});
    return false;
}

}  // namespace

bool write_output(std::string_view text) {
    // Whatever stdout holds goes first, so that the output keeps its order.
    if (!finish_output()) return false;
    std::string why;
    return write_all(STDOUT_FILENO, text, why) || output_lost(why.c_str());
}

bool finish_output() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        return output_lost(errno != 0 ? std::strerror(errno) : "the stream failed");
    return true;
}

std::optional<std::string> read_input_file(const std::string& name, std::string_view not_regular) {
    std::string bytes, why;
    if (is_standard_stream(name)) {
        if (read_standard_input(MAX_INPUT_FILE, bytes, why)) return bytes;
        return input_fault(name, why);
    }
    const HostRead read = read_regular_host_file(name, MAX_INPUT_FILE, bytes, why);
    if (read == HostRead::Read) return bytes;
    if (read == HostRead::NotRegular && !not_regular.empty()) why = not_regular;
    return input_fault(name, why);
}

std::function<size_t(uint8_t* buf, size_t n)> memory_source(std::string_view bytes) {
    return [bytes](uint8_t* buf, size_t n) mutable {
        const size_t taken = std::min(n, bytes.size());
        std::memcpy(buf, bytes.data(), taken);
        bytes.remove_prefix(taken);
        return taken;
    };
}

bool may_write_output_file(const std::string& name) {
    std::string why;
    if (is_standard_stream(name) || may_write_host_file(name, why)) return true;
    report_error({name, ": cannot be written (", why, ")"});
    return false;
}

bool write_output_file(const std::string& name, std::string_view bytes) {
    if (is_standard_stream(name)) return write_output(bytes);
    std::string why;
    if (!replace_host_file(name, bytes, why)) {
        report_error({name, ": cannot be written (", why, ")"});
        return false;
    }
    return true;
}

HostReturn load_host_return(Session& s, const std::string& path) {
    const std::optional<std::string> bytes = read_input_file(path, "not a return file");
    if (!bytes) return {};
    const ReadOutcome outcome = decode_return(
        s, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (outcome.message != 0) {
        report_error({path, ": ", message_text(outcome.message)});
        return {};
    }
    // A return read from standard input has no name of its own.
    const std::string name =
        is_standard_stream(path) ? std::string() : std::filesystem::path(path).stem().string();
    s.shell.return_name = padded_return_name(name);
    return {true, outcome.recalc};
}

int run_each_return(const std::vector<std::string>& files, bool headed,
                    const std::function<int(const std::string& file, Season& season)>& one) {
    Season season;
    int status = 0;
    for (const std::string& file : files) {
        if (headed && files.size() > 1 && !write_output("==> " + file + " <==\n")) return 1;
        const int done = one(file, season);
        status = status == 1 || done == 1 ? 1 : std::max(status, done);
        if (!finish_output()) return 1;
    }
    return status;
}

}  // namespace kestra
