// kestra-batch r94: a federal return file written from a readable text.

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "batch/federal_text.h"

namespace kestra {

int run_r94_command(const BatchArguments& args) {
    if (args.operands.size() != 2)
        return usage_error("r94", "r94 takes a text and the federal file to write");
    const std::string& text_path = args.operands[0];
    const std::optional<std::string> text = read_input_file(text_path);
    if (!text || !may_write_output_file(args.operands[1])) return 1;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!write_federal_text(*text, bytes, error)) {
        report_error({text_path, ": ", error});
        return 1;
    }
    // Written beside the target first, so that a failed write leaves no half file.
    return write_output_file(args.operands[1],
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
               ? 0
               : 1;
}

}  // namespace kestra
