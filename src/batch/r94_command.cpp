// kestra-batch r94: a federal return file written from a readable text.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "batch/batch_commands.h"
#include "batch/federal_text.h"
#include "platform/dos.h"

namespace kestra {

int run_r94_command(std::span<const std::string_view> args) {
    if (args.size() != 2) {
        std::cerr << "usage: kestra-batch r94 TEXT OUT.R94\n";
        return 2;
    }
    std::ifstream in{std::string(args[0]), std::ios::binary};
    if (!in) {
        std::cerr << "kestra-batch: cannot read " << args[0] << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytes;
    std::string error;
    if (!write_federal_text(text, bytes, error)) {
        std::cerr << "kestra-batch: " << args[0] << ": " << error << "\n";
        return 1;
    }
    // Written beside the target first, so that a failed write leaves no half file.
    std::string why;
    if (!replace_host_file(std::string(args[1]), bytes, why)) {
        std::cerr << "kestra-batch: cannot write " << args[1] << " (" << why << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace kestra
