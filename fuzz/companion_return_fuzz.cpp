// Any bytes as a companion program's return, read into an other-state
// record whose mappings name the fields of form types 1 and 4.

#include "fuzz_support.h"
#include "letters/other_states.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    OtherStateRecord r;
    apply_link_line(r, "S XY");
    apply_link_line(r, "M 1,97,103,98,96,105,");
    apply_link_line(r, "E 4,20,23,26,29,");
    read_companion_return(s, r, fuzz::input_source(data, size));
    return 0;
}
