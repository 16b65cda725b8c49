// Any bytes as RI94.OPT: read, then written back out as text.
#include <cstdio>

#include "fuzz_support.h"
#include "shell/options_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    fuzz::write_input("RI94.OPT", data, size);
    if (auto f = s.machine.dos.open("C:\\KESTRA94\\RI94.OPT", OpenMode::Read)) read_options(s, *f);
    std::string text = format_options(s.options);
    return text.empty() ? 1 : 0;
}
