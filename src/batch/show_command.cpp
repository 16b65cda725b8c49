// kestra-batch show, and the return files of calc --save: return files
// read from and written to host paths (or the standard streams) through the
// program's own reader and writer.
#include <vector>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "batch/return_json.h"
#include "calc/recalc.h"
#include "forms/field_binding.h"
#include "forms/work_file.h"
#include "returns/return_file.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

bool save_return_to_host(Session& s, const std::string& path) {
    std::vector<uint8_t> bytes;
    const int message = encode_return(s, bytes);
    if (message != 0) {
        report_error({path, ": ", message_text(message)});
        return false;
    }
    if (!is_standard_stream(path) && host_file_locked(path)) {
        report_error({path, ": the return is in use at another workstation"});
        return false;
    }
    return write_output_file(path,
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace {

// One return file listed, in a session of its own.
int show_return(const BatchArguments& args, const std::string& path, Season& season) {
    Session s;
    if (!open_batch_session(s, &season)) return 1;
    const HostReturn loaded = load_host_return(s, path);
    if (!loaded.loaded) return 1;
    if (args.has("recalc") || loaded.recalc) recalc_all(s, 0);
    const bool printed = args.has("json") ? write_output(return_json_text(s)) : print_all_fields(s);
    return printed ? 0 : 1;
}

}  // namespace

int run_show_command(const BatchArguments& args) {
    if (args.operands.empty()) return usage_error("show", "show takes one return file or more");
    return run_each_return(args.operands, true, [&args](const std::string& path, Season& season) {
        return show_return(args, path, season);
    });
}

}  // namespace kestra
