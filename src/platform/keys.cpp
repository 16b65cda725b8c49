// Alt combinations of the typing keys: 122 plus the PC scan code of the key
// (Alt-1 .. Alt-= have scan codes 120 to 131).
#include "platform/keys.h"

namespace kestra {

namespace {

// Alt-A .. Alt-Z.
constexpr KeyCode ALT_LETTERS[26] = {
    key::ALT_A, key::ALT_B, key::ALT_C, key::ALT_D, key::ALT_E, key::ALT_F, key::ALT_G,
    key::ALT_H, key::ALT_I, key::ALT_J, key::ALT_K, key::ALT_L, key::ALT_M, key::ALT_N,
    key::ALT_O, key::ALT_P, key::ALT_Q, key::ALT_R, key::ALT_S, key::ALT_T, key::ALT_U,
    key::ALT_V, key::ALT_W, key::ALT_X, key::ALT_Y, key::ALT_Z,
};

}  // namespace

KeyCode alt_key_for(char c) {
    if (c >= 'a' && c <= 'z') return ALT_LETTERS[c - 'a'];
    if (c >= 'A' && c <= 'Z') return ALT_LETTERS[c - 'A'];
    if (c >= '1' && c <= '9') return static_cast<KeyCode>(key::ALT_1 + (c - '1'));
    switch (c) {
        case '0': return key::ALT_0;
        case '-': return key::ALT_MINUS;
        case '=': return key::ALT_EQUALS;
        case '\'': return key::ALT_APOSTROPHE;
        case '`': return key::ALT_GRAVE;
        default: return 0;
    }
}

}  // namespace kestra
