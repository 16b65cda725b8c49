// kestra-batch show, and the return files of calc --save: return files
// read from and written to host paths through the program's own reader and
// writer.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "batch/batch_commands.h"
#include "calc/recalc.h"
#include "forms/field_binding.h"
#include "forms/work_file.h"
#include "returns/return_file.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

bool take_save_option(std::span<const std::string_view> args, std::vector<std::string_view>& rest,
                      std::string& path) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--save") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) return false;
        path = std::string(args[++i]);
    }
    return true;
}

bool save_return_to_host(Session& s, const std::string& path) {
    std::vector<uint8_t> bytes;
    const int message = encode_return(s, bytes);
    if (message != 0) {
        std::cerr << "kestra-batch: " << path << ": " << message_text(message) << "\n";
        return false;
    }
    std::string why;
    if (host_file_locked(path)) {
        std::cerr << "kestra-batch: " << path << ": the return is in use at another workstation\n";
        return false;
    }
    if (!replace_host_file(path, bytes, why)) {
        std::cerr << "kestra-batch: " << path << ": cannot be written (" << why << ")\n";
        return false;
    }
    return true;
}

int run_show_command(std::span<const std::string_view> args) {
    bool recalc = false;
    std::vector<std::string_view> files;
    for (const std::string_view a : args) {
        if (a == "--recalc") recalc = true;
        else files.push_back(a);
    }
    if (files.size() != 1) {
        std::cerr << "usage: kestra-batch show [--recalc] FILE\n";
        return 2;
    }
    const std::string path(files.front());
    Session s;
    if (!open_batch_session(s)) return 1;
    const WorkFileCleanup cleanup(s);
    const HostReturn loaded = load_host_return(s, path);
    if (!loaded.loaded) return 1;
    if (recalc || loaded.recalc) recalc_all(s, 0);
    return print_all_fields(s) ? 0 : 1;
}

}  // namespace kestra
