// kestra-batch letter: the instruction letter or client statement of a
// saved return as the print job would print it, as text.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "calc/recalc.h"
#include "forms/field_binding.h"
#include "forms/work_file.h"
#include "letters/build_letters.h"
#include "letters/letter_text.h"
#include "letters/template_file.h"
#include "returns/return_file.h"
#include "screen/message_line.h"
#include "session.h"
#include "shell/options_file.h"
#include "text/conversions.h"

namespace kestra {

namespace {

// The letter of one return file, in a session of its own.
int print_letter(bool statement, const std::string& path, Season& season) {
    Session s;
    if (!open_batch_session(s, &season)) return 1;
    // The letters are built from the sections of the program directory, as
    // kestra puts them in place at start-up.
    install_template_sections(s);
    if (!load_host_return(s, path).loaded) return 1;
    recalc_all(s, 0);
    const LetterBytes& text = statement ? client_statement_to_print(s) : instruction_letter_to_print(s);
    for (const std::string& line : letter_print_lines(text)) put_output({line, "\n"});
    return 0;
}

}  // namespace

int run_letter_command(const BatchArguments& args) {
    const bool statement = args.has("statement");
    if (args.operands.empty()) return usage_error("letter", "letter takes one return file or more");
    return run_each_return(args.operands, true, [statement](const std::string& path, Season& season) {
        return print_letter(statement, path, season);
    });
}

}  // namespace kestra
