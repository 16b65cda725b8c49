// The machine under the program: screen cells, terminal, keys, drives, clock.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/terminal.h"

namespace kestra {

class Machine {
  public:
    // A machine on a headless terminal with no key source yet.
    Machine();
    ~Machine();

    VideoBuffer video;
    Dos dos;
    Clock clock;
    uint16_t shift_state = 0;     // SHIFT_CAPS_LOCK, SHIFT_NUM_LOCK, owned by the program
    int equipment_word = 0x0020;  // 80x25 colour adapter

    // A null terminal is a headless one.
    void set_terminal(std::unique_ptr<Terminal> t);
    // Overrides the terminal's keys (null gives them back). A ScriptedKeys
    // without its own on_dump gets dump_screen for its {Dump} marks.
    void set_keys(std::unique_ptr<KeySource> k);
    Terminal& terminal() { return *terminal_; }

    // Presents the screen, then waits at most timeout_ms (negative: no
    // limit) for a key. A zero timeout only looks for a key already typed and
    // presents at most every 50 ms. With no key source at all a wait throws
    // ScriptEnded and a look finds nothing.
    std::optional<KeyCode> poll_key(int timeout_ms);
    void bell() { terminal_->bell(); }

    // Screen dumps: appended to this file (KESTRA_SCREEN_DUMP) on request;
    // dumps are numbered from 1, counting those asked for with no file set.
    std::string dump_path;
    void dump_screen();

  private:
    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<KeySource> own_keys_;
    KeySource* keys_ = nullptr;
    int dumps_written_ = 0;
    std::chrono::steady_clock::time_point last_present_{};
};

// The text of one screen dump: a line "=== screen N ===", 25 lines of
// characters (UTF-8), a line "--- attributes ---", then 25 lines of
// attribute bytes as two upper-case hex digits per cell.
std::string format_screen_dump(const VideoBuffer& video, int number);

}  // namespace kestra
