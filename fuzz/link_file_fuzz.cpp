// Any bytes as a companion program's link file "LINK.F94", read afresh for
// slot 1 before its (absent) companion return is looked for.
#include "fuzz_support.h"
#include "letters/other_states.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    fuzz::write_input("LINK.F94", data, size);
    s.options.programs[0].code = "XY";
    s.options.programs[0].directory = "C:\\KESTRA94";
    s.shell.return_name = "FUZZ    ";
    s.letters.states[1] = OtherStateRecord{};
    load_other_states(s);
    return 0;
}
