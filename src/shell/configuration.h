// The system configuration menu and its four settings pages: paths and
// options, colours, the paid preparer, the identification value.
#pragma once
#include <string>

namespace kestra {

class Session;

void configuration_menu(Session& s);

// Moves the temporary work file into the new directory, under a name this
// process owns there: an existing work file is copied there and the old one
// deleted; the work file name becomes the new one. When the new file cannot
// be written, the old file and name are kept.
void move_work_file(Session& s, const std::string& new_directory);

}  // namespace kestra
