#include "terminal_writes.h"

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "pty_terminal.h"

namespace kestra::test {

namespace {

using Clock = std::chrono::steady_clock;

std::string descriptor_target(pid_t pid, unsigned long long fd) {
    std::error_code ec;
    const auto target =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec);
    return ec ? std::string() : target.string();
}

bool is_write_call(unsigned long long nr) {
    return nr == SYS_write || nr == SYS_writev || nr == SYS_pwrite64 || nr == SYS_pwritev;
}

}  // namespace

TerminalWrites::TerminalWrites(PtyTerminal& pty) : pty_(pty), pid_(pty.pid()) {
    terminal_ = descriptor_target(pid_, 0);
    if (terminal_.empty()) {
        why_not_ = "the program's terminal cannot be named";
        return;
    }
    if (ptrace(PTRACE_SEIZE, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        why_not_ = std::string("system calls cannot be followed here: ") + std::strerror(errno);
        return;
    }
    tracing_ = true;
    // Stopped once, the program runs on from system call to system call.
    ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr);
    Count ignored;
    take_stop(5000, ignored);
}

TerminalWrites::~TerminalWrites() {
    if (!tracing_) return;
    ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr);
    int status = 0;
    if (waitpid(pid_, &status, __WALL) != pid_ || !WIFSTOPPED(status)) return;
    // A signal on its way to the program goes on with it.
    const int sig = WSTOPSIG(status);
    const bool delivering = sig != (SIGTRAP | 0x80) && (status >> 16) == 0;
    ptrace(PTRACE_DETACH, pid_, nullptr, delivering ? sig : 0);
}

bool TerminalWrites::on_terminal(unsigned long long fd) const {
    return descriptor_target(pid_, fd) == terminal_;
}

bool TerminalWrites::take_stop(int wait_ms, Count& count) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    int status = 0;
    for (;;) {
        const pid_t got = waitpid(pid_, &status, __WALL | WNOHANG);
        if (got == pid_) break;
        if (got < 0 || Clock::now() >= deadline) return false;
        pty_.settle(1, 1);  // the terminal is read meanwhile, so that no write of the program waits on it
    }
    if (!WIFSTOPPED(status)) {
        tracing_ = false;
        return false;
    }
    int deliver = 0;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) > 0) {
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                in_terminal_write_ = is_write_call(info.entry.nr) && on_terminal(info.entry.args[0]);
            } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && in_terminal_write_) {
                in_terminal_write_ = false;
                ++count.writes;
                if (!info.exit.is_error) count.bytes += info.exit.rval;
            }
        }
    } else if ((status >> 16) == 0) {
        deliver = WSTOPSIG(status);  // a signal for the program, not a stop of ours
    }
    ptrace(PTRACE_SYSCALL, pid_, nullptr, deliver);
    return true;
}

// The program looks for keys every moment while it waits, so it is never
// without system calls; it is done with the keys once it has written
// nothing to the terminal for quiet_ms after its first write (a slow
// machine may take a while before that one: up to first_ms).
TerminalWrites::Count TerminalWrites::after_keys(std::string_view keys, int quiet_ms, int first_ms) {
    Count count;
    if (!tracing_) return count;
    pty_.send(keys);
    auto last_write = Clock::now();
    int writes_seen = 0;
    const auto waited_enough = [&] {
        return Clock::now() - last_write >= std::chrono::milliseconds(writes_seen == 0 ? first_ms : quiet_ms);
    };
    while (tracing_ && (in_terminal_write_ || !waited_enough())) {
        take_stop(5, count);
        if (count.writes != writes_seen) {
            writes_seen = count.writes;
            last_write = Clock::now();
        }
    }
    return count;
}

}  // namespace kestra::test
