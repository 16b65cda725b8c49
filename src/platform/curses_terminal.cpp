// The real terminal: presents the 80 x 25 cells through ncursesw, each
// update in one write, and reads key bytes from standard input, decoded by
// KeyDecoder.
#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/machine.h"
#include "platform/terminal.h"
#include "platform/terminal_type.h"

namespace kestra {

namespace {

// Signals noted by the handler and acted on in the key wait, where it is safe
// to redraw or to restore the terminal. A signal handler can reach nothing
// but a global, so this is the one piece of run-time state kept in one.
std::atomic<int> pending_signals{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int SIGNALLED_RESIZE = 1, SIGNALLED_HANGUP = 2, SIGNALLED_TERMINATE = 4, SIGNALLED_INTERRUPT = 8;

void note_signal(int sig) {
    pending_signals.fetch_or(sig == SIGWINCH ? SIGNALLED_RESIZE
                             : sig == SIGHUP ? SIGNALLED_HANGUP
                             : sig == SIGINT ? SIGNALLED_INTERRUPT
                                             : SIGNALLED_TERMINATE);
}

// In raw mode Ctrl-C is a key; an interrupt signal comes from elsewhere (kill
// -INT) and ends the program as a termination does.
constexpr std::array<int, 4> WATCHED_SIGNALS = {SIGWINCH, SIGHUP, SIGTERM, SIGINT};
using SignalActions = std::array<struct sigaction, WATCHED_SIGNALS.size()>;

// The actions of the watched signals before the curses library set its own.
SignalActions current_signal_actions() {
    SignalActions actions{};
    for (size_t i = 0; i < WATCHED_SIGNALS.size(); ++i) sigaction(WATCHED_SIGNALS[i], nullptr, &actions[i]);
    return actions;
}

// The control keys the terminal keeps for itself: repaint, and stop.
constexpr KeyCode CTRL_L = 0x0C, CTRL_Z = 0x1A;

constexpr const char ENLARGE_REQUEST[] = "Please enlarge the terminal to 80 x 24";
// A terminal of 24 rows (the usual default window) shows all but the key
// bar on row 25; its keys work all the same.
constexpr int FEWEST_ROWS = SCREEN_ROWS - 1;

// CGA colour numbers 0..7 (black, blue, green, cyan, red, magenta, brown,
// grey) as ANSI colour numbers (black, red, green, yellow, blue, magenta,
// cyan, white).
constexpr std::array<short, 8> CGA_TO_ANSI = {0, 4, 2, 6, 1, 5, 3, 7};

// How attribute bytes become curses colours.
enum class Palette {
    sixteen,  // one pair per foreground 0..15 and background 0..7
    eight,    // one pair per foreground 0..7 and background 0..7; bright as bold
    mono,     // no colours: reverse where the background is the lighter, bright as bold
};

// Lightness rank of each CGA colour 0..7 (0 darkest), for a terminal that
// can only show light on dark or reverse.
constexpr std::array<int, 8> CGA_LIGHTNESS = {0, 1, 4, 5, 2, 3, 6, 7};

// DECSCUSR shapes: a tall cursor (insert mode) is a block, a short one a line.
constexpr int SHAPE_BLOCK = 2, SHAPE_UNDERLINE = 4;

int cursor_shape_of(const VideoBuffer& v) {
    return v.cursor_start + 1 < v.cursor_end ? SHAPE_BLOCK : SHAPE_UNDERLINE;
}

// A terminfo string capability, or null when the terminal lacks it.
const char* capability(const char* name) {
    const char* s = tigetstr(name);
    return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// Catches what is written to standard output while a screen update is drawn
// and hands it to the terminal in one write. The library writes its output
// buffer whenever the buffer fills (it holds (rows + 2) x (columns + 6)
// bytes, less than a whole coloured screen), at every change of the
// cursor's visibility and at the end of each refresh, and the cursor shape
// goes through the C library's standard output: on their own these are
// several writes for one key. While an update is caught, standard output is
// a memory file; the terminal itself is kept on a descriptor of its own.
class UpdateSpool {
  public:
    UpdateSpool();
    ~UpdateSpool();
    UpdateSpool(const UpdateSpool&) = delete;
    UpdateSpool& operator=(const UpdateSpool&) = delete;

    // Standard output goes to the memory file (nothing when none could be
    // made: then the update goes straight to the terminal).
    void begin();
    // Standard output is the terminal again, and the update goes to it.
    void end();

  private:
    void send_to_terminal(size_t size);

    int spool_ = -1;
    int terminal_ = -1;
    bool catching_ = false;
    std::string bytes_;
};

UpdateSpool::UpdateSpool() {
    spool_ = memfd_create("kestra-screen-update", MFD_CLOEXEC);
    if (spool_ < 0) return;
    terminal_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (terminal_ < 0) {
        close(spool_);
        spool_ = -1;
    }
}

UpdateSpool::~UpdateSpool() {
    end();
    if (spool_ >= 0) close(spool_);
    if (terminal_ >= 0) close(terminal_);
}

void UpdateSpool::begin() {
    if (spool_ < 0 || catching_) return;
    std::fflush(stdout);
    catching_ = dup2(spool_, STDOUT_FILENO) == STDOUT_FILENO;
}

void UpdateSpool::end() {
    if (!catching_) return;
    std::fflush(stdout);
    // Standard output shares the memory file's offset: it stands at the end
    // of what was written.
    const off_t size = lseek(spool_, 0, SEEK_CUR);
    while (dup2(terminal_, STDOUT_FILENO) < 0 && errno == EINTR) {}
    catching_ = false;
    if (size > 0) send_to_terminal(static_cast<size_t>(size));
    if (ftruncate(spool_, 0) != 0 || lseek(spool_, 0, SEEK_SET) != 0) {
        // A spool that cannot be emptied is given up: updates go straight on.
        close(spool_);
        spool_ = -1;
    }
}

void UpdateSpool::send_to_terminal(size_t size) {
    bytes_.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(spool_, bytes_.data() + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    size_t sent = 0;
    while (sent < got) {
        const ssize_t n = write(STDOUT_FILENO, bytes_.data() + sent, got - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            poll(&out, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            break;  // the terminal has gone; the key wait finds out
        }
    }
}

// An update caught for the span of one scope.
class CaughtUpdate {
  public:
    explicit CaughtUpdate(UpdateSpool& spool) : spool_(spool) { spool_.begin(); }
    ~CaughtUpdate() { spool_.end(); }
    CaughtUpdate(const CaughtUpdate&) = delete;
    CaughtUpdate& operator=(const CaughtUpdate&) = delete;

  private:
    UpdateSpool& spool_;
};

class CursesTerminal final : public Terminal, public KeySource {
  public:
    CursesTerminal(SCREEN* screen, KeyDecoder::Family family, const SignalActions& before, int escape_wait_ms,
                   bool colours);
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void present(const VideoBuffer& video) override;
    void bell() override;
    void suspend() override;
    void resume() override;
    KeySource* keys() override { return this; }
    void act_on_signals() override;
    std::optional<KeyCode> next_key(int timeout_ms) override;

  private:
    enum class Input { bytes, quiet, interrupted };

    void choose_palette(bool colours);
    void put_cell(int row, int col, Cell cell);
    void draw();
    void draw_update();
    void take_back_terminal();
    void ring_pending_bell();
    void show_enlarge_request();
    bool too_small() const;
    void follow_window_size();
    void repaint();
    void stop_for_the_shell();
    void handle_signals(int signalled);
    [[noreturn]] void end_for_signal(int sig);
    Input wait_for_input(int wait_ms);
    void set_cursor_shape(int shape);

    SCREEN* screen_;
    UpdateSpool spool_;
    KeyDecoder decoder_;
    int escape_wait_ms_;  // how long an ESC waits for the rest of its key
    Palette palette_ = Palette::mono;
    SignalActions old_actions_;
    std::array<bool, WATCHED_SIGNALS.size()> watching_{};
    bool active_ = true;            // false while the terminal is given back
    VideoBuffer wanted_;            // the cells last presented
    VideoBuffer shown_;             // the cells on the terminal when drawn_
    bool drawn_ = false;            // false: the next draw repaints everything
    bool showing_request_ = false;  // the enlarge request is on the terminal
    bool bell_pending_ = false;     // the bell rings with the next update
    int cursor_visibility_ = -1;    // last curs_set value, -1 unknown
    int cursor_shape_ = 0;          // last DECSCUSR shape, 0 unknown
    // A look for type-ahead that found none stands for a moment: a print
    // job asks after every few bytes whether Esc was pressed, and asking
    // the system each time would cost more than the printing.
    static constexpr std::chrono::microseconds QUIET_LOOK_HOLDS{1000};
    std::chrono::steady_clock::time_point quiet_until_{};
};

CursesTerminal::CursesTerminal(SCREEN* screen, KeyDecoder::Family family, const SignalActions& before,
                               int escape_wait_ms, bool colours)
    : screen_(screen), decoder_(family), escape_wait_ms_(escape_wait_ms), old_actions_(before) {
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);  // keys are decoded from the raw bytes
    intrflush(stdscr, FALSE);
    typeahead(-1);
    choose_palette(colours);
    // These handlers replace the library's, so that window size changes and
    // termination reach the key wait. A signal ignored on entry (nohup) stays
    // ignored; the destructor puts back the actions from before the library.
    for (size_t i = 0; i < WATCHED_SIGNALS.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = note_signal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        if (old_actions_[i].sa_handler == SIG_IGN) continue;
        sigaction(WATCHED_SIGNALS[i], &action, nullptr);
        watching_[i] = true;
    }
}

CursesTerminal::~CursesTerminal() {
    suspend();
    for (size_t i = 0; i < WATCHED_SIGNALS.size(); ++i)
        if (watching_[i]) sigaction(WATCHED_SIGNALS[i], &old_actions_[i], nullptr);
    delscreen(screen_);
}

void CursesTerminal::choose_palette(bool colours) {
    if (!colours || !has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 128) palette_ = Palette::sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64) palette_ = Palette::eight;
    else return;
    // Pair 0 is black on black: attribute 0x00, and the area outside the screen.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    const int foregrounds = palette_ == Palette::sixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < foregrounds; ++fg) {
            const int pair = bg * foregrounds + fg;
            if (pair != 0)
                init_pair(static_cast<short>(pair), static_cast<short>(CGA_TO_ANSI[fg & 7] + (fg & 8)),
                          CGA_TO_ANSI[bg]);
        }
}

void CursesTerminal::put_cell(int row, int col, Cell cell) {
    const int fg = cell.attr & 0x0F;
    const int bg = (cell.attr >> 4) & 0x07;
    attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
    short pair = 0;
    switch (palette_) {
        case Palette::sixteen: pair = static_cast<short>(bg * 16 + fg); break;
        case Palette::eight:
            pair = static_cast<short>(bg * 8 + (fg & 7));
            if (fg & 8) attrs |= A_BOLD;
            break;
        case Palette::mono:
            if (CGA_LIGHTNESS[bg] > CGA_LIGHTNESS[fg & 7] + (fg & 8)) attrs |= A_REVERSE;
            if (fg & 8) attrs |= A_BOLD;
            break;
    }
    const wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(row - 1, col - 1, &cc);
}

void CursesTerminal::show_enlarge_request() {
    erase();
    const int len = static_cast<int>(std::strlen(ENLARGE_REQUEST));
    attrset(palette_ == Palette::mono ? A_NORMAL : COLOR_PAIR(7));
    mvaddnstr(LINES / 2, std::max(0, (COLS - len) / 2), ENLARGE_REQUEST, COLS);
    attrset(A_NORMAL);
    if (cursor_visibility_ != 0) {
        curs_set(0);
        cursor_visibility_ = 0;
    }
    refresh();
    showing_request_ = true;
    drawn_ = false;
}

bool CursesTerminal::too_small() const { return LINES < FEWEST_ROWS || COLS < SCREEN_COLS; }

// Each update reaches the terminal in one write. The library puts the
// terminal's modes back at the first refresh after the terminal was given
// back (to the shell, or to another program); that refresh must reach the
// terminal itself, so it is one of a blank screen before the update.
void CursesTerminal::draw() {
    if (isendwin()) take_back_terminal();
    const CaughtUpdate update(spool_);
    draw_update();
    ring_pending_bell();
}

void CursesTerminal::take_back_terminal() {
    erase();
    refresh();
    drawn_ = false;
}

void CursesTerminal::draw_update() {
    if (too_small()) {
        if (!showing_request_) show_enlarge_request();
        return;
    }
    if (!drawn_) {
        erase();
        showing_request_ = false;
    }
    const int rows = std::min(LINES, SCREEN_ROWS);
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= SCREEN_COLS; ++col)
            if (!drawn_ || shown_.at(row, col) != wanted_.at(row, col))
                put_cell(row, col, wanted_.at(row, col));
    shown_ = wanted_;
    drawn_ = true;

    const int visibility = wanted_.cursor_hidden() ||
                                   !VideoBuffer::inside(wanted_.cursor_row, wanted_.cursor_col) ||
                                   wanted_.cursor_row > rows
                               ? 0
                               : 1;
    if (visibility != 0) move(wanted_.cursor_row - 1, wanted_.cursor_col - 1);
    if (visibility != cursor_visibility_) {
        curs_set(visibility);
        cursor_visibility_ = visibility;
    }
    refresh();
    if (visibility != 0) set_cursor_shape(cursor_shape_of(wanted_));
}

// putp writes through the C library's standard output, not through the
// library's screen buffer: flushed at once, it joins the update caught.
void CursesTerminal::set_cursor_shape(int shape) {
    if (shape == cursor_shape_) return;
    cursor_shape_ = shape;
    if (const char* ss = capability("Ss")) {
        putp(tiparm(ss, shape));
        std::fflush(stdout);
    }
}

void CursesTerminal::present(const VideoBuffer& video) {
    wanted_ = video;
    if (active_) draw();
}

// The bell goes with the screen it belongs to (a message, say): it rings in
// the same write as the next update.
void CursesTerminal::bell() {
    if (active_) bell_pending_ = true;
}

void CursesTerminal::ring_pending_bell() {
    if (!bell_pending_) return;
    bell_pending_ = false;
    beep();
}

void CursesTerminal::suspend() {
    if (!active_) return;
    ring_pending_bell();
    if (cursor_shape_ != 0)
        if (const char* se = capability("Se")) {
            putp(se);
            std::fflush(stdout);
        }
    endwin();
    active_ = false;
}

void CursesTerminal::resume() {
    if (active_) return;
    active_ = true;
    clearok(curscr, TRUE);  // the other program may have drawn anything
    follow_window_size();
    drawn_ = false;
    showing_request_ = false;
    cursor_visibility_ = -1;
    cursor_shape_ = 0;
    draw();
}

// Everything drawn again from nothing: whatever else wrote on the terminal
// is gone.
void CursesTerminal::repaint() {
    if (!active_) return;
    follow_window_size();
    drawn_ = false;
    showing_request_ = false;
    cursor_visibility_ = -1;
    cursor_shape_ = 0;
    clearok(curscr, TRUE);
    draw();
}

// As a shell's job: the terminal handed back and the program stopped until
// the shell continues it, then the screen restored. Without a shell that
// can continue it (a process group no shell controls) the stop is not
// delivered and the screen simply comes back.
void CursesTerminal::stop_for_the_shell() {
    suspend();
    struct sigaction stop {
    }, before{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &before);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &before, nullptr);
    resume();
}

void CursesTerminal::follow_window_size() {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        (ws.ws_row != LINES || ws.ws_col != COLS))
        resizeterm(ws.ws_row, ws.ws_col);
}

