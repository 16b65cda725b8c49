// What --version prints for each program: its name, the version of Kestra
// and the tax year it prepares returns for.
#pragma once
#include <string>
#include <string_view>

namespace kestra {

std::string version_text(std::string_view program);

}  // namespace kestra
