// Turns the bytes a terminal sends for key presses into key codes: escape
// sequences of xterm, rxvt, screen/tmux and the Linux console, Alt keys sent
// as an ESC prefix, the Ctrl-F function-key fallback and UTF-8 characters.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace kestra {

class KeyDecoder {
  public:
    // Terminals that give the same sequence different meanings.
    enum class Family { xterm, linux_console };
    static Family family_for_term(std::string_view term);

    // What the decoder holds back while it waits for more bytes.
    enum class Hold {
        nothing,
        sequence,  // an incomplete escape sequence or character: wait SEQUENCE_WAIT_MS at most
        prefix,    // the Ctrl-F prefix of the function-key fallback: wait for the next key
    };
    // A terminal sends the bytes of one key together; an ESC with nothing
    // after it for this long is the Esc key.
    static constexpr int SEQUENCE_WAIT_MS = 25;

    explicit KeyDecoder(Family family = Family::xterm) : family_(family) {}

    // Bytes as they arrived from the terminal.
    void feed(std::string_view bytes);
    // Nothing more arrived within SEQUENCE_WAIT_MS: a held ESC becomes Esc and
    // an incomplete sequence is dropped.
    void no_more_input();
    // The next decoded key, if any.
    std::optional<KeyCode> next();
    Hold holding() const;

  private:
    void decode(bool final);

    Family family_;
    std::string held_;
    std::deque<KeyCode> keys_;
};

}  // namespace kestra
