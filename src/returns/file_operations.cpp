#include "returns/file_operations.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "entry/dialog.h"
#include "returns/dialog_values.h"
#include "returns/file_copy.h"
#include "returns/return_directory.h"
#include "returns/return_file.h"
#include "returns/return_lock.h"
#include "returns/return_name.h"
#include "returns/screen_keep.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/video.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int COPY_PAGE = 15;
constexpr int MSG_DISK_FULL = 5;
constexpr int MSG_DRIVE_ERROR = 10;
constexpr int MSG_BAD_PATH = 24;
constexpr int MSG_CANNOT_OPEN = 37;
constexpr int MSG_CANNOT_CREATE = 39;

std::string upper(std::string t) {
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

// The same file by its name, or by where the two names lead on the host.
bool same_file(Dos& dos, const std::string& a, const std::string& b) {
    if (upper(a) == upper(b)) return true;
    const auto ha = dos.host_path(a);
    const auto hb = dos.host_path(b);
    if (!ha || !hb) return false;
    std::error_code ec;
    return ha->lexically_normal() == hb->lexically_normal() || std::filesystem::equivalent(*ha, *hb, ec);
}

struct CopyPaths {
    std::string from;
    std::string to;
};

// The FROM/TO dialog; empty when cancelled.
std::optional<CopyPaths> ask_copy_paths(Session& s) {
    Screen& scr = s.screen;
    ScreenKeep keep(scr);
    select_screen(scr, 0);
    DialogValues values(s, COPY_PAGE, {s.options.data_path, std::string(25, ' ')});
    reset_keys(scr);
    set_key_label(scr, 10, label::RETURN);
    add_exit_key(scr, key::ESC);
    draw_key_bar(scr);
    for (;;) {
        show_page(scr, 0, COPY_PAGE, 1);
        const KeyCode k = static_cast<KeyCode>(
            input_screen(s, 0, COPY_PAGE, DialogRun{.finishing_key = '+', .escape_cancels = true}));
        if (k == key::ESC || k == key::F10) return std::nullopt;
        if (k != '+') {
            scr.machine.bell();
            continue;
        }
        // A blank TO would name the current directory of the current drive,
        // which is not a place the preparer chose.
        if (values.text(1).empty()) {
            show_message(scr, MSG_BAD_PATH);
            continue;
        }
        return CopyPaths{values.text(0), values.text(1)};
    }
}

// A message that names the file it left as it was: the file utilities stop
// at the first file they cannot change.
void show_file_left(Screen& scr, int message, std::string_view path) {
    show_message(scr, message);
    const size_t cut = path.find_last_of("\\:");
    const std::string text =
        " - " + std::string(path.substr(cut == std::string_view::npos ? 0 : cut + 1)) + " kept";
    scr.current_attr = scr.roles.message;
    put_text(scr, 24, 3 + static_cast<int>(message_text(message).size()), text);
}

void show_copy_line(Screen& scr, bool move, const std::string& source, const std::string& target) {
    scr.current_attr = scr.roles.menu;
    clear_window(scr, 0, 13, 18, 14, 69);
    put_text(scr, 13, 19, move ? "Moving...." : "Copying...");
    put_text(scr, 13, 29, source);
    put_text(scr, 14, 19, "     to...");
    put_text(scr, 14, 29, target);
}

// Whether the file is the one of the return in memory here.
bool is_own_return(Session& s, const std::string& path) {
    return s.returns.lock && s.machine.dos.lock_is_on(*s.returns.lock, path);
}

// A file put in the place of the return in memory here is that return's
// file from now on, locked as the old one was.
void keep_own_lock(Session& s, const std::string& path, bool own) {
    if (own) lock_return_file(s, path);
}

// The locks of the return files an operation changes, taken before it
// changes any, and held until it is done: a return that another
// workstation has open is left as it is. The return in memory here is this
// workstation's own to change. False after "Tax return is in use at another
// workstation".
bool lock_returns(Session& s, const std::vector<std::string>& paths,
                  std::vector<std::unique_ptr<FileLock>>& held) {
    for (const std::string& path : paths) {
        if (is_own_return(s, path)) continue;
        std::unique_ptr<FileLock> lock;
        if (!take_file_lock(s, path, lock)) return false;
        if (lock) held.push_back(std::move(lock));
    }
    return true;
}

int copy_failure_message(const Dos& dos, CopyResult r) {
    if (r == CopyResult::SourceFailed) return MSG_CANNOT_OPEN;
    if (dos.last_critical_error == CRIT_WRITE_PROTECT) return MSG_DRIVE_ERROR;
    return r == CopyResult::TargetFailed ? MSG_CANNOT_CREATE : MSG_DISK_FULL;
}

// False after the message that names the file kept.
bool removed(Session& s, const std::string& path) {
    s.machine.dos.last_critical_error = CRIT_NONE;
    if (s.machine.dos.remove(path)) return true;
    show_file_left(s.screen, MSG_DRIVE_ERROR, path);
    return false;
}

// The rest of a move once the return is whole at its target: the return's
// backup goes with it (keeping the date of the save it holds), then the
// sources are removed. False after a message naming the file left.
bool move_sources(Session& s, const std::string& name, const CopyPaths& paths) {
    Dos& dos = s.machine.dos;
    const std::string source = join_path(paths.from, name, RETURN_EXTENSION);
    const std::string backup = join_path(paths.from, name, BACKUP_EXTENSION);
    const bool has_backup = dos.exists(backup);
    if (has_backup) {
        const std::string target = join_path(paths.to, name, BACKUP_EXTENSION);
        if (const CopyResult r = copy_file(dos, backup, target); r != CopyResult::Copied) {
            show_file_left(s.screen, copy_failure_message(dos, r), backup);
            return false;
        }
        keep_file_time(dos, backup, target);
    }
    // Both are whole and on the disk at the target before their sources go.
    return removed(s, source) && (!has_backup || removed(s, backup));
}

// The line that ends a copy or move: the return, or how many there were,
// and where they went.
void show_done(Screen& scr, bool move, const std::vector<std::string>& done, const std::string& to) {
    if (done.empty()) return;
    const std::string what = done.size() == 1 ? done.front() : std::to_string(done.size()) + " returns";
    show_notice(scr, what + (move ? " moved to " : " copied to ") + to);
}

}  // namespace

