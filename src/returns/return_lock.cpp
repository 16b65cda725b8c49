#include "returns/return_lock.h"

#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr std::string_view IN_USE = "Tax return is in use at another workstation";

}  // namespace

bool lock_return_file(Session& s, std::string_view dos_path) {
    std::unique_ptr<FileLock> held;
    if (!take_file_lock(s, dos_path, held)) return false;
    if (held) s.returns.lock = std::move(held);
    return true;
}

bool take_file_lock(Session& s, std::string_view dos_path, std::unique_ptr<FileLock>& held) {
    if (s.machine.dos.lock(dos_path, held) != LockResult::InUse) return true;
    Screen& scr = s.screen;
    scr.current_attr = scr.roles.line_clear;
    clear_window(scr, 0, 24, 1, 24, 53);
    scr.current_attr = scr.roles.message;
    put_text(scr, 24, 3, IN_USE);
    scr.machine.bell();
    scr.message_showing = true;
    return false;
}

void release_return_file(Session& s) { s.returns.lock.reset(); }

}  // namespace kestra
