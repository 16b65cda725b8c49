// Running another program: a host executable found through the drive map,
// started without a shell and waited for.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kestra {

// Runs the program (a host path, used as it is: no PATH search) with the
// arguments in the given working directory (empty: ours); gives its exit
// status, 128 plus the signal when a signal ended it, or -1 when it could
// not be started (missing, not executable, no such working directory).
int run_host_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& working_dir);

// Writes all of n bytes with async-signal-safe calls only: what a child
// between fork and exec may do (to report why its exec failed).
void write_from_child(int fd, const void* buf, size_t n);

// The host directory of the running program's own executable (empty when
// the system does not say), where its companion programs stand.
std::filesystem::path own_program_directory();

}  // namespace kestra
