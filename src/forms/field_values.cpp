#include "forms/field_values.h"

namespace kestra {

int32_t read_int32(const uint8_t* p) {
    uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                 static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(u);
}

void write_int32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

int16_t read_int16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

void write_int16(uint8_t* p, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

std::string read_text(const uint8_t* p, int length) {
    int n = 0;
    while (n < length && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

void write_text(uint8_t* p, int length, std::string_view text) {
    for (int i = 0; i < length; ++i)
        p[i] = static_cast<uint8_t>(static_cast<size_t>(i) < text.size() ? text[i] : ' ');
    p[length] = 0;
}

}  // namespace kestra
