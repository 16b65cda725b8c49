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
    {"import-txf", kestra::run_import_txf_command,
     "import-txf [-n] FILE.TXF [ASSIGN...] [--save FILE]   a new return primed from a Tax Exchange Format "
     "file, every field printed"},
    {"letter", kestra::run_letter_command,
     "letter FILE [--statement]   the client letter (or statement) of a return file as text"},
    {"pdf", kestra::run_pdf_command, "pdf IN OUT.pdf [--model M]   printer bytes rendered to a PDF"},
    {"print", kestra::run_print_command,
     "print FILE OUT [--selection 1|3] [--model M]   a return file printed as raw printer bytes (- stdout)"},
    {"audit", kestra::run_audit_command, "audit FILE    the audit report of a return file"},
    {"help", kestra::run_help_command, "help NAME [--form T] TOPIC   a help topic as text"},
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
    for (const BatchCommand& c : COMMANDS) {
        if (c.name != argv[1]) continue;
        const int status = c.run(args);
        // Output lost at the end fails a command that otherwise succeeded.
        return kestra::finish_output() || status != 0 ? status : 1;
    }
    return usage();
}
