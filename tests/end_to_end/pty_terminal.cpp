/*
 * Runs a program on a pseudo-terminal and feeds what it writes to a libvterm emulator, whose
 * cells, cursor and modes can then be read. Output is read in pump alone, which hands the bytes to
 * libvterm; that calls back into VTermEvents to record cursor, screen mode and bells, and to send
 * answers to queries. There is no reader thread, so the screen stands still until settle,
 * wait_for_text or wait_exit pumps. After send or resize, one of these must run before the effect
 * can be seen.
 */
#include "pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace kestra::test {

namespace {

using Clock = std::chrono::steady_clock;

// A deadline already past gives 0, since poll takes a negative timeout as waiting without end.
int ms_left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Encodes one code point by its size: U+2554 falls in the three-byte range and gives E2 95 94.
std::string utf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

int colour_index(const VTermColor& c, bool foreground) {
    // The default test comes first, because libvterm flags a default colour apart from its index
    // or RGB form.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return -2;  // a direct RGB colour, which the program never asks for
}

// The environment of the child: ours, with the given entries "NAME=value"
// replacing or adding to it and entries "NAME" removing it.
std::vector<std::string> child_environment(const std::vector<std::string>& overrides) {
    std::vector<std::string> env;
    // For an entry without '=', find gives npos and substr takes the whole string, so "NAME" and
    // "NAME=value" compare by the same name.
    auto name_of = [](const std::string& e) { return e.substr(0, e.find('=')); };
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = name_of(entry) == "TERM";
        for (const std::string& o : overrides) replaced = replaced || name_of(o) == name_of(entry);
        if (!replaced) env.push_back(entry);
    }
    bool term_given = false;
    // A bare "TERM" counts as given too, so it leaves the child with no TERM at all.
    for (const std::string& o : overrides) term_given = term_given || name_of(o) == "TERM";
    if (!term_given) env.push_back("TERM=xterm-256color");
    for (const std::string& o : overrides)
        if (o.find('=') != std::string::npos) env.push_back(o);
    return env;
}

// The result points into the strings, which must outlive it unchanged; execve needs the closing
// null.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

struct VTermEvents {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        switch (prop) {
            case VTERM_PROP_ALTSCREEN: self->alternate_screen_ = value->boolean != 0; break;
            case VTERM_PROP_CURSORVISIBLE: self->cursor_visible_ = value->boolean != 0; break;
            case VTERM_PROP_CURSORSHAPE: self->cursor_shape_ = value->number; break;
            default: break;
        }
        // Properties not recorded are accepted too: libvterm does not store a value whose callback
        // returns 0.
        return 1;
    }
    static int movecursor(VTermPos pos, VTermPos, int visible, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        self->cursor_row_ = pos.row + 1;
        self->cursor_col_ = pos.col + 1;
        self->cursor_visible_ = visible != 0;
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<PtyTerminal*>(user)->bells_;
        return 1;
    }
    // Answers the terminal gives to queries go back to the program.
    static void output(const char* bytes, size_t len, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        self->send(std::string_view(bytes, len));
    }
};

namespace {

// The entries go by position. The null first entry is the damage callback, not needed because
// cells are fetched when asked for.
const VTermScreenCallbacks SCREEN_CALLBACKS = {
    nullptr, nullptr, VTermEvents::movecursor, VTermEvents::settermprop, VTermEvents::bell, nullptr,
    nullptr, nullptr,
};

}  // namespace

PtyTerminal::PtyTerminal(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, int rows, int cols)
    : rows_(rows), cols_(cols) {
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<std::string> env_strings = child_environment(env);
    std::vector<char*> argv = pointers(argv_strings);
    std::vector<char*> envp = pointers(env_strings);

    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, VTermEvents::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &SCREEN_CALLBACKS, this);
    // Without this libvterm has no alternate buffer and a program's switch to it is not taken up.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) {
        // The destructor does not run when the constructor throws, so the emulator is freed here.
        vterm_free(vt_);
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        // The path is used as given, with no search of PATH. If it cannot be run, _exit ends the
        // child without flushing stdio buffers copied from the parent, and wait_exit reports exit
        // status 127.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

