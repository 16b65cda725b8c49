/*
 * Takes and gives up the lock on a return file; a new lock goes into a local holder first, so a
 * refused file leaves the session's present lock as it was.
 */
#include "returns/return_lock.h"

#include "screen/message_line.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr std::string_view IN_USE = "Tax return is in use at another workstation";

}  // namespace

bool lock_return_file(Session& s, std::string_view dos_path) {
    std::unique_ptr<FileLock> held;
    if (!take_file_lock(s, dos_path, held)) return false;
    // With an empty holder the call still succeeds and an earlier lock stays.
    if (held) s.returns.lock = std::move(held);
    return true;
}

bool take_file_lock(Session& s, std::string_view dos_path, std::unique_ptr<FileLock>& held) {
    if (s.machine.dos.lock(dos_path, held) != LockResult::InUse) return true;
    show_message_text(s.screen, IN_USE);
    return false;
}

void release_return_file(Session& s) { s.returns.lock.reset(); }

}  // namespace kestra
