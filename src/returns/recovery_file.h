// The recovery file: a return with unsaved changes, kept when a hang-up or
// termination signal ends the program, as NAME.RNJ beside the return's name
// in the data path (never over its ".NJ4"); the next start offers it back.
#pragma once
#include <string>
#include <string_view>

namespace kestra {

class Session;

constexpr std::string_view RECOVERY_EXTENSION = ".RNJ";

// Writes the return in memory to its recovery file when it has unsaved
// changes (a return without a name is kept as NONAME.RNJ). Empty when the
// changes are kept (or there were none); otherwise what could not be
// written, naming the file, for the terminal once it is handed back.
std::string write_recovery_file(Session& s);

// At the start: for each recovery file of the data path, on a screen of its
// own, asks whether to restore it; Yes brings the return into memory with
// its unsaved changes and runs form entry on it (the recovery file then
// goes), No keeps the file for the next start. A recovery file that cannot
// be read asks instead whether to discard it.
void offer_recovery(Session& s);

}  // namespace kestra
