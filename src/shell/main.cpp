// The kestra program: New Jersey 1994 income tax returns for preparers.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shell/run.h"
#include "shell/version.h"

namespace {

constexpr std::string_view HELP = R"(Usage: kestra [-I | CHOICE]
       kestra --help | --version
Prepares New Jersey individual income tax returns (NJ-1040, NJ-1040NR) for
tax year 1994 in an 80 x 25 (or 80 x 24) terminal.

  -I          start with the default settings instead of RI94.OPT
  CHOICE      any other argument: its first character is the first menu choice
  --help      this text
  --version   the program, its version and the tax year

Drive C: is the working area (KESTRA_HOME, default ~/.local/share/kestra),
drive B: the shipped definition files (KESTRA_DRIVE_B, default the
installation's share/kestra); KESTRA_DRIVE_<letter> maps any other drive.
Exit status: 0 a normal end, 3 a key script ran out, 8 a fatal start-up
error, 9 an internal error, 129, 130 or 143 ended by a signal. 'man kestra'
tells more.
)";

// --help and --version answer on standard output without a terminal; any
// other argument is the program's own.
bool answered_on_standard_output(const std::vector<std::string>& args, int& code) {
    if (args.size() != 2 || (args[1] != "--help" && args[1] != "--version")) return false;
    const std::string text = args[1] == "--help" ? std::string(HELP) : kestra::version_text("kestra");
    code = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (int code = 0; answered_on_standard_output(args, code)) return code;
    kestra::Session session;
    std::string why;
    if (!kestra::set_up_machine(session, why)) {
        std::fprintf(stderr, "kestra: %s\n", why.c_str());
        return kestra::EXIT_FATAL;
    }
    std::string final_text;
    int code = kestra::run_program_session(session, args, final_text);
    session.machine.terminal().suspend();
    std::fputs(final_text.c_str(), code == kestra::EXIT_NORMAL ? stdout : stderr);
    return code;
}
