// The brace names of a key script and their key codes, one row per key.
#include <algorithm>
#include <array>

#include "platform/scripted_keys.h"

namespace kestra {

namespace {

constexpr std::array KEY_NAME_TABLE{
    KeyName{"Enter", key::ENTER},
    KeyName{"Esc", key::ESC},
    KeyName{"Tab", key::TAB},
    KeyName{"S-Tab", key::SHIFT_TAB},
    KeyName{"Bksp", key::BACKSPACE},
    KeyName{"Space", ' '},
    KeyName{"Up", key::UP},
    KeyName{"Down", key::DOWN},
    KeyName{"Left", key::LEFT},
    KeyName{"Right", key::RIGHT},
    KeyName{"Home", key::HOME},
    KeyName{"End", key::END},
    KeyName{"PgUp", key::PGUP},
    KeyName{"PgDn", key::PGDN},
    KeyName{"Ins", key::INS},
    KeyName{"Del", key::DEL},
    KeyName{"C-Left", key::CTRL_LEFT},
    KeyName{"C-Right", key::CTRL_RIGHT},
    KeyName{"C-Home", key::CTRL_HOME},
    KeyName{"C-End", key::CTRL_END},
    KeyName{"C-PgUp", key::CTRL_PGUP},
    KeyName{"C-PgDn", key::CTRL_PGDN},
    KeyName{"F1", key::F1},
    KeyName{"F2", key::F2},
    KeyName{"F3", key::F3},
    KeyName{"F4", key::F4},
    KeyName{"F5", key::F5},
    KeyName{"F6", key::F6},
    KeyName{"F7", key::F7},
    KeyName{"F8", key::F8},
    KeyName{"F9", key::F9},
    KeyName{"F10", key::F10},
    KeyName{"F11", key::F11},
    KeyName{"F12", key::F12},
    KeyName{"S-F1", key::SHIFT_F1},
    KeyName{"S-F2", key::SHIFT_F1 + 1},
    KeyName{"S-F3", key::SHIFT_F1 + 2},
    KeyName{"S-F4", key::SHIFT_F1 + 3},
    KeyName{"S-F5", key::SHIFT_F1 + 4},
    KeyName{"S-F6", key::SHIFT_F1 + 5},
    KeyName{"S-F7", key::SHIFT_F1 + 6},
    KeyName{"S-F8", key::SHIFT_F1 + 7},
    KeyName{"S-F9", key::SHIFT_F1 + 8},
    KeyName{"S-F10", key::SHIFT_F1 + 9},
    KeyName{"C-F1", key::CTRL_F1},
    KeyName{"C-F2", key::CTRL_F1 + 1},
    KeyName{"C-F3", key::CTRL_F1 + 2},
    KeyName{"C-F4", key::CTRL_F1 + 3},
    KeyName{"C-F5", key::CTRL_F1 + 4},
    KeyName{"C-F6", key::CTRL_F1 + 5},
    KeyName{"C-F7", key::CTRL_F1 + 6},
    KeyName{"C-F8", key::CTRL_F1 + 7},
    KeyName{"C-F9", key::CTRL_F1 + 8},
    KeyName{"C-F10", key::CTRL_F1 + 9},
    KeyName{"A-F1", key::ALT_F1},
    KeyName{"A-F2", key::ALT_F1 + 1},
    KeyName{"A-F3", key::ALT_F1 + 2},
    KeyName{"A-F4", key::ALT_F1 + 3},
    KeyName{"A-F5", key::ALT_F1 + 4},
    KeyName{"A-F6", key::ALT_F1 + 5},
    KeyName{"A-F7", key::ALT_F1 + 6},
    KeyName{"A-F8", key::ALT_F1 + 7},
    KeyName{"A-F9", key::ALT_F1 + 8},
    KeyName{"A-F10", key::ALT_F1 + 9},
    KeyName{"Alt-A", key::ALT_A},
    KeyName{"Alt-B", key::ALT_B},
    KeyName{"Alt-C", key::ALT_C},
    KeyName{"Alt-D", key::ALT_D},
    KeyName{"Alt-E", key::ALT_E},
    KeyName{"Alt-F", key::ALT_F},
    KeyName{"Alt-G", key::ALT_G},
    KeyName{"Alt-H", key::ALT_H},
    KeyName{"Alt-I", key::ALT_I},
    KeyName{"Alt-J", key::ALT_J},
    KeyName{"Alt-K", key::ALT_K},
    KeyName{"Alt-L", key::ALT_L},
    KeyName{"Alt-M", key::ALT_M},
    KeyName{"Alt-N", key::ALT_N},
    KeyName{"Alt-O", key::ALT_O},
    KeyName{"Alt-P", key::ALT_P},
    KeyName{"Alt-Q", key::ALT_Q},
    KeyName{"Alt-R", key::ALT_R},
    KeyName{"Alt-S", key::ALT_S},
    KeyName{"Alt-T", key::ALT_T},
    KeyName{"Alt-U", key::ALT_U},
    KeyName{"Alt-V", key::ALT_V},
    KeyName{"Alt-W", key::ALT_W},
    KeyName{"Alt-X", key::ALT_X},
    KeyName{"Alt-Y", key::ALT_Y},
    KeyName{"Alt-Z", key::ALT_Z},
    KeyName{"Alt-1", key::ALT_1},
    KeyName{"Alt-2", key::ALT_1 + 1},
    KeyName{"Alt-3", key::ALT_1 + 2},
    KeyName{"Alt-4", key::ALT_1 + 3},
    KeyName{"Alt-5", key::ALT_1 + 4},
    KeyName{"Alt-6", key::ALT_1 + 5},
    KeyName{"Alt-7", key::ALT_1 + 6},
    KeyName{"Alt-8", key::ALT_1 + 7},
    KeyName{"Alt-9", key::ALT_1 + 8},
    KeyName{"Alt-0", key::ALT_0},
    KeyName{"Alt-minus", key::ALT_MINUS},
    KeyName{"Alt--", key::ALT_MINUS},
    KeyName{"Alt-=", key::ALT_EQUALS},
    KeyName{"Alt-'", key::ALT_APOSTROPHE},
    KeyName{"Alt-`", key::ALT_GRAVE},
};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

const std::span<const KeyName> KEY_NAMES{KEY_NAME_TABLE};

KeyCode key_code_for_name(std::string_view name) {
    for (const auto& k : KEY_NAME_TABLE) {
        if (equal_ignoring_case(k.name, name)) return k.code;
    }
    return 0;
}

std::string_view name_of_key(KeyCode code) {
    for (const auto& k : KEY_NAME_TABLE) {
        if (k.code == code) return k.name;
    }
    return {};
}

}  // namespace kestra
