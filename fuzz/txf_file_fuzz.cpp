// Any bytes as a Tax Exchange Format file: imported into a new return (an
// input of odd length goes into the nonresident return).

#include "forms/formhdlr.h"
#include "forms/work_file.h"
#include "fuzz_support.h"
#include "import/txf_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    static const bool work_file_ready = prepare_work_file(s, true) == 1;
    if (!work_file_ready || new_return(s, size % 2 != 0 ? 2 : 1) != 1) return 0;
    import_txf_file(s, fuzz::input_source(data, size), 0);
    return 0;
}
