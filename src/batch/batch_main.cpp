// kestra-batch: non-interactive access to the program's own code for
// scripts and tests. The first argument names the command; its options and
// operands follow in any order, as GNU tools take them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "shell/version.h"

namespace {

using kestra::BatchArguments;
using kestra::BatchOption;

using kestra::NEW_RETURN_OPTIONS;
constexpr BatchOption JSON_ONLY[] = {{"json", 0, false}};
constexpr BatchOption SHOW_OPTIONS[] = {{"recalc", 0, false}, {"json", 0, false}};
constexpr BatchOption LETTER_OPTIONS[] = {{"statement", 0, false}};
constexpr BatchOption MODEL_ONLY[] = {{"model", 0, true}};
constexpr BatchOption PRINT_OPTIONS[] = {
    {"selection", 0, true}, {"model", 0, true}, {"to", 0, true}, {"pdf", 0, false}};
constexpr BatchOption HELP_OPTIONS[] = {{"form", 0, true}};

struct BatchCommand {
    std::string_view name;
    int (*run)(const BatchArguments& args);
    std::span<const BatchOption> options;
    std::string_view synopsis;
    std::string_view help;
};

const BatchCommand COMMANDS[] = {
    {"fields", kestra::run_fields_command, JSON_ONLY, "fields [--json] T",
     "The fields of form type T (1 to 14) as the shipped screens define them: index, kind,\n"
     "length, P for protected or -, supporting form type and tag, separated by tabs.\n"},
    {"calc", kestra::run_calc_command, NEW_RETURN_OPTIONS,
     "calc [-n] [--client NAME] [--save FILE] [--json] [ASSIGN...]",
     "A new resident return (nonresident with -n, --nonresident), each ASSIGN (F=TEXT,\n"
     "T.C:F=TEXT or T.C@L:F=TEXT) stored as typed into the field, recalculated, and every\n"
     "field of every form printed as T.C:F<TAB>name<TAB>value.\n"
     "  --client NAME  the client name of the return file's header\n"
     "  --save FILE    the return written to FILE as a return file (- standard output,\n"
     "                 which then carries the file instead of the fields)\n"
     "  --json         the return as one JSON object\n"},
    {"show", kestra::run_show_command, SHOW_OPTIONS, "show [--recalc] [--json] FILE...",
     "A return file (- standard input) read, recalculated with --recalc or when it asks,\n"
     "and every field printed as calc prints them (--json: as one JSON object).\n"
     "Several files are each handled as a run of its own, each one's output after a line\n"
     "==> FILE <==; a file that fails is named, the others are done, exit status 1.\n"},
    {"r94",
     kestra::run_r94_command,
     {},
     "r94 TEXT OUT.R94",
     "A federal return file OUT.R94 written from the readable text TEXT (- standard input\n"
     "or output).\n"},
    {"import", kestra::run_import_command, NEW_RETURN_OPTIONS,
     "import [-n] [--client NAME] [--save FILE] [--json] FED.R94 [ASSIGN...]",
     "A new return as calc starts it, the assignments applied, primed from the federal\n"
     "file FED.R94 (- standard input), recalculated and printed as calc prints; the\n"
     "options as for calc (--client replaces the federal file's client name).\n"},
    {"import-txf", kestra::run_import_txf_command, NEW_RETURN_OPTIONS,
     "import-txf [-n] [--client NAME] [--save FILE] [--json] FILE.TXF [ASSIGN...]",
     "A new return as import makes it, primed from the Tax Exchange Format file FILE.TXF\n"
     "(- standard input) instead; what the return has no line for is listed on standard\n"
     "error. The options as for calc.\n"},
    {"letter", kestra::run_letter_command, LETTER_OPTIONS, "letter [--statement] FILE...",
     "The client instruction letter (the client statement with --statement) of a return\n"
     "file (- standard input) as text.\n"
     "Several files are each handled as a run of its own, each one's output after a line\n"
     "==> FILE <==; a file that fails is named, the others are done, exit status 1.\n"},
    {"pdf", kestra::run_pdf_command, MODEL_ONLY, "pdf [--model M] IN OUT.pdf",
     "The printer bytes of IN (a print output file; - standard input) laid out as printer\n"
     "model M (1 to 6; the configured model without --model) and written as the PDF\n"
     "OUT.pdf (- standard output); the page count is printed.\n"},
    {"print", kestra::run_print_command, PRINT_OPTIONS,
     "print [--selection 1|3] [--model M] FILE OUT | --to DIR [--pdf] FILE...",
     "A return file (- standard input) printed through the print job into OUT as the raw\n"
     "bytes a printer would receive (- standard output), or as a PDF when OUT ends in\n"
     ".pdf: the whole return (--selection 1) or the letters only (--selection 3), printer\n"
     "model M (1 to 6) in place of the configured one.\n"
     "  --to DIR  each FILE printed into DIR as its base name with .LDT (.pdf with --pdf),\n"
     "            each as a run of its own prints it; exit status 1 when any failed\n"},
    {"audit", kestra::run_audit_command, JSON_ONLY, "audit [--json] FILE...",
     "The audit report of a return file (- standard input), recalculated first; exit\n"
     "status 4 when it has findings (--json: the findings with codes and texts).\n"
     "Several files are each handled as a run of its own, each one's output after a line\n"
     "==> FILE <==; a file that fails is named, the others are done, exit status 1.\n"},
    {"help", kestra::run_help_command, HELP_OPTIONS, "help [--form T] NAME TOPIC",
     "One topic (0 to 24) of a help file as text: NAME a file of this machine (-\n"
     "standard input) or a help file name looked up as the help viewer does; --form T\n"
     "takes form type T's help of RI94.H94.\n"},
};

void print_usage() {
    kestra::put_output(
        {"Usage: kestra-batch COMMAND [OPTION...] [ARGUMENT...]\n"
         "       kestra-batch --help | --version\n"
         "Kestra's commands without the screen, for scripts: results on standard output,\n"
         "errors on standard error. A FILE of - is standard input or output.\n\n"
         "Commands:\n"});
    for (const BatchCommand& c : COMMANDS) kestra::put_output({"  ", c.synopsis, "\n"});
    kestra::put_output(
        {"\n'kestra-batch COMMAND --help' describes a command.\n"
         "Exit status: 0 done, 1 failed (the reason on standard error), 2 a command line\n"
         "that cannot be run, 4 an audit with findings.\n"});
}

int run_command(const BatchCommand& c, const std::vector<std::string>& words) {
    const auto args = kestra::read_batch_arguments(c.name, c.options, words);
    if (!args) return 2;
    if (args->has("help")) {
        kestra::put_output({"Usage: kestra-batch ", c.synopsis, "\n", c.help});
        return kestra::finish_output() ? 0 : 1;
    }
    const int status = c.run(*args);
    // Output lost at the end fails a command that otherwise succeeded.
    return kestra::finish_output() || status != 0 ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        print_usage();
        return kestra::finish_output() ? 0 : 1;
    }
    if (first == "--version") {
        kestra::put_output({kestra::version_text("kestra-batch")});
        return kestra::finish_output() ? 0 : 1;
    }
    for (const BatchCommand& c : COMMANDS)
        if (c.name == first) return run_command(c, std::vector<std::string>(argv + 2, argv + argc));
    if (argc < 2) kestra::report_error({"a command is missing"});
    else kestra::report_error({"unknown command '", first, "'"});
    return kestra::usage_error("", "");
}
