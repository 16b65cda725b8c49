// kestra-batch import: a new return, the calc assignments applied, primed
// from a federal return file, recalculated and every field printed; and the
// steps every command that primes a new return from a file shares.
#include <vector>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "calc/recalc.h"
#include "import/federal_import.h"
#include "session.h"

namespace kestra {

int run_primed_return(const BatchArguments& args, std::string_view command, const ReturnPrimer& prime) {
    const std::optional<NewReturnArgs> parsed = take_new_return_args(args);
    if (!parsed) return 2;
    if (args.operands.empty())
        return usage_error(command, std::string(command) + " needs the file to import");
    const std::string& file = args.operands[0];
    const std::optional<std::string> bytes = read_input_file(file);
    if (!bytes || (!parsed->save_path.empty() && !may_write_output_file(parsed->save_path))) return 1;
    Session s;
    if (!start_batch_return(s, parsed->main_type)) return 1;
    if (const int status = apply_assignments(s, std::span(args.operands).subspan(1)); status != 0)
        return status;
    // As in form entry, the return is calculated before the import reads
    // it (the months of residence decide which wages count).
    recalc_all(s, 0);
    if (!prime(s, memory_source(*bytes), file)) return 1;
    return finish_new_return(s, *parsed);
}

int run_import_command(const BatchArguments& args) {
    return run_primed_return(args, "import", [](Session& s, const ByteSource& source, std::string_view file) {
        if (import_federal_return(s, source, 0) == 1) return true;
        report_error({file, ": Error loading tax return (a damaged federal file)"});
        return false;
    });
}

}  // namespace kestra
