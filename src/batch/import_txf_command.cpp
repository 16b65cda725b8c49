// kestra-batch import-txf: a new return, the calc assignments applied,
// primed from a Tax Exchange Format file, recalculated and every field
// printed; what has no line in the return is listed on standard error.
#include "batch/batch_commands.h"
#include "batch/batch_output.h"
#include "import/txf_import.h"

namespace kestra {

int run_import_txf_command(const BatchArguments& args) {
    return run_primed_return(
        args, "import-txf", [](Session& s, const ByteSource& source, std::string_view file) {
            const TxfImport imported = import_txf_file(s, source, 0);
            if (!imported.imported) {
                report_error(
                    {file, ": ", txf_fault_text(imported.fault), " (not a TXF file; nothing imported)"});
                return false;
            }
            for (const std::string& text : imported.report) report_error({file, ": not imported: ", text});
            return true;
        });
}

}  // namespace kestra
