// The lock on the return file in memory, so that two workstations sharing a
// data path never work on one return at once.
#pragma once
#include <string_view>

namespace kestra {

class Session;

// Takes the lock of the return file (nothing to take for a file not there
// yet); false after telling the preparer that the return is in use.
bool lock_return_file(Session& s, std::string_view dos_path);

// The return leaves memory: its file is free for others.
void release_return_file(Session& s);

}  // namespace kestra