void copy_or_move_returns(Session& s, bool move) {
    Screen& scr = s.screen;
    Dos& dos = s.machine.dos;
    std::optional<CopyPaths> paths = ask_copy_paths(s);
    if (!paths) return;
    const int chosen = choose_returns(s, paths->from, RETURN_EXTENSION, 'O');
    s.returns.directory.reread = true;
    if (chosen != 1) return;
    const std::vector<std::string> names = chosen_names(s);
    if (names.empty()) return;
    // The targets written over and, for a move, the sources removed.
    std::vector<std::string> changed;
    for (const std::string& name : names) {
        const std::string source = join_path(paths->from, name, RETURN_EXTENSION);
        const std::string target = join_path(paths->to, name, RETURN_EXTENSION);
        if (same_file(dos, source, target)) continue;
        changed.push_back(target);
        if (move) changed.push_back(source);
    }
    std::vector<std::unique_ptr<FileLock>> locks;
    if (!lock_returns(s, changed, locks)) return;
    std::vector<std::string> done;
    ScreenKeep keep(scr);
    scr.current_attr = scr.roles.menu;
    draw_box(scr, 12, 17, 15, 70);
    for (const std::string& name : names) {
        const std::string source = join_path(paths->from, name, RETURN_EXTENSION);
        const std::string target = join_path(paths->to, name, RETURN_EXTENSION);
        // Copying a file onto itself would empty it.
        if (same_file(dos, source, target)) continue;
        if (dos.exists(target)) {
            ScreenKeep asked(scr);
            if (confirm(scr, "Replace the existing " + target + "?") != 1) continue;
        }
        show_copy_line(scr, move, source, target);
        const bool own = is_own_return(s, target);
        if (const CopyResult r = copy_file(dos, source, target); r != CopyResult::Copied) {
            show_message(scr, copy_failure_message(dos, r));
            return;
        }
        keep_own_lock(s, target, own);
        if (move && !move_sources(s, name, *paths)) return;
        done.push_back(name);
    }
    show_done(scr, move, done, paths->to);
}

void copy_returns(Session& s) { copy_or_move_returns(s, false); }
void move_returns(Session& s) { copy_or_move_returns(s, true); }

void delete_returns(Session& s) {
    const int chosen = choose_returns(s, s.options.data_path, RETURN_EXTENSION, 'D');
    s.returns.directory.reread = true;
    if (chosen != 1) return;
    const std::vector<std::string> names = chosen_names(s);
    if (names.empty()) return;
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(join_path(s.options.data_path, name, RETURN_EXTENSION));
    std::vector<std::unique_ptr<FileLock>> locks;
    if (!lock_returns(s, paths, locks)) return;
    {
        ScreenKeep keep(s.screen);
        if (confirm(s.screen, "Are you sure you want to delete?") != 1) return;
    }
    Dos& dos = s.machine.dos;
    for (const std::string& path : paths) {
        dos.last_critical_error = CRIT_NONE;
        if (!dos.remove(path) && dos.exists(path)) {
            show_file_left(s.screen, MSG_DRIVE_ERROR, path);
            return;
        }
    }
}

void restore_backups(Session& s) {
    s.returns.directory.reread = true;
    const int chosen = choose_returns(s, s.options.data_path, BACKUP_EXTENSION, 'R');
    s.returns.directory.reread = true;
    if (chosen != 1) return;
    // Only a backup the reader takes whole replaces a return, and it takes
    // the return's place in one step, so that the return is never without
    // its file.
    Dos& dos = s.machine.dos;
    const std::vector<std::string> names = chosen_names(s);
    std::vector<std::string> targets;
    for (const std::string& name : names)
        targets.push_back(join_path(s.options.data_path, name, RETURN_EXTENSION));
    std::vector<std::unique_ptr<FileLock>> locks;
    if (!lock_returns(s, targets, locks)) return;
    for (const std::string& name : names) {
        const std::string backup = join_path(s.options.data_path, name, BACKUP_EXTENSION);
        const std::string target = join_path(s.options.data_path, name, RETURN_EXTENSION);
        if (const int refused = check_return_file(s, backup); refused != 0) {
            show_file_left(s.screen, refused, target);
            return;
        }
        dos.last_critical_error = CRIT_NONE;
        const bool own = is_own_return(s, target);
        if (!dos.replace(backup, target)) {
            show_file_left(s.screen, MSG_DRIVE_ERROR, target);
            return;
        }
        keep_own_lock(s, target, own);
    }
}

}  // namespace kestra
