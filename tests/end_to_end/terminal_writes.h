// Counts the writes a program running under a PtyTerminal makes to its
// terminal, by following its system calls (ptrace), so that a test can see
// how many writes the screen update for one key took and how many bytes.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace kestra::test {

class PtyTerminal;

class TerminalWrites {
  public:
    // Starts following the program's system calls; tracing() is false, with
    // the reason in why_not(), when the system does not allow it.
    explicit TerminalWrites(PtyTerminal& pty);
    ~TerminalWrites();  // lets the program go on untraced
    TerminalWrites(const TerminalWrites&) = delete;
    TerminalWrites& operator=(const TerminalWrites&) = delete;

    bool tracing() const { return tracing_; }
    const std::string& why_not() const { return why_not_; }

    struct Count {
        int writes = 0;
        long bytes = 0;
    };
    // Types keys at the terminal; the writes to the terminal (through any
    // descriptor on it) until none has come for quiet_ms after the first,
    // or for first_ms when none came at all.
    Count after_keys(std::string_view keys, int quiet_ms = 700, int first_ms = 5000);

  private:
    // Takes one stop of the program and lets it run on; false when none
    // came within wait_ms.
    bool take_stop(int wait_ms, Count& count);
    bool on_terminal(unsigned long long fd) const;

    PtyTerminal& pty_;
    pid_t pid_;
    std::string terminal_;  // the terminal's device, as the program's standard input names it
    bool tracing_ = false;
    bool in_terminal_write_ = false;
    std::string why_not_;
};

}  // namespace kestra::test
