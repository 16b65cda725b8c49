// Any bytes as a help file: the first byte chooses the form type (0 reads the
// file without header), the rest is the file. The text is loaded, the
// window drawn at every topic start, and each line expanded as printed.
#include "fuzz_support.h"
#include "help/help_file.h"
#include "help_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    if (size < 1) return 0;
    Session& s = fuzz::prepared_session();
    fuzz::write_input("FUZZ.H94", data + 1, size - 1);
    if (load_help(s, data[0] % 16, "FUZZ.H94") != 1) return 0;
    fuzz::walk_help_text(s);
    return 0;
}