[[noreturn]] void CursesTerminal::end_for_signal(int sig) {
    // The terminal is put back first; then the signal ends the process as it
    // would have without us (the exit status tells the parent which signal).
    suspend();
    if (before_signal_end) {
        try {
            before_signal_end();
        } catch (...) {
            // The signal ends the program all the same.
        }
    }
    for (size_t i = 0; i < WATCHED_SIGNALS.size(); ++i)
        if (watching_[i]) sigaction(WATCHED_SIGNALS[i], &old_actions_[i], nullptr);
    std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);  // only if the signal could not be delivered
}

void CursesTerminal::handle_signals(int signalled) {
    if (signalled & SIGNALLED_TERMINATE) end_for_signal(SIGTERM);
    if (signalled & SIGNALLED_INTERRUPT) end_for_signal(SIGINT);
    if (signalled & SIGNALLED_HANGUP) end_for_signal(SIGHUP);
    if ((signalled & SIGNALLED_RESIZE) && active_) {
        follow_window_size();
        drawn_ = false;
        showing_request_ = false;
        clearok(curscr, TRUE);
        draw();
    }
}

void CursesTerminal::act_on_signals() {
    if (const int signalled = pending_signals.exchange(0)) handle_signals(signalled);
}

// Waits for key bytes at most wait_ms (negative: no limit). The watched
// signals are blocked from the check of the pending flags until ppoll waits,
// so none slips in between and goes unnoticed for the whole wait.
CursesTerminal::Input CursesTerminal::wait_for_input(int wait_ms) {
    sigset_t watched, before;
    sigemptyset(&watched);
    for (int sig : WATCHED_SIGNALS) sigaddset(&watched, sig);
    sigprocmask(SIG_BLOCK, &watched, &before);
    if (const int signalled = pending_signals.exchange(0)) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        handle_signals(signalled);
        return Input::interrupted;
    }
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    timespec ts{wait_ms / 1000, (wait_ms % 1000) * 1000000L};
    const int ready = ppoll(&pfd, 1, wait_ms < 0 ? nullptr : &ts, &before);
    const int poll_errno = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (ready < 0) return poll_errno == EINTR ? Input::interrupted : Input::quiet;
    if (ready == 0) return Input::quiet;
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
        decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
        return Input::bytes;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Input::interrupted;
    end_for_signal(SIGHUP);  // end of input: the terminal has gone away
}

