#include "returns/save_return.h"

#include <string>

#include "entry/dialog.h"
#include "forms/attachment_links.h"
#include "forms/residency.h"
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

constexpr int SAVE_PAGE = 4;
constexpr int OVERWRITE_PAGE = 5;
constexpr int NAME_FIELD = 1;
// Where the question box shows the client name, after its "Client:".
constexpr int OVERWRITE_CLIENT_ROW = 10, OVERWRITE_CLIENT_COL = 25;
constexpr int MSG_DISK_FULL = 5;
constexpr int MSG_BAD_NAME = 6;
constexpr int MSG_DRIVE_ERROR = 10;
constexpr int MSG_CANNOT_WRITE = 11;

// A drive letter alone, or a drive, becomes the drive's root.
std::string completed_path(std::string path) {
    if (path.size() == 1) path += ":\\";
    else if (path.size() == 2) path += "\\";
    return path;
}

int fail(Session& s, int message) {
    show_message(s.screen, message);
    return 0;
}

int backup_message(CopyResult r) { return r == CopyResult::SourceFailed ? MSG_DRIVE_ERROR : MSG_DISK_FULL; }

}  // namespace

BackupChoice ask_overwrite(Session& s, std::string_view client) {
    Screen& scr = s.screen;
    ScreenKeep keep(scr);
    reset_keys(scr);
    add_exit_key(scr, key::ESC);
    draw_key_bar(scr);
    select_screen(scr, 0);
    show_page(scr, 0, OVERWRITE_PAGE, 1);
    scr.current_attr = scr.roles.menu_key;
    put_text(scr, OVERWRITE_CLIENT_ROW, OVERWRITE_CLIENT_COL, client);
    scr.keys.menu_selection = 0;
    for (;;) {
        switch (read_menu_choice(scr, OVERWRITE_PAGE)) {
            case '1': return BackupChoice::Keep;
            case '2': return BackupChoice::Replace;
            case '3':
            case key::ESC: return BackupChoice::Cancel;
            default: scr.machine.bell(); break;
        }
    }
}

int store_return_file(Session& s, std::string_view directory, std::string_view name, bool backup) {
    Dos& dos = s.machine.dos;
    const std::string target = join_path(directory, name, RETURN_EXTENSION);
    const std::string temporary = join_path(directory, name, TEMPORARY_EXTENSION);
    const std::string kept = join_path(directory, name, BACKUP_EXTENSION);
    int result = write_return(s, temporary);
    if (result == 1 && backup) {
        // The old return stays where it is until the new one replaces it, so
        // that the client has a complete ".NJ4" at every moment; the copy
        // replaces the previous backup only once it is whole.
        const CopyResult copied = copy_file(dos, target, kept);
        // The backup is the previous return as it was saved: the restore
        // list shows the date and time of that save, not those of the copy.
        if (copied != CopyResult::Copied) result = fail(s, backup_message(copied));
        else keep_file_time(dos, target, kept);
    }
    if (result == 1) {
        dos.last_critical_error = CRIT_NONE;
        if (!dos.replace(temporary, target))
            result = fail(s, dos.last_critical_error != CRIT_NONE ? MSG_DRIVE_ERROR : MSG_CANNOT_WRITE);
    }
    dos.remove(temporary);
    return result;
}

int save_sequence(Session& s, std::string_view directory, std::string_view name) {
    Forms& f = s.forms;
    Dos& dos = s.machine.dos;
    const int type = f.current_type;
    const int copy = current_instance(f, type);
    const std::string target = join_path(directory, name, RETURN_EXTENSION);
    bool backup = false;
    dos.last_critical_error = CRIT_NONE;
    // A return file that another workstation has loaded is not written over.
    // The lock of the file the return came from stays until the save is
    // done (the target may be that file).
    std::unique_ptr<FileLock> target_lock;
    const bool own_file = s.returns.lock && dos.lock_is_on(*s.returns.lock, target);
    if (!own_file && !take_file_lock(s, target, target_lock)) return 0;
    if (dos.open(target, OpenMode::Read)) {
        // The question names whose return the file holds.
        const BackupChoice choice = ask_overwrite(s, header_client_name(s, target));
        if (choice == BackupChoice::Cancel) return 0;
        backup = choice == BackupChoice::Keep;
    } else if (dos.last_critical_error != CRIT_NONE) {
        return fail(s, MSG_DRIVE_ERROR);
    }
    const int result = store_return_file(s, directory, name, backup);
    // The saved file is a new one: its lock is the return's from now on.
    if (result == 1) {
        release_return_file(s);
        target_lock.reset();
        lock_return_file(s, target);
    }
    load_form_screen(s, type);
    if (is_supporting_type(type) && copy != 0) select_copy(s, type, copy);
    return result;
}

int save_return(Session& s) {
    Screen& scr = s.screen;
    ScreenKeep keep(scr);
    const std::string remembered = s.shell.return_name;
    select_screen(scr, 0);
    DialogValues values(s, SAVE_PAGE, {s.options.data_path, s.shell.return_name, s.shell.client_name});
    reset_keys(scr);
    set_key_label(scr, 2, label::SAVE);
    set_key_label(scr, 10, label::RETURN);
    add_exit_key(scr, key::ESC);
    draw_key_bar(scr);
    for (;;) {
        select_screen(scr, 0);
        show_page(scr, 0, SAVE_PAGE, 1);
        // A path that needs no mending leaves the cursor where the preparer
        // types: on the file name.
        const DialogRun run{.finishing_key = '+',
                            .escape_cancels = true,
                            .start_field = is_directory_entry(s, values.text(0)) ? NAME_FIELD : 0};
        const KeyCode k = static_cast<KeyCode>(input_screen(s, 0, SAVE_PAGE, run));
        if (k == key::ESC || k == key::F10) return 0;
        if (k != key::F2 && k != '+') {
            scr.machine.bell();
            continue;
        }
        const std::string path = completed_path(values.text(0));
        const std::string name = values.text(1);
        // A name that is not a plain base name could reach another
        // directory or drive; nothing is written for it.
        if (!is_return_name(name)) {
            show_message(scr, MSG_BAD_NAME);
            continue;
        }
        // The header carries the client name as typed here.
        const std::string previous_client = s.shell.client_name;
        std::string client = values.text(2);
        client.resize(previous_client.size(), ' ');
        s.shell.client_name = client;
        if (save_sequence(s, path, name) != 1) {
            s.shell.client_name = previous_client;
            continue;
        }
        s.shell.return_name = padded_return_name(name);
        if (s.shell.return_name != padded_return_name(remembered)) s.returns.directory.reread = true;
        s.forms.saved = true;
        return 1;
    }
}

}  // namespace kestra
