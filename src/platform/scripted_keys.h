// Keys from a script, for tests and batch runs. The script is text: each
// character is the key of that character; a name in braces is a named key
// ({Enter}, {Esc}, {Tab}, {S-Tab}, {F1}..{F12}, {S-F1}, {C-F1}, {A-F1}, {Alt-Q},
// {Alt-1}, {Up}, {Down}, {Left}, {Right}, {Home}, {End}, {PgUp}, {PgDn}, {Ins},
// {Del}, {Bksp}, {C-End}, ...), "{{" is a brace, and {Dump} asks for a screen
// dump. A script that runs out raises ScriptEnded at the next read.
#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace kestra {

struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("key script ended") {}
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The key code of a brace name (without the braces), or 0 when unknown.
KeyCode key_code_for_name(std::string_view name);

class ScriptedKeys : public KeySource {
public:
    // Throws ScriptError naming the position of an unknown key name.
    explicit ScriptedKeys(std::string_view script);
    std::optional<KeyCode> next_key(int timeout_ms) override;
    // Called for each {Dump} as it is reached.
    std::function<void()> on_dump;
    bool empty() const { return items_.empty(); }

private:
    static constexpr KeyCode DUMP_MARK = 0xFFFF;
    std::deque<KeyCode> items_;
};

}  // namespace kestra
