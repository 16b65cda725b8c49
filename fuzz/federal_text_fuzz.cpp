// Any bytes as the readable text the r94 command turns into a federal return
// file; what it writes is read back as the import reads a federal file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/federal_text.h"
#include "fuzz_support.h"
#include "import/federal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    std::vector<uint8_t> file;
    std::string error;
    if (!write_federal_text(std::string_view(reinterpret_cast<const char*>(data), size), file, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    (void)read_federal_file(fuzz::input_source(file.data(), file.size()));
    return 0;
}
