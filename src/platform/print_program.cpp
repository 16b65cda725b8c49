// Print programs: started, fed, listened to and ended within bounds.
#include "platform/print_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/process.h"
#include "platform/terminal.h"

namespace kestra {

namespace {

using Clock = std::chrono::steady_clock;

// The longest a wait goes without looking at the terminal's signals.
constexpr int WAIT_SLICE_MS = 50;
// A program asked to end gets this long before it is killed.
constexpr int END_GRACE_MS = 1000;
constexpr size_t BLOCK = 4096;

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int ms_since(Clock::time_point t) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// The first line of text with something on it, without its line end and
// the blanks around it; empty when there is none.
std::string first_text_line(const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        const size_t last = line.find_last_not_of(" \t\r");
        if (last != std::string::npos) {
            line.erase(last + 1);
            line.erase(0, line.find_first_not_of(" \t"));
            return line;
        }
        at = end + 1;
    }
    return {};
}

}  // namespace

PrintProgram::~PrintProgram() {
    if (pid_ > 0 && !ended_) end_program();
    close_all();
}

void PrintProgram::close_all() {
    close_fd(input_);
    close_fd(unread_);
    close_fd(output_);
    close_fd(errors_);
}

bool PrintProgram::start(const std::string& program, const std::vector<std::string>& args) {
    name_ = program;
    failure_.clear();
    if (program.empty()) {
        failure_ = "no print program is named";
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int data[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, report[2] = {-1, -1};
    const auto give_up = [&](int error) {
        for (int* p : {data, out, err, report}) {
            close_fd(p[0]);
            close_fd(p[1]);
        }
        failure_ = program + ": " + std::strerror(error);
        return false;
    };
    for (int* p : {data, out, err, report})
        if (::pipe2(p, O_CLOEXEC) != 0) return give_up(errno);

    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) return give_up(errno);
    if (child == 0) {
        // A session of its own: no terminal to draw on, ask on or be
        // stopped by; the whole session can be ended together. A job left
        // when we end (a signal) is ended with us.
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(data[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH, SIGCHLD})
            ::sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execvp(argv[0], argv.data());
        const int err = errno;
        write_from_child(report[1], &err, sizeof err);
        ::_exit(127);
    }
    close_fd(out[1]);
    close_fd(err[1]);
    close_fd(report[1]);
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close_fd(report[0]);
    pid_ = child;
    ended_ = false;
    if (got != 0) {
        reap(true);
        pid_ = -1;
        return give_up(got == static_cast<ssize_t>(sizeof error) ? error : ENOEXEC);
    }
    // Our copy of the read end stays open: bytes the program never read are
    // counted there when it has ended.
    unread_ = data[0];
    input_ = data[1];
    output_ = out[0];
    errors_ = err[0];
    for (int fd : {input_, output_, errors_}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    output_text_.clear();
    error_text_.clear();
    return true;
}

bool PrintProgram::reap(bool wait) {
    if (pid_ <= 0) return true;
    if (ended_) return true;
    pid_t w;
    do {
        w = ::waitpid(pid_, &status_, wait ? 0 : WNOHANG);
    } while (w < 0 && errno == EINTR);
    if (w == pid_ || (w < 0 && errno == ECHILD)) ended_ = true;
    return ended_;
}

// Its whole session is asked to end, then killed when it does not.
void PrintProgram::end_program() {
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
    const auto asked = Clock::now();
    while (!reap(false) && ms_since(asked) < END_GRACE_MS) ::usleep(10000);
    if (!ended_) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        reap(true);
    }
}

void PrintProgram::drain(int& fd, std::string& kept) {
    if (fd < 0) return;
    char buf[BLOCK];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            const size_t room = PrintProgram::KEPT_OUTPUT - std::min(kept.size(), PrintProgram::KEPT_OUTPUT);
            kept.append(buf, std::min(static_cast<size_t>(n), room));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) close_fd(fd);  // the program (and all it started) closed it
        return;
    }
}

// Waits at most timeout_ms for its outputs (poll passes over those already
// closed), keeping what it writes, and acts on the terminal's signals.
void PrintProgram::keep_output(int timeout_ms, Terminal* signals) {
    pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_ms);
    if (signals) signals->act_on_signals();
    if (ready > 0) {
        drain(output_, output_text_);
        drain(errors_, error_text_);
    }
}

void PrintProgram::note_end(bool read_everything) {
    drain(output_, output_text_);
    drain(errors_, error_text_);
    std::string said = first_text_line(error_text_);
    if (said.empty()) said = first_text_line(output_text_);
    const bool exited_well = WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    if (exited_well && read_everything) failure_.clear();
    else if (!said.empty()) failure_ = said;
    else if (WIFEXITED(status_) && !exited_well)
        failure_ = name_ + " ended with exit status " + std::to_string(WEXITSTATUS(status_));
    else if (WIFSIGNALED(status_))
        failure_ = name_ + " was ended by signal " + std::to_string(WTERMSIG(status_));
    else failure_.clear();  // it took only part of the job: a printer not ready
}

bool PrintProgram::write(const uint8_t* bytes, size_t n, int not_ready_ms, Terminal* signals) {
    if (input_ < 0) return false;
    auto progress = Clock::now();
    while (n > 0) {
        if (reap(false)) {
            note_end(false);
            return false;
        }
        pollfd fds[3] = {{input_, POLLOUT, 0}, {output_, POLLIN, 0}, {errors_, POLLIN, 0}};
        const int ready = ::poll(fds, 3, WAIT_SLICE_MS);
        if (signals) signals->act_on_signals();
        if (ready > 0) {
            drain(output_, output_text_);
            drain(errors_, error_text_);
        }
        if (ready > 0 && (fds[0].revents & (POLLOUT | POLLERR)) != 0) {
            const ssize_t w = ::write(input_, bytes, std::min(n, BLOCK));
            if (w > 0) {
                bytes += w;
                n -= static_cast<size_t>(w);
                progress = Clock::now();
                continue;
            }
            if (w < 0 && errno != EAGAIN && errno != EINTR) {
                end_program();
                note_end(false);
                return false;
            }
        }
        if (ms_since(progress) >= not_ready_ms) {
            end_program();
            failure_.clear();
            return false;
        }
    }
    return true;
}

bool PrintProgram::finish(int not_ready_ms, Terminal* signals) {
    // A program already ended here failed the job while it was written.
    if (pid_ <= 0 || ended_) {
        close_all();
        pid_ = -1;
        return false;
    }
    close_fd(input_);
    const auto closed = Clock::now();
    while (!reap(false)) {
        if (ms_since(closed) >= not_ready_ms) {
            end_program();
            close_all();
            pid_ = -1;
            failure_.clear();
            return false;
        }
        keep_output(WAIT_SLICE_MS, signals);
    }
    int unread = 0;
    if (unread_ >= 0 && ::ioctl(unread_, FIONREAD, &unread) != 0) unread = 0;
    note_end(unread == 0);
    close_all();
    pid_ = -1;
    return failure_.empty() && unread == 0 && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

}  // namespace kestra
