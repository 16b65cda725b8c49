// Running other programs from the menu (page 7 of NJSCRN3.S94): the three
// program slots the preparer sets up (page 8) and the filing program "QA".
#pragma once
#include <string>

namespace kestra {

class Session;

void other_programs_menu(Session& s);

// The file a program code runs: the code, "94" and ".EXE"; code "QA" (any
// case) runs WARD94.EXE.
std::string program_file_name(const std::string& code);

// Saves the settings, closes the work file and runs the program from the
// directory, waiting for its end; the fixed places of the companion programs
// are tried when it cannot be started. Message 17 when it is found nowhere.
void run_program(Session& s, const std::string& directory, const std::string& code);

void edit_program_slots(Session& s);

}  // namespace kestra
