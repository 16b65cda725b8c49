// Keys for print tests: a script whose keys also arrive as type-ahead (so
// that the page interpreter's look for Esc sees them), with the message line
// noted at every key asked for.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/scripted_keys.h"
#include "test_support.h"

namespace kestra::test {

class WatchedKeys : public KeySource {
  public:
    WatchedKeys(Machine& m, std::vector<KeyCode> keys, bool type_ahead = false)
        : m_(m), keys_(keys.begin(), keys.end()), type_ahead_(type_ahead) {}
    std::optional<KeyCode> next_key(int timeout_ms) override {
        if (timeout_ms == 0 && !type_ahead_) return std::nullopt;
        if (keys_.empty()) {
            if (timeout_ms == 0) return std::nullopt;
            throw ScriptEnded();
        }
        if (timeout_ms != 0) messages.push_back(message_line(m_.video));
        const KeyCode k = keys_.front();
        keys_.pop_front();
        return k;
    }
    std::vector<std::string> messages;  // the message line at each key waited for

  private:
    Machine& m_;
    std::deque<KeyCode> keys_;
    bool type_ahead_;
};

}  // namespace kestra::test