std::optional<KeyCode> CursesTerminal::next_key(int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    bool looked = false;
    for (;;) {
        if (auto k = decoder_.next()) {
            // Ctrl-L and Ctrl-Z belong to the terminal in every screen.
            if (*k == CTRL_L) {
                repaint();
                continue;
            }
            if (*k == CTRL_Z) {
                stop_for_the_shell();
                continue;
            }
            // While the enlarge request stands, the preparer cannot see what a
            // key would act on: it is dropped with the bell.
            if (!too_small()) return k;
            beep();
            continue;
        }
        const bool held = decoder_.holding() == KeyDecoder::Hold::sequence;
        if (timeout_ms == 0 && !held && Clock::now() < quiet_until_) return std::nullopt;
        int wait_ms = -1;
        if (held) {
            wait_ms = escape_wait_ms_;
        } else if (timeout_ms >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait_ms = static_cast<int>(std::max<decltype(left)>(left, 0));
            if (wait_ms == 0 && looked) return std::nullopt;
        }
        looked = true;
        const Input input = wait_for_input(wait_ms);
        if (input == Input::quiet && held) decoder_.no_more_input();
        if (input == Input::quiet && timeout_ms == 0 && !held) quiet_until_ = Clock::now() + QUIET_LOOK_HOLDS;
    }
}

