// Where the cell array is shown and where keys come from. CursesTerminal
// drives a real terminal; HeadlessTerminal draws nothing (tests, batch runs).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "platform/video_buffer.h"

namespace kestra {

class KeySource {
  public:
    virtual ~KeySource() = default;
    // Waits at most timeout_ms milliseconds (negative: no limit) for a key.
    virtual std::optional<KeyCode> next_key(int timeout_ms) = 0;
};

class Terminal {
  public:
    virtual ~Terminal() = default;
    // Shows the cells and the cursor (position and shape).
    virtual void present(const VideoBuffer& video) = 0;
    // Rings the bell; a real terminal rings it with the next present, in
    // the same write as the screen it goes with.
    virtual void bell() = 0;
    // Gives the terminal back to the shell (end of program, child program).
    virtual void suspend() {}
    virtual void resume() {}
    // The key source of a real terminal; null for a headless one.
    virtual KeySource* keys() { return nullptr; }
    // For a wait outside the key wait (a print program): acts on the signals
    // that came since the last look, as the key wait does (a hang-up,
    // termination or interrupt ends the program, a new window size redraws).
    virtual void act_on_signals() {}
    // Run when a hang-up, termination or interrupt signal ends the program, after the
    // terminal has been given back: the program keeps what it must.
    std::function<void()> before_signal_end;
};

class HeadlessTerminal : public Terminal {
  public:
    void present(const VideoBuffer&) override { ++presents; }
    void bell() override { ++bells; }
    int presents = 0;
    int bells = 0;
};

// A terminal on standard input and output through ncursesw; null, with the
// reason, when there is none or it cannot be drawn on (an unknown type, or
// one that cannot place the cursor). ESCDELAY sets how long an ESC waits for
// the rest of its key; NO_COLOR asks for the monochrome colours.
std::unique_ptr<Terminal> open_curses_terminal(std::string& why);

}  // namespace kestra
