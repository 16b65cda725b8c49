// Any text as the form catalogue.
#include <string_view>

#include "forms/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestra::FormCatalogue catalogue{};
    kestra::parse_catalogue(std::string_view(reinterpret_cast<const char*>(data), size), catalogue);
    return 0;
}
