// One whole run of the program on a prepared session: start-up, the main
// menu, the end; gives the process exit code.
#pragma once
#include <string>
#include <vector>

#include "session.h"

namespace kestra {

// Exit codes: 0 normal end, 8 fatal start-up error, 3 key script ran out,
// 9 an internal error of the program.
constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_FATAL = 8;
constexpr int EXIT_SCRIPT_ENDED = 3;
constexpr int EXIT_INTERNAL = 9;

// Sets up the machine from the environment: drive map, clock, screen dumps,
// and the key script (KESTRA_KEYS) or the real terminal. Returns false with
// a reason when the working area cannot be used, the settings are wrong or
// no terminal can be had; the program then ends with EXIT_FATAL.
bool set_up_machine(Session& s, std::string& why);

// Runs the program; the texts that must stay readable after the end (closing
// screen, fatal message) are returned in final_text.
int run_program_session(Session& s, const std::vector<std::string>& args, std::string& final_text);

}  // namespace kestra