// Text needs a UTF-8 character type; the rest of the locale (numbers,
// collation) stays "C" so that formatting elsewhere does not change.
void choose_utf8_ctype() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// ESCDELAY, as the curses library reads it: the milliseconds an ESC waits
// for the rest of its key (a slow link needs longer); the decoder's own wait
// when unset or not a number of milliseconds up to ten seconds.
int escape_wait_from_environment() {
    const char* v = std::getenv("ESCDELAY");
    if (v == nullptr || *v == '\0') return KeyDecoder::SEQUENCE_WAIT_MS;
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(v, &end, 10);
    if (errno != 0 || *end != '\0' || ms < 1 || ms > 10000) return KeyDecoder::SEQUENCE_WAIT_MS;
    return static_cast<int>(ms);
}

// NO_COLOR set to anything but nothing asks for the monochrome colours.
bool colours_wanted() {
    const char* v = std::getenv("NO_COLOR");
    return v == nullptr || *v == '\0';
}

}  // namespace

std::unique_ptr<Terminal> open_curses_terminal(std::string& why) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        why = "kestra needs a terminal (or a key script in KESTRA_KEYS)";
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    if (!terminal_type_usable(term, why)) return nullptr;
    choose_utf8_ctype();
    const SignalActions before = current_signal_actions();
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        why = std::string("the terminal of type \"") + term + "\" cannot be opened";
        return nullptr;
    }
    return std::make_unique<CursesTerminal>(screen, KeyDecoder::family_for_term(term), before,
                                            escape_wait_from_environment(), colours_wanted());
}

}  // namespace kestra
