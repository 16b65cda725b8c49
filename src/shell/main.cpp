// The kestra program: New Jersey 1994 income tax returns for preparers.
#include <cstdio>
#include <string>
#include <vector>

#include "shell/run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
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
