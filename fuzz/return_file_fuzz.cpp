// Any bytes as a return file: decoded into the return in memory.
#include <algorithm>
#include <cstring>

#include "forms/formhdlr.h"
#include "fuzz_support.h"
#include "returns/return_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    size_t pos = 0;
    decode_return(s, [&](uint8_t* buf, size_t n) {
        const size_t take = std::min(n, size - pos);
        std::memcpy(buf, data + pos, take);
        pos += take;
        return take;
    });
    new_return(s, 1);
    return 0;
}
