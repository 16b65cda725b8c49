#include "import/prime_return.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "forms/attachment_links.h"
#include "forms/residency.h"
#include "import/federal_import.h"
#include "returns/return_directory.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int CANCELLED = 27;
constexpr int MSG_DRIVE_ERROR = 10;
constexpr int MSG_BAD_PATH = 24;
constexpr char FEDERAL_LIST_MODE = 'M';

// The drive a path names (or the current one) is mapped to a directory.
bool drive_mapped(const Session& s, const std::string& path) {
    const Dos& dos = s.machine.dos;
    const char letter = path.size() >= 2 && path[1] == ':'
                            ? static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])))
                            : static_cast<char>('A' + dos.current_drive());
    return letter >= 'A' && letter <= 'Z' && dos.drive_root(letter).has_value();
}

}  // namespace

int prime_return(Session& s) {
    const int type = s.forms.current_type;
    const int user = current_instance(s.forms, type);
    std::string& dir = s.options.federal_dir;
    if (!drive_mapped(s, dir)) {
        show_message(s.screen, MSG_BAD_PATH);
        return CANCELLED;
    }
    const int listed = choose_returns(s, dir, FEDERAL_EXTENSION, FEDERAL_LIST_MODE);
    s.returns.directory.reread = true;
    load_form_screen(s, type);
    if (listed != 1) return CANCELLED;
    const std::vector<std::string> names = chosen_names(s);
    if (names.empty()) return 1;

    Dos& dos = s.machine.dos;
    dos.last_critical_error = CRIT_NONE;
    std::unique_ptr<DosFile> file =
        dos.open(join_path(dir, names.front(), FEDERAL_EXTENSION), OpenMode::Read);
    if (!file) {
        show_message(s.screen, MSG_DRIVE_ERROR);
        return CANCELLED;
    }
    DosFile& in = *file;
    const int imported = import_federal_return(
        s, [&in](uint8_t* buf, size_t n) { return in.read(buf, n); }, user);
    file->close();
    return imported == 1 ? 1 : CANCELLED;
}

}  // namespace kestra
