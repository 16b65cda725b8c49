/*
 * Checks a typed return name and brings it to fixed width and upper case, so that "smith" and
 * "SMITH" compare as equal.
 */
#include "returns/return_name.h"

#include <cctype>

#include "platform/dos.h"

namespace kestra {

constexpr size_t RETURN_NAME_WIDTH = 8;

bool is_return_name(std::string_view name) {
    return name.find('.') == std::string_view::npos && is_dos_file_name(name);
}

std::string padded_return_name(std::string_view name) {
    std::string padded(name.substr(0, RETURN_NAME_WIDTH));
    // toupper is undefined for a negative char, hence the cast.
    for (char& c : padded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    padded.resize(RETURN_NAME_WIDTH, ' ');
    return padded;
}

}  // namespace kestra
