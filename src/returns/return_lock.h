// The lock on the return file in memory, so that two workstations sharing a
// data path never work on one return at once.
#pragma once
#include <memory>
#include <string_view>

#include "platform/dos.h"

namespace kestra {

class Session;

// Takes the lock of the return file into held (nothing to take for a file
// not there yet); false after telling the preparer that the return is in use.
bool take_file_lock(Session& s, std::string_view dos_path, std::unique_ptr<FileLock>& held);

// The same, as the lock of the return in memory.
bool lock_return_file(Session& s, std::string_view dos_path);

// The return leaves memory: its file is free for others.
void release_return_file(Session& s);

}  // namespace kestra
