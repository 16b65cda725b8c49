// kestra-batch import-txf: a new return, the calc assignments applied,
// primed from a Tax Exchange Format file, recalculated and every field
// printed; what has no line in the return is listed on standard error.
#include <fstream>
#include <iostream>
#include <vector>

#include "batch/batch_commands.h"
#include "calc/recalc.h"
#include "import/txf_import.h"
#include "session.h"

namespace kestra {

int run_import_txf_command(std::span<const std::string_view> all_args) {
    const std::optional<NewReturnArgs> parsed = take_new_return_args(all_args);
    if (!parsed) return 2;
    const std::vector<std::string_view>& args = parsed->rest;
    if (args.empty()) {
        std::cerr << "usage: kestra-batch import-txf [-n] FILE.TXF [ASSIGN...] [--save FILE]\n";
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
    recalc_all(s, 0);
    const ByteSource source = [&in](uint8_t* buf, size_t n) {
        in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount());
    };
    const TxfImport imported = import_txf_file(s, source, 0);
    if (!imported.imported) {
        std::cerr << "kestra-batch: " << args[0] << ": " << txf_fault_text(imported.fault)
                  << " (not a TXF file; nothing imported)\n";
        return 1;
    }
    for (const std::string& text : imported.report)
        std::cerr << "kestra-batch: " << args[0] << ": not imported: " << text << "\n";
    if (!print_all_fields(s)) return 1;
    return parsed->save_path.empty() || save_return_to_host(s, parsed->save_path) ? 0 : 1;
}

}  // namespace kestra
