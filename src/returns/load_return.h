// Loading a stored return into memory: from the return directory list (the
// tax-return menu's "load a return") or by name.
#pragma once
#include <string_view>

namespace kestra {

class Session;

// Prepares the work file and reads data path + name + ".NJ4"; the name
// becomes the return's file name. 1 when the return is in memory; else 0
// after a message, with no return in memory (instance 0 of form type 0).
int load_return(Session& s, std::string_view name);

// Lists the returns of the data path and loads the chosen one. 1 when a
// return is in memory; 0 when nothing was chosen (the return in memory, if
// any, is untouched) or the load failed.
int choose_and_load_return(Session& s);

}  // namespace kestra
