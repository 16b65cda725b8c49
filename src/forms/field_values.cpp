#include "forms/field_values.h"

#include <algorithm>
#include <cstring>

namespace kestra {

std::string read_text(const uint8_t* p, int length) {
    int n = 0;
    while (n < length && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

void write_text(uint8_t* p, int length, std::string_view text) {
    const size_t width = static_cast<size_t>(std::max(length, 0));
    const size_t n = std::min(text.size(), width);
    if (n > 0) std::memcpy(p, text.data(), n);
    std::memset(p + n, ' ', width - n);
    p[width] = 0;
}

}  // namespace kestra
