// One run of the program: every piece of run-time state, owned in one place.
// A test builds a Session on a headless machine with a temporary drive map.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "calc/calc_links.h"
#include "entry/editor_state.h"
#include "entry/form_entry_state.h"
#include "forms/field_binding.h"
#include "forms/forms_state.h"
#include "platform/machine.h"
#include "print/print_state.h"
#include "returns/return_files_state.h"
#include "screen/screen.h"
#include "shell/code_lists.h"
#include "shell/configuration_state.h"
#include "shell/options.h"

namespace kestra {

// State of the application shell.
struct ShellState {
    int program_drive = 2;  // 0 = A:
    std::string program_dir = "C:\\KESTRA94";
    char display_type = 'C';     // "M" monochrome, "C" colour
    std::string work_file_path;  // temp work path + TEMP!.S94
    std::string build_date;      // "Dec 20 1994"
    int main_menu_selection = 0;
    int file_menu_selection = 0;
    std::string return_name = std::string(8, ' ');   // current return's file name
    std::string client_name = std::string(25, ' ');  // current return's client name
    std::array<uint8_t, 4> zero_amount{};            // an amount of 0 that screens may show
};

class Session {
  public:
    Session() : screen(machine) { install_form_hooks(*this); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Machine machine;
    Screen screen;
    ShellState shell;
    Options options;
    CodeLists code_lists;
    Forms forms;           // the return in memory
    CalcLinks calc_links;  // values the calculations hand to each other
    EditorState editor;
    FormEntryState entry;  // nested form entries and the form lists
    ReturnFiles returns;   // stored letters and the return directory
    ConfigurationState configuration;
    PrintState print;  // printer codes, the print job and its output
};

}  // namespace kestra
