// Keys from a script, for tests and batch runs. The script is UTF-8 text:
// each character is the key of that character (a character outside ASCII
// gives its CP437 byte); a name in braces is a named key ({Enter}, {Esc},
// {Tab}, {S-Tab}, {F1}..{F12}, {S-F1}, {C-F1}, {A-F1}, {Alt-Q}, {Alt-1},
// {Up}, {Down}, {Left}, {Right}, {Home}, {End}, {PgUp}, {PgDn}, {Ins}, {Del},
// {Bksp}, {C-End}, {Space}, ...: KEY_NAMES has them all; case does not
// matter), "{{" is a brace, and {Dump} asks for a screen dump. Line breaks
// are not keys (a script file may be laid out in lines; Enter is {Enter}).
// A script that runs out raises ScriptEnded at the next read.
#pragma once
#include <deque>
#include <functional>
#include <span>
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

struct KeyName {
    std::string_view name;
    KeyCode code;
};
// Every brace name with its key code; a code with two names lists the
// preferred one first.
extern const std::span<const KeyName> KEY_NAMES;

// The key code of a brace name (without the braces, any case), or 0 when unknown.
KeyCode key_code_for_name(std::string_view name);
// The brace name of a key code, or empty when it has none.
std::string_view name_of_key(KeyCode code);

class ScriptedKeys : public KeySource {
  public:
    // Throws ScriptError naming the position of an unknown key name, an
    // unclosed brace, bad UTF-8 or a character CP437 does not have.
    explicit ScriptedKeys(std::string_view script);
    // Any wait gives the next key at once. A zero timeout only looks for
    // type-ahead, which a script does not have: it gives nothing and never
    // ends the script, so that a busy loop checking for Esc does not eat the
    // keys meant for the next prompt.
    std::optional<KeyCode> next_key(int timeout_ms) override;
    // Called for each {Dump} as it is reached.
    std::function<void()> on_dump;
    bool empty() const { return items_.empty(); }

  private:
    static constexpr KeyCode DUMP_MARK = 0xFFFF;
    std::deque<KeyCode> items_;
};

}  // namespace kestra
