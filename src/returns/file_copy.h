// Copying one return file to another name or drive, whole or not at all:
// a target that could not be written completely is removed.
#pragma once
#include <string_view>

namespace kestra {

class Dos;

enum class CopyResult { Copied, SourceFailed, TargetFailed, WriteFailed };

// Copies the source file over the target (replacing any file of that name)
// and flushes the target to the disk.
CopyResult copy_file(Dos& dos, std::string_view source, std::string_view target);

}  // namespace kestra
