// Any bytes as the words of a calc command line (separated by NUL bytes):
// read as kestra-batch reads them, and when they can be run the operands are
// assigned to a new return as typed, which is then recalculated.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "calc/recalc.h"
#include "forms/formhdlr.h"
#include "forms/work_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    // The faults the command line makes are printed; nobody reads them here.
    static std::ostringstream ignored;
    static std::streambuf* const kept = std::cerr.rdbuf(ignored.rdbuf());
    (void)kept;
    ignored.str("");
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) words.emplace_back();
        else words.back() += static_cast<char>(data[i]);
    }
    const auto args = read_batch_arguments("calc", NEW_RETURN_OPTIONS, words);
    if (!args) return 0;
    const auto parsed = take_new_return_args(*args);
    if (!parsed) return 0;
    Session& s = fuzz::prepared_session();
    static const bool work_file_ready = prepare_work_file(s, true) == 1;
    if (!work_file_ready || new_return(s, parsed->main_type) != 1) return 0;
    if (apply_assignments(s, args->operands) == 0) recalc_all(s, 0);
    return 0;
}
