#include "import/prime_return.h"

#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "forms/attachment_links.h"
#include "forms/residency.h"
#include "import/federal_import.h"
#include "import/txf_import.h"
#include "returns/return_directory.h"
#include "returns/screen_keep.h"
#include "screen/message_line.h"
#include "screen/pick_list.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int CANCELLED = 27;
constexpr int MSG_DRIVE_ERROR = 10;
constexpr int MSG_BAD_PATH = 24;
constexpr char FEDERAL_LIST_MODE = 'M';
constexpr std::array<std::string_view, 2> IMPORT_EXTENSIONS{FEDERAL_EXTENSION, TXF_EXTENSION};

// Where the report of a TXF import stands: a framed list over the form.
constexpr int REPORT_TOP = 5, REPORT_LEFT = 8, REPORT_BOTTOM = 21, REPORT_RIGHT = 72;

// What a TXF import took no line for, in a list the preparer leaves with
// Esc, F10 or Enter; the form is drawn again after it.
void show_txf_report(Session& s, const std::vector<std::string>& report) {
    ScreenKeep keep(s.screen);
    PickList list;
    list.frame_top = REPORT_TOP;
    list.frame_left = REPORT_LEFT;
    list.frame_bottom = REPORT_BOTTOM;
    list.frame_right = REPORT_RIGHT;
    list.first_row = REPORT_TOP + 1;
    list.visible_rows = REPORT_BOTTOM - REPORT_TOP - 1;
    list.text_cols = {REPORT_LEFT + 2, 0, 0, 0};
    PickRow heading;
    heading.separator = true;
    heading.texts[0] = "Not imported from the TXF file:";
    list.rows.push_back(heading);
    for (const std::string& text : report) {
        PickRow row;
        row.texts[0] = text.substr(0, REPORT_RIGHT - REPORT_LEFT - 3);
        list.rows.push_back(row);
    }
    list.cursor = 1;
    run_pick_list_alone(s.screen, list);
}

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
    const int listed = choose_returns(s, dir, IMPORT_EXTENSIONS, FEDERAL_LIST_MODE);
    s.returns.directory.reread = true;
    load_form_screen(s, type);
    if (listed != 1) return CANCELLED;
    const std::vector<DirectoryEntry> chosen = chosen_entries(s);
    if (chosen.empty()) return 1;
    const bool txf = chosen.front().extension == TXF_EXTENSION;

    Dos& dos = s.machine.dos;
    dos.last_critical_error = CRIT_NONE;
    std::unique_ptr<DosFile> file = dos.open(
        join_path(dir, chosen.front().name, txf ? TXF_EXTENSION : FEDERAL_EXTENSION), OpenMode::Read);
    if (!file) {
        show_message(s.screen, MSG_DRIVE_ERROR);
        return CANCELLED;
    }
    DosFile& in = *file;
    const ByteSource source = [&in](uint8_t* buf, size_t n) { return in.read(buf, n); };
    if (!txf) {
        const int imported = import_federal_return(s, source, user);
        file->close();
        return imported == 1 ? 1 : CANCELLED;
    }
    const TxfImport imported = import_txf_file(s, source, user);
    file->close();
    if (!imported.imported) {
        show_message_text(s.screen, txf_fault_text(imported.fault));
        return CANCELLED;
    }
    if (!imported.report.empty()) show_txf_report(s, imported.report);
    return 1;
}

}  // namespace kestra
