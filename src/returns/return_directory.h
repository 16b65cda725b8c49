// The return directory: the table of return files in a drive and path,
// read and sorted by the configured order, listed with the client name,
// date and time of each file, and the entries the preparer chooses.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "returns/return_files_state.h"

namespace kestra {

class Session;

// What list_returns and choose_returns give back besides a choice.
constexpr int LIST_CANCELLED = 27;
constexpr int LIST_PATH_CHANGED = 183;

// Sorts the table by the order option: '2' by name, '3' by date and time
// oldest first, '4' newest first; any other order leaves it as it is.
void sort_directory(std::vector<DirectoryEntry>& entries, char order);

// Reads the files path + "*" + extension into the table (at most 500)
// unless the cached table still serves; the number of entries, after
// message 10, 13 or 26 when due.
int read_directory(Session& s, std::string_view path, std::string_view extension);
// The same over files of several extensions, listed one extension after
// the other before the table is sorted.
int read_directory(Session& s, std::string_view path, std::span<const std::string_view> extensions);

// "MM-DD-YY" and "HH:MM" of a packed DOS date and time.
std::string list_date(uint16_t date);
std::string list_time(uint16_t time);

struct RowNote {
    std::string client = std::string(25, ' ');
    bool filed = false;  // the electronic filing list's " ALREADY" / "FILED"
};

// The client name (and, in mode 'E', the filed mark) from the header of a
// listed file; in the restore list (mode 'R') from the backup when the
// return itself is gone.
RowNote read_row_note(Session& s, std::string_view path, std::string_view name, char mode);

// The client name (25 characters) in the header of the file at the DOS
// path; blank when the file cannot be read or begins with no header.
std::string header_client_name(Session& s, std::string_view path);

// The extension of the Tax Exchange Format files that the federal import
// lists beside the federal return files; they carry no client name, so
// their rows say what they are instead.
constexpr std::string_view TXF_EXTENSION = ".TXF";
constexpr std::string_view TXF_ROW_NOTE = "Tax Exchange Format file";

// Shows the table as a list and fills the selection: LIST_CANCELLED,
// LIST_PATH_CHANGED after the path dialog (path then holds the new path),
// or 0 when entries were chosen. Modes 'C' (load) and 'M' (import) choose
// one entry, the others mark several.
int list_returns(Session& s, int count, std::string& path, char mode);

// read_directory and list_returns until entries are chosen: 1 chosen (the
// selection may be empty when a changed path held no returns, and the path
// is then put back), 0 no returns, LIST_CANCELLED.
int choose_returns(Session& s, std::string& path, std::string_view extension, char mode);
int choose_returns(Session& s, std::string& path, std::span<const std::string_view> extensions, char mode);

// The chosen entries' base names, in table order.
std::vector<std::string> chosen_names(const Session& s);
// The chosen entries themselves, in table order.
std::vector<DirectoryEntry> chosen_entries(const Session& s);

}  // namespace kestra
