// Any bytes as a return file: decoded into the return in memory.

#include "forms/formhdlr.h"
#include "fuzz_support.h"
#include "returns/return_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    decode_return(s, fuzz::input_source(data, size));
    new_return(s, 1);
    return 0;
}
