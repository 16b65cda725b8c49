// Running another program: a host executable found through the drive map,
// started without a shell and waited for.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kestra {

// Runs the program with the arguments in the given working directory; gives
// its exit status, or -1 when it could not be started.
int run_host_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& working_dir);

}  // namespace kestra
