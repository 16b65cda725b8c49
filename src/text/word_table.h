// The one table of word codes that stored texts of the definition files use.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace kestra {

constexpr uint8_t WORD_ESCAPE = 175;
constexpr uint8_t WORD_FIRST = 127;  // bytes 127 .. 174 are codes
constexpr uint8_t WORD_LAST = 174;

// Text of a code: the word for codes 1-45 and 127-174, otherwise the one
// character of that byte value (code 0: the empty text).
std::string_view expand_word_code(uint8_t code);

// Plain-text expansion of a stored text by the reader's rule (a lone escape at
// the end expands to nothing).
std::string expand_stored_text(std::string_view stored);

}  // namespace kestra
