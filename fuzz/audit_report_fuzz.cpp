// Any bytes as the audit report file: loaded in the help viewer's audit
// mode, each line expanded as printed and the window drawn at every topic.
#include "fuzz_support.h"
#include "help/help_file.h"
#include "help_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    fuzz::write_input("NJAUDIT.RPT", data, size);
    if (load_help(s, 0, "NJAUDIT.RPT") != 1) return 0;
    fuzz::walk_help_text(s);
    return 0;
}
