// kestra-batch import: a new return, the calc assignments applied, primed
// from a federal return file, recalculated and every field printed; and the
// steps every command that primes a new return from a file shares.
#include <fstream>
#include <iostream>
#include <vector>

#include "batch/batch_commands.h"
#include "calc/recalc.h"
#include "import/federal_import.h"
#include "session.h"

namespace kestra {

int run_primed_return(std::span<const std::string_view> all_args, std::string_view usage,
                      const ReturnPrimer& prime) {
    const std::optional<NewReturnArgs> parsed = take_new_return_args(all_args);
    if (!parsed) return 2;
    const std::vector<std::string_view>& args = parsed->rest;
    if (args.empty()) {
        std::cerr << "usage: kestra-batch " << usage << "\n";
        return 2;
    }
    std::ifstream in{std::string(args[0]), std::ios::binary};
    if (!in) {
        std::cerr << "kestra-batch: cannot read " << args[0] << "\n";
        return 1;
    }
    Session s;
    const WorkFileCleanup cleanup(s);
    if (!start_batch_return(s, parsed->main_type)) return 1;
    if (const int status = apply_assignments(s, std::span(args).subspan(1)); status != 0) return status;
    // As in form entry, the return is calculated before the import reads
    // it (the months of residence decide which wages count).
    recalc_all(s, 0);
    const ByteSource source = [&in](uint8_t* buf, size_t n) {
        in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount());
    };
    if (!prime(s, source, args[0])) return 1;
    if (!print_all_fields(s)) return 1;
    return parsed->save_path.empty() || save_return_to_host(s, parsed->save_path) ? 0 : 1;
}

int run_import_command(std::span<const std::string_view> args) {
    return run_primed_return(args, "import [-n] FED.R94 [ASSIGN...] [--save FILE]",
                             [](Session& s, const ByteSource& source, std::string_view file) {
                                 if (import_federal_return(s, source, 0) == 1) return true;
                                 std::cerr << "kestra-batch: " << file
                                           << ": Error loading tax return (a damaged federal file)\n";
                                 return false;
                             });
}

}  // namespace kestra
