#include "returns/return_directory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "entry/dialog.h"
#include "returns/dialog_values.h"
#include "returns/return_name.h"
#include "returns/screen_keep.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "screen/pick_list.h"
#include "screen/video.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int MSG_DRIVE_ERROR = 10;
constexpr int MSG_NO_RETURNS = 13;
constexpr int MSG_LIST_FULL = 26;

constexpr int FRAME_PAGE = 8;
constexpr int MARKING_PAGE = 22;
constexpr int PATH_PAGE = 29;
constexpr size_t BASE_NAME_WIDTH = 8;
constexpr size_t CLIENT_WIDTH = 25;
constexpr size_t HEADER_SIZE = 41;

// Where the list stands on the screen.
constexpr int FRAME_TOP = 5, FRAME_LEFT = 4, FRAME_BOTTOM = 22, FRAME_RIGHT = 64;
constexpr int FIRST_ROW = 6, VISIBLE_ROWS = 16;
constexpr int MARK_COL = 6;
constexpr std::array<int, PICK_COLUMNS> TEXT_COLS{9, 20, 29, 37};
constexpr int SEARCH_ROW = 4, SEARCH_COL = 35, SEARCH_WIDTH = 8;
// The rows the list takes over, its frame texts above the frame included.
constexpr int LIST_AREA_TOP = 3, LIST_AREA_BOTTOM = 22;

char sort_order(const Session& s) { return s.options.flags.size() > 1 ? s.options.flags[1] : '1'; }
bool show_names(const Session& s) { return s.options.flags.size() > 2 && s.options.flags[2] == 'Y'; }
bool single_choice(char mode) { return mode == 'C' || mode == 'M'; }
bool federal_mode(char mode) { return mode == 'M' || mode == 'T'; }

bool belongs_before(const DirectoryEntry& a, const DirectoryEntry& b, char order) {
    switch (order) {
        case '2': return a.name < b.name;
        case '3': return a.date != b.date ? a.date < b.date : a.time < b.time;
        case '4': return a.date != b.date ? a.date > b.date : a.time > b.time;
        default: return false;
    }
}

std::string two_digits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

std::string shown_text(const uint8_t* p, size_t n) {
    std::string t(reinterpret_cast<const char*>(p), n);
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return t;
}

// The table's entries of the files found: at most 500, in directory order.
std::vector<DirectoryEntry> entries_of(const std::vector<FindData>& found) {
    std::vector<DirectoryEntry> entries;
    for (const FindData& f : found) {
        if (entries.size() >= MAX_DIRECTORY_ENTRIES) break;
        const std::string_view name = f.name;
        const size_t dot = name.find('.');
        std::string extension(dot == std::string_view::npos ? std::string_view() : name.substr(dot));
        for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        entries.push_back({std::string(name.substr(0, std::min(dot, BASE_NAME_WIDTH))), f.date, f.time,
                           std::move(extension)});
    }
    return entries;
}

// The cached table still lists these files: the same names with the same
// dates and times, whatever order the table was sorted in. A file put into
// the directory, taken away or written since would otherwise stay out of the
// lists, or in them, until something else asked for a new reading.
bool same_files(std::vector<DirectoryEntry> cached, std::vector<DirectoryEntry> found) {
    auto by_name = [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; };
    std::sort(cached.begin(), cached.end(), by_name);
    std::sort(found.begin(), found.end(), by_name);
    return std::equal(cached.begin(), cached.end(), found.begin(), found.end(),
                      [](const DirectoryEntry& a, const DirectoryEntry& b) {
                          return a.name == b.name && a.date == b.date && a.time == b.time &&
                                 a.extension == b.extension;
                      });
}

void annotate(Session& s, PickList& list, const std::string& path, char mode) {
    const auto& entries = s.returns.directory.entries;
    const int end = std::min<int>(list.top + VISIBLE_ROWS, static_cast<int>(list.rows.size()));
    for (int i = std::max(list.top, 0); i < end; ++i) {
        const DirectoryEntry& e = entries[static_cast<size_t>(i)];
        PickRow& row = list.rows[static_cast<size_t>(i)];
        RowNote note;
        if (e.extension == TXF_EXTENSION) {
            note.client = std::string(TXF_ROW_NOTE);
            note.client.resize(CLIENT_WIDTH, ' ');
        } else {
            note = read_row_note(s, path, e.name, mode);
        }
        row.texts[1] = note.filed ? " ALREADY" : list_date(e.date);
        row.texts[2] = note.filed ? "FILED" : list_time(e.time);
        row.texts[3] = note.client;
    }
}

}  // namespace

void sort_directory(std::vector<DirectoryEntry>& entries, char order) {
    // An exchange sort, so that entries of equal keys come out as they
    // always have.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (belongs_before(entries[j], entries[i], order)) std::swap(entries[i], entries[j]);
}

