// kestra-batch: non-interactive access to the program's own code for
// scripts and tests. The first argument names the command.
#include <array>
#include <iostream>
#include <string_view>
#include <vector>

#include "batch/batch_commands.h"

namespace {

struct BatchCommand {
    std::string_view name;
    int (*run)(std::span<const std::string_view> args);
    std::string_view usage;
};

constexpr BatchCommand COMMANDS[] = {
    {"fields", kestra::run_fields_command, "fields T      the fields of form type T"},
    {"calc", kestra::run_calc_command,
     "calc [-n] [ASSIGN...] [--save FILE]   a new return, recalculated, every field printed"},
    {"show", kestra::run_show_command, "show [--recalc] FILE   a return file, every field printed"},
    {"r94", kestra::run_r94_command, "r94 TEXT OUT.R94   a federal return file written from a readable text"},
    {"import", kestra::run_import_command,
     "import [-n] FED.R94 [ASSIGN...] [--save FILE]   a new return primed from a federal file, every field "
     "printed"},
    {"print", kestra::run_print_command,
     "print FILE OUT [--selection 1|3] [--model M]   a return file printed as raw printer bytes (- stdout)"},
};

int usage() {
    std::cerr << "usage: kestra-batch COMMAND [ARGUMENTS]\n";
    for (const BatchCommand& c : COMMANDS) std::cerr << "  " << c.usage << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::vector<std::string_view> args(argv + 2, argv + argc);
    for (const BatchCommand& c : COMMANDS)
        if (c.name == argv[1]) return c.run(args);
    return usage();
}
