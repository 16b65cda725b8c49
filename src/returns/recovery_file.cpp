#include "returns/recovery_file.h"

#include <string>
#include <vector>

#include "entry/form_entry.h"
#include "forms/forms_state.h"
#include "forms/work_file.h"
#include "returns/return_file.h"
#include "returns/return_lock.h"
#include "returns/return_name.h"
#include "returns/screen_keep.h"
#include "screen/menu.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr std::string_view UNNAMED = "NONAME";

}  // namespace

std::string write_recovery_file(Session& s) {
    if (!is_main_type(s.forms.instances[0].type) || s.forms.saved) return {};
    std::string name = s.shell.return_name;
    trim_right(name);
    if (name.empty()) name = UNNAMED;
    Dos& dos = s.machine.dos;
    const std::string target = join_path(s.options.data_path, name, RECOVERY_EXTENSION);
    const std::string work = join_path(s.options.data_path, name, ".$$R");
    const auto host = dos.host_path(target);
    const std::string lost = "kestra: the unsaved changes could not be kept in " + target +
                             (host ? " (" + host->string() + ")" : std::string()) + "\n";
    std::vector<uint8_t> bytes;
    if (encode_return(s, bytes) != 0) return lost;
    auto file = dos.open(work, OpenMode::Temporary);
    if (!file) return lost;
    const bool written = file->write(bytes.data(), bytes.size()) == bytes.size() && file->sync();
    if (!file->close() || !written || !dos.replace(work, target)) {
        dos.remove(work);
        return lost;
    }
    return {};
}

void offer_recovery(Session& s) {
    Dos& dos = s.machine.dos;
    const std::string pattern = join_path(s.options.data_path, "*", RECOVERY_EXTENSION);
    for (const FindData& found : dos.find_all(pattern)) {
        const std::string name = found.name.substr(0, found.name.find('.'));
        const std::string path = join_path(s.options.data_path, name, RECOVERY_EXTENSION);
        // A file the reader refuses would be offered at every start: it can
        // be discarded instead.
        if (check_return_file(s, path) != 0) {
            ScreenKeep asked(s.screen);
            if (confirm(s.screen, "Unsaved changes to " + name + " cannot be read. Discard them?") == 1)
                dos.remove(path);
            continue;
        }
        int answer = 0;
        {
            // Each question on the screen as it was before the first.
            ScreenKeep asked(s.screen);
            answer = confirm(s.screen, "Restore unsaved changes to " + name + "?");
        }
        if (answer != 1) continue;
        if (prepare_work_file(s, false) != 1) return;
        release_return_file(s);
        if (read_return(s, path) != 1) {
            s.forms.instances[0].type = 0;
            continue;
        }
        s.shell.return_name = padded_return_name(name == UNNAMED ? std::string() : name);
        s.forms.saved = false;
        if (name != UNNAMED && !lock_return_file(s, join_path(s.options.data_path, name, RETURN_EXTENSION))) {
            s.forms.instances[0].type = 0;
            return;
        }
        dos.remove(path);
        form_entry(s, 0);
        return;
    }
}

}  // namespace kestra
