// Loading a help file (or the audit report) into the loaded help text.
#pragma once
#include <memory>
#include <string_view>

#include "help/help_state.h"

namespace kestra {

class DosFile;
class Session;

constexpr int MESSAGE_NO_HELP_FILE = 50;
constexpr int MESSAGE_NO_HELP_TOPIC = 51;

// Reads the help of a form type (form_type 1 to 14, through the header of 15
// offsets of "RI94.H94") or the whole stream of a file without header
// (form_type 0) from an open file. 0 when read, MESSAGE_NO_HELP_TOPIC when
// the header gives the type no help or a bad offset.
int read_help_file(DosFile& f, int form_type, HelpState& help);

// The help file by name in the current directory, or else on B:; null when
// neither opens.
std::unique_ptr<DosFile> open_help_file(Session& s, std::string_view file_name);

// Loads a help text: 1 when loaded, 0 after message 50 (no file) or 51 (no
// help for the form type). "NJAUDIT.RPT" is loaded in audit mode.
int load_help(Session& s, int form_type, std::string_view file_name);

}  // namespace kestra
