// Saving the return in memory: the save dialog, the overwrite question with
// its ".BNJ" backup, and the file sequence that puts the new ".NJ4" in
// place only once it is complete on the disk.
#pragma once
#include <string_view>

namespace kestra {

class Session;

enum class BackupChoice { Keep, Replace, Cancel };

// The save dialog (F2, the action menu, No to the quit question). 1 when
// the return was saved (the saved flag is then set), else 0.
int save_return(Session& s);

// Saves the return as directory + name + ".NJ4", asking first when that
// file exists. 1 saved; 0 cancelled or failed (after its message), with the
// previous file in place and no temporary file left.
int save_sequence(Session& s, std::string_view directory, std::string_view name);

// The file steps of a save without the question: the return is written to
// ".$$$" and flushed; with a backup the old ".NJ4" is copied to ".BNJ";
// then ".$$$" takes the place of ".NJ4" in one rename. 1, or 0 after a
// message with the old ".NJ4" untouched.
int store_return_file(Session& s, std::string_view directory, std::string_view name, bool backup);

// The overwrite question (page 5 of the menu screen), naming the client
// whose return the file on the disk holds.
BackupChoice ask_overwrite(Session& s, std::string_view client);

}  // namespace kestra
