// Start-up of the program: video, program directory, options, definition
// files, the work file path and the version tag; and the fatal way out.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "session.h"

namespace kestra {

// Ends the run with exit code 8 after a message; main turns it into the exit.
struct FatalExit : std::runtime_error {
    FatalExit(int msg, std::string why)
        : std::runtime_error("fatal start-up error"), message(msg), detail(std::move(why)) {}
    int message;
    std::string detail;  // what was wrong, for the terminal after the end
};

struct CommandLine {
    bool defaults = false;  // "-I" in any case
    KeyCode initial_key = ' ';
};

CommandLine parse_command_line(const std::vector<std::string>& args);

// "RI94PRO.mmdd" completed from a build date such as "Dec 20 1994".
std::string build_version_tag(std::string_view tag_template, std::string_view build_date);

// The directory B: stands for unless KESTRA_DRIVE_B names one: the
// installation's share/kestra beside the program's bin directory, a build
// tree's data directory beside the program, or this build's data directory.
std::filesystem::path default_drive_b();

// Makes C:\KESTRA94 (created on the first run) the current directory and
// the program directory.
void enter_program_directory(Session& s);
// The settings of RI94.OPT in the program directory, or the defaults when
// asked for or when there is no such file.
void read_or_default_options(Session& s, bool defaults);

void start_up(Session& s, const CommandLine& cmd);

// Shows the message, restores the cursor shape and ends the run with code 8.
[[noreturn]] void fatal_exit(Session& s, int message, std::string detail = {});

// What form entry reaches in the shell: the summary and the configuration.
void install_entry_actions(Session& s);

}  // namespace kestra
