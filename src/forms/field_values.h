// Reading and writing field values in their storage form: amounts and whole
// numbers as little-endian 32-bit integers, counts as 16-bit, texts blank
// padded with a NUL, characters as one byte.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/layouts.h"

namespace kestra {

// At a value reference (a ScreenField's value).
inline int32_t read_int32(const uint8_t* p) {
    uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                 static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(u);
}

inline void write_int32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

inline int16_t read_int16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

inline void write_int16(uint8_t* p, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

// The text of a field of the given length: up to its NUL, at most length characters.
std::string read_text(const uint8_t* p, int length);
// Stores text cut or blank padded to length characters, then a NUL.
void write_text(uint8_t* p, int length, std::string_view text);

// In a data block, by a layout reference.
inline int32_t read_value(const uint8_t* block, AmountRef r) { return read_int32(block + r.offset); }
inline void write_value(uint8_t* block, AmountRef r, int32_t v) { write_int32(block + r.offset, v); }
inline int32_t read_value(const uint8_t* block, WholeRef r) { return read_int32(block + r.offset); }
inline void write_value(uint8_t* block, WholeRef r, int32_t v) { write_int32(block + r.offset, v); }
inline int16_t read_value(const uint8_t* block, CountRef r) { return read_int16(block + r.offset); }
inline void write_value(uint8_t* block, CountRef r, int16_t v) { write_int16(block + r.offset, v); }
inline char read_value(const uint8_t* block, CharRef r) { return static_cast<char>(block[r.offset]); }
inline void write_value(uint8_t* block, CharRef r, char c) { block[r.offset] = static_cast<uint8_t>(c); }
inline std::string read_value(const uint8_t* block, TextRef r) {
    return read_text(block + r.offset, r.length);
}
inline void write_value(uint8_t* block, TextRef r, std::string_view text) {
    write_text(block + r.offset, r.length, text);
}

}  // namespace kestra
