// Any bytes as a companion program's return, read into an other-state
// record whose mappings name the fields of form types 1 and 4.
#include <algorithm>
#include <cstring>

#include "fuzz_support.h"
#include "letters/other_states.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    OtherStateRecord r;
    apply_link_line(r, "S XY");
    apply_link_line(r, "M 1,97,103,98,96,105,");
    apply_link_line(r, "E 4,20,23,26,29,");
    size_t pos = 0;
    read_companion_return(s, r, [&](uint8_t* buf, size_t n) {
        const size_t take = std::min(n, size - pos);
        std::memcpy(buf, data + pos, take);
        pos += take;
        return take;
    });
    return 0;
}