PtyTerminal::~PtyTerminal() {
    // A stored status means the child has been reaped and its pid may belong to another process,
    // so it must not be signalled.
    if (!status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    close(master_);
    vterm_free(vt_);
}

void PtyTerminal::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the program has gone; what it showed is still here
        // A write may take part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

bool PtyTerminal::pump(int wait_ms) {
    pollfd pfd{master_, POLLIN, 0};
    if (poll(&pfd, 1, wait_ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) {
        // The program has closed the terminal; wait briefly so that poll
        // does not report the hang-up again at once.
        usleep(static_cast<useconds_t>(wait_ms > 10 ? 10000 : wait_ms * 1000));
        return false;
    }
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
    return true;
}

// Each read restarts the quiet time: with quiet_ms 200, output at 0 and 150 ms ends the wait at
// about 350 ms. The elapsed time is checked as well because pump returns early once the terminal
// has hung up.
void PtyTerminal::settle(int quiet_ms, int max_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(max_ms);
    auto quiet_since = Clock::now();
    while (Clock::now() < deadline) {
        if (pump(std::min(quiet_ms, ms_left(deadline)))) quiet_since = Clock::now();
        else if (Clock::now() - quiet_since >= std::chrono::milliseconds(quiet_ms)) return;
    }
}

// The screen is searched before the deadline is checked, so text already there is found even with
// max_ms 0, and the last read is still searched. The text must lie within one row.
bool PtyTerminal::wait_for_text(std::string_view text, int row, int max_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(max_ms);
    for (;;) {
        for (int r = row == 0 ? 1 : row; r <= (row == 0 ? rows_ : row); ++r)
            if (row_text(r).find(text) != std::string::npos) return true;
        if (Clock::now() >= deadline) return false;
        pump(std::min(50, ms_left(deadline)));
    }
}

void PtyTerminal::resize(int rows, int cols) {
    // These must match the emulator's size, as cell and the searches take their bounds from them.
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends the program SIGWINCH
}

// A position off the screen gives a default Cell with empty text, unlike the blank of an empty
// cell; row_text of such a row is therefore empty.
PtyTerminal::Cell PtyTerminal::cell(int row, int col) const {
    VTermScreenCell c{};
    Cell out;
    if (row < 1 || row > rows_ || col < 1 || col > cols_ ||
        !vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c))
        return out;
    out.text = c.chars[0] == 0 ? std::string(" ") : utf8(c.chars[0]);
    out.fg = colour_index(c.fg, true);
    out.bg = colour_index(c.bg, false);
    out.bold = c.attrs.bold != 0;
    out.blink = c.attrs.blink != 0;
    out.reverse = c.attrs.reverse != 0;
    return out;
}

std::string PtyTerminal::row_text(int row) const {
    std::string out;
    for (int col = 1; col <= cols_; ++col) out += cell(row, col).text;
    return out;
}

PtyTerminal::Position PtyTerminal::find(std::string_view text) const {
    for (int row = 1; row <= rows_; ++row)
        for (int col = 1; col <= cols_; ++col) {
            std::string run;
            // Sizes are in bytes: a text of two three-byte characters takes two cells to reach 6.
            // A match has to begin and end at cell borders.
            for (int c = col; c <= cols_ && run.size() < text.size(); ++c) run += cell(row, c).text;
            if (run == text) return {row, col};
        }
    return {};
}

std::string PtyTerminal::screen_text() const {
    std::string out;
    for (int row = 1; row <= rows_; ++row) out += row_text(row) + "\n";
    return out;
}

std::optional<int> PtyTerminal::wait_exit(int max_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(max_ms);
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            break;
        }
        if (Clock::now() >= deadline) break;
        // Reading while waiting keeps the program from blocking on a full terminal buffer before
        // it can exit.
        pump(std::min(20, ms_left(deadline)));
    }
    // Output written just before the end, such as leaving the alternate screen, may still be
    // unread; it is taken in before the status is returned.
    while (status_ && pump(0)) {}
    return status_;
}

}  // namespace kestra::test