int read_directory(Session& s, std::string_view path, std::string_view extension) {
    return read_directory(s, path, std::span<const std::string_view>(&extension, 1));
}

int read_directory(Session& s, std::string_view path, std::span<const std::string_view> extensions) {
    ReturnDirectory& d = s.returns.directory;
    Dos& dos = s.machine.dos;
    std::string pattern;
    std::vector<FindData> files;
    dos.last_critical_error = CRIT_NONE;
    for (const std::string_view extension : extensions) {
        const std::string one = join_path(path, "*", extension);
        pattern += pattern.empty() ? one : ";" + one;
        const size_t room = MAX_DIRECTORY_ENTRIES - std::min(files.size(), size_t{MAX_DIRECTORY_ENTRIES});
        if (room == 0) break;
        std::vector<FindData> more = dos.find_all(one, false, room);
        files.insert(files.end(), more.begin(), more.end());
    }
    std::vector<DirectoryEntry> found = entries_of(files);
    if (!d.reread && !d.entries.empty() && d.pattern == pattern && !found.empty() &&
        same_files(d.entries, found))
        return static_cast<int>(d.entries.size());
    show_status(s.screen, "Reading directory...");
    d.entries = std::move(found);
    d.pattern = pattern;
    const char order = sort_order(s);
    if (order != '1') {
        show_status(s.screen, "Sorting directory...");
        d.reread = false;
        sort_directory(d.entries, order);
    }
    clear_status(s.screen);
    const int count = static_cast<int>(d.entries.size());
    if (dos.last_critical_error != CRIT_NONE) show_message(s.screen, MSG_DRIVE_ERROR);
    else if (count == 0) show_message(s.screen, MSG_NO_RETURNS);
    else if (count >= MAX_DIRECTORY_ENTRIES) show_message(s.screen, MSG_LIST_FULL);
    return count;
}

std::string list_date(uint16_t date) {
    const int year = 1980 + (date >> 9);
    return two_digits((date >> 5) & 0x0F) + "-" + two_digits(date & 0x1F) + "-" + two_digits(year);
}

std::string list_time(uint16_t time) { return two_digits(time >> 11) + ":" + two_digits((time >> 5) & 0x3F); }

namespace {

// What opening a listed file for its header gave.
enum class HeaderRead { Read, Missing, DriveError };

// The header record of the file, when it begins with one of its full
// length (the bytes after a shorter one belong to the next record); zeros
// otherwise.
HeaderRead read_header(Dos& dos, const std::string& path, std::array<uint8_t, HEADER_SIZE>& h) {
    h.fill(0);
    dos.last_critical_error = CRIT_NONE;
    std::unique_ptr<DosFile> file = dos.open(path, OpenMode::Read);
    if (!file) return dos.last_critical_error != CRIT_NONE ? HeaderRead::DriveError : HeaderRead::Missing;
    if (file->read(h.data(), h.size()) != h.size() || h[0] != HEADER_SIZE || h[1] != 0 || h[2] != 'H')
        h.fill(0);
    return HeaderRead::Read;
}

bool has_header(const std::array<uint8_t, HEADER_SIZE>& h) { return h[2] == 'H'; }

}  // namespace

std::string header_client_name(Session& s, std::string_view path) {
    std::array<uint8_t, HEADER_SIZE> h{};
    read_header(s.machine.dos, std::string(path), h);
    return has_header(h) ? shown_text(&h[16], CLIENT_WIDTH) : std::string(CLIENT_WIDTH, ' ');
}

RowNote read_row_note(Session& s, std::string_view path, std::string_view name, char mode) {
    RowNote note;
    if (!show_names(s) && mode != 'E') return note;
    Dos& dos = s.machine.dos;
    std::array<uint8_t, HEADER_SIZE> h{};
    HeaderRead r = read_header(dos, join_path(path, name, federal_mode(mode) ? ".R94" : RETURN_EXTENSION), h);
    // A backup whose return is gone still names its client.
    if (r == HeaderRead::Missing && mode == 'R')
        r = read_header(dos, join_path(path, name, BACKUP_EXTENSION), h);
    if (r == HeaderRead::DriveError) show_message(s.screen, MSG_DRIVE_ERROR);
    if (!has_header(h)) return note;
    note.client = shown_text(&h[16], CLIENT_WIDTH);
    if (mode == 'E' && h[3] == 'D' && h[4] == '=')
        note.filed = std::any_of(&h[5], &h[10], [](uint8_t c) { return c != ' '; });
    return note;
}

