// Copying one return file to another name or drive, whole or not at all:
// the copy is written beside the target under a temporary name, flushed,
// and only then takes the target's name in one step, so the target is at
// every moment the whole old file or the whole new one.
#pragma once
#include <string>
#include <string_view>

namespace kestra {

class Dos;

enum class CopyResult { Copied, SourceFailed, TargetFailed, WriteFailed };

// Copies the source file over the target (replacing any file of that name)
// and flushes the target to the disk. On failure the target is untouched
// and the temporary file is gone.
CopyResult copy_file(Dos& dos, std::string_view source, std::string_view target);

// Gives the target the date and time of the source's last write (nothing
// when either has no host file).
void keep_file_time(Dos& dos, std::string_view source, std::string_view target);

// The temporary name a copy to the target is written under: the target's
// directory and base name with the extension ".$$C".
std::string copy_work_name(std::string_view target);

}  // namespace kestra
