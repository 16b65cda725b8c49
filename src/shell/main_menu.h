// The main menu and its direct sub-menus: the tax-return menu and the file
// utilities menu.
#pragma once
#include "session.h"

namespace kestra {

// Runs until the preparer leaves the program; a blank initial key means the
// first choice is read from the keyboard.
void main_menu(Session& s, KeyCode initial_key);
void return_menu(Session& s);
void file_utilities_menu(Session& s);

}  // namespace kestra