int list_returns(Session& s, int count, std::string& path, char mode) {
    Screen& scr = s.screen;
    ReturnDirectory& d = s.returns.directory;
    count = std::clamp(count, 0, static_cast<int>(d.entries.size()));
    d.selection.fill(' ');
    PickList list;
    list.multiple = !single_choice(mode);
    list.search = true;
    list.window_moved_return = true;
    list.cursor_line = true;
    list.page = FRAME_PAGE;
    list.frame_top = FRAME_TOP;
    list.frame_left = FRAME_LEFT;
    list.frame_bottom = FRAME_BOTTOM;
    list.frame_right = FRAME_RIGHT;
    list.first_row = FIRST_ROW;
    list.visible_rows = VISIBLE_ROWS;
    list.mark_col = MARK_COL;
    list.text_cols = TEXT_COLS;
    list.search_row = SEARCH_ROW;
    list.search_col = SEARCH_COL;
    list.search_width = SEARCH_WIDTH;
    list.top = std::clamp(d.top_row, 0, std::max(count - 1, 0));
    list.cursor = std::clamp(d.cursor_row, list.top, std::max(count - 1, 0));
    list.rows.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list.rows[static_cast<size_t>(i)].texts[0] = d.entries[static_cast<size_t>(i)].name;

    reset_keys(scr);
    set_key_label(scr, 3, label::CHGDIR);
    if (list.multiple) set_key_label(scr, 9, label::ALL);
    set_key_label(scr, 10, label::RETURN);
    draw_key_bar(scr);
    select_screen(scr, 0);
    DialogValues shown_path(s, FRAME_PAGE, {path});
    // The list stands alone on the working rows: nothing of the menu or form
    // beneath may show beside its frame or between its frame texts.
    scr.current_attr = scr.roles.normal;
    clear_window(scr, 0, LIST_AREA_TOP, 1, LIST_AREA_BOTTOM, 80);
    if (!single_choice(mode) && mode != 'T') show_page(scr, 0, MARKING_PAGE, 1);
    for (;;) {
        annotate(s, list, path, mode);
        const int r = run_pick_list(scr, list);
        list.search_reset = false;
        d.top_row = list.top;
        d.cursor_row = list.cursor;
        if (r == PICK_CANCELLED) return LIST_CANCELLED;
        if (r == PICK_WINDOW_MOVED) continue;
        if (r == PICK_F3) {
            d.reread = true;
            DialogValues dialog(s, PATH_PAGE, {path});
            // The list's own keys (F3, F9) mean nothing in the dialog.
            reset_keys(scr);
            set_key_label(scr, 10, label::RETURN);
            add_exit_key(scr, key::ESC);
            draw_key_bar(scr);
            show_page(scr, 0, PATH_PAGE, 1);
            const KeyCode k = static_cast<KeyCode>(input_screen(
                s, 0, PATH_PAGE, DialogRun{.finishing_key = key::ENTER, .escape_cancels = true}));
            if (k != key::ESC && k != key::F10 && !dialog.text(0).empty()) path = dialog.text(0);
            return LIST_PATH_CHANGED;
        }
        bool any = false;
        for (int i = 0; i < count; ++i) {
            d.selection[static_cast<size_t>(i)] = list.rows[static_cast<size_t>(i)].mark;
            any = any || list.rows[static_cast<size_t>(i)].mark != ' ';
        }
        if (!any && r >= 0 && r < count) d.selection[static_cast<size_t>(r)] = CHOSEN_MARK;
        return 0;
    }
}

int choose_returns(Session& s, std::string& path, std::string_view extension, char mode) {
    return choose_returns(s, path, std::span<const std::string_view>(&extension, 1), mode);
}

int choose_returns(Session& s, std::string& path, std::span<const std::string_view> extensions, char mode) {
    ScreenKeep keep(s.screen);
    const std::string remembered = path;
    for (;;) {
        const int count = read_directory(s, path, extensions);
        if (count == 0) {
            s.returns.directory.selection.fill(' ');
            if (path == remembered) return 0;
            path = remembered;
            s.returns.directory.reread = true;
            return 1;
        }
        const int r = list_returns(s, count, path, mode);
        if (r == LIST_CANCELLED) return LIST_CANCELLED;
        if (r == 0) return 1;
    }
}

std::vector<std::string> chosen_names(const Session& s) {
    std::vector<std::string> names;
    for (DirectoryEntry& e : chosen_entries(s)) names.push_back(std::move(e.name));
    return names;
}

std::vector<DirectoryEntry> chosen_entries(const Session& s) {
    const ReturnDirectory& d = s.returns.directory;
    std::vector<DirectoryEntry> chosen;
    for (size_t i = 0; i < d.entries.size(); ++i)
        if (d.selection[i] != ' ') chosen.push_back(d.entries[i]);
    return chosen;
}

}  // namespace kestra
