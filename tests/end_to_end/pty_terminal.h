// Runs a program under a pseudo-terminal and keeps its screen in a terminal
// emulator (libvterm), so that tests can type bytes and read cells, colours
// and cursor state as a real terminal would show them. Every wait is bounded.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace kestra::test {

class PtyTerminal {
  public:
    struct Cell {
        std::string text;  // UTF-8; a blank for an empty cell
        int fg = -1;       // palette index; -1 for the terminal's default colour
        int bg = -1;
        bool bold = false;
        bool blink = false;
        bool reverse = false;
    };

    // Starts program with args (argv[1] on) under a terminal of the given
    // size. env entries "NAME=value" replace or add to the inherited
    // environment, entries "NAME" remove it; TERM is xterm-256color unless
    // env sets it.
    PtyTerminal(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& env, int rows = 25, int cols = 80);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Types bytes at the terminal.
    void send(std::string_view bytes);
    // Reads output until none has come for quiet_ms, or max_ms have passed.
    void settle(int quiet_ms = 200, int max_ms = 3000);
    // Reads output until text shows on the given row (1-based; 0: any row),
    // at most max_ms. True when it showed.
    bool wait_for_text(std::string_view text, int row = 0, int max_ms = 5000);
    // The window size changes as a terminal window resized by hand would.
    void resize(int rows, int cols);

    struct Position {
        int row = 0, col = 0;  // 1-based; 0 when not found
        explicit operator bool() const { return row != 0; }
    };
    // The cell where text starts, first on the screen.
    Position find(std::string_view text) const;
    std::string row_text(int row) const;  // 1-based
    std::string screen_text() const;      // all rows, for failure messages
    Cell cell(int row, int col) const;    // 1-based
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_row() const { return cursor_row_; }  // 1-based
    int cursor_col() const { return cursor_col_; }
    int cursor_shape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
    bool alternate_screen() const { return alternate_screen_; }
    int bells() const { return bells_; }  // how often the bell has rung

    pid_t pid() const { return pid_; }
    // Waits at most max_ms for the program to end; its wait status when it did.
    std::optional<int> wait_exit(int max_ms);

  private:
    // Reads what the program wrote within wait_ms; false when nothing came.
    bool pump(int wait_ms);
    friend struct VTermEvents;

    int rows_, cols_;
    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursor_visible_ = true;
    int cursor_row_ = 1, cursor_col_ = 1;
    int cursor_shape_ = 0;
    bool alternate_screen_ = false;
    int bells_ = 0;
};

}  // namespace kestra::test
