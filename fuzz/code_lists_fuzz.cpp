// Any bytes as RI94.KEY: read into the code lists and every entry looked at.
#include "fuzz_support.h"
#include "shell/code_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    fuzz::write_input("RI94.KEY", data, size);
    read_code_lists(s);
    size_t total = 0;
    for (int l = 0; l < s.code_lists.count && l < CODE_LIST_RECORDS; ++l) {
        const CodeList& list = s.code_lists.lists[static_cast<size_t>(l)];
        for (int i = 0; i < list.count; ++i) total += s.code_lists.entry(list, i).size();
    }
    return total > s.code_lists.pool.size() ? 1 : 0;
}
