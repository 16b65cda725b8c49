// Names of return files: a DOS base name of one to eight characters; the
// extension is the program's (".NJ4", ".BNJ", ".$$$").
#pragma once
#include <string>
#include <string_view>

namespace kestra {

constexpr std::string_view RETURN_EXTENSION = ".NJ4";
constexpr std::string_view BACKUP_EXTENSION = ".BNJ";
constexpr std::string_view TEMPORARY_EXTENSION = ".$$$";

// True for one to eight DOS name characters: no blank, separator, drive,
// wildcard or dot, so that the name can only ever name a file in the
// chosen directory.
bool is_return_name(std::string_view name);

// The name as files carry it: upper case, blank padded to eight characters.
std::string padded_return_name(std::string_view name);

}  // namespace kestra
