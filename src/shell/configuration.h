// The system configuration menu and its four settings pages: paths and
// options, colours, the paid preparer, the identification value.
#pragma once
#include <string>

namespace kestra {

class Session;

void configuration_menu(Session& s);

// Moves the temporary work file to the new path: an existing work file is
// copied there and the old one deleted; the work file name becomes the new
// one. When the new file cannot be written, the old file and name are kept.
void move_work_file(Session& s, const std::string& new_path);

}  // namespace kestra
