// Any bytes laid over the start of the work file of a return with two
// copies of every type that takes several: each copy is then read back from
// its slot, as bringing it up reads it, and the return recalculated.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "calc/recalc.h"
#include "forms/catalogue.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "fuzz_support.h"

namespace {

// Brings up every copy of every type that has several, so that each one
// goes through its slot.
void bring_up_every_copy(kestra::Session& s) {
    using namespace kestra;
    for (int type = 2; type < FORM_TYPES; ++type) {
        if (!s.forms.entry(type).multi_copy()) continue;
        for (int n = 1;; ++n) {
            const int index = copy_index(s, type, n);
            if (index <= 0 || select_copy(s, type, index) != 1) break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    // Opened at every access, so the file read is the one written below.
    s.options.temp_file_mode = 1;
    if (prepare_work_file(s, true) != 1 || new_return(s, 1) != 1) return 0;
    for (int type = 2; type < FORM_TYPES; ++type)
        if (s.forms.entry(type).multi_copy() && check_attachable(s, type) == 0)
            for (int n = 0; n < 2; ++n) add_form(s, type);
    bring_up_every_copy(s);

    const std::filesystem::path host = fuzz::scratch_directory() / "KESTRA94" / "TEMP!.S94";
    std::vector<uint8_t> file;
    {
        std::ifstream in(host, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (file.size() < size) file.resize(size);
    std::copy_n(data, size, file.begin());
    fuzz::write_input("TEMP!.S94", file.data(), file.size());
    s.forms.work_file.forget_slots();
    bring_up_every_copy(s);
    recalc_all(s, 0);
    return 0;
}
