// Key codes as the program uses them: a character code for a normal key, 122
// plus the scan code for an extended key below scan code 133, the scan code
// itself from 133 on.
#pragma once
#include <cstdint>

namespace kestra {

using KeyCode = uint16_t;

namespace key {
constexpr KeyCode BACKSPACE = 8, TAB = 9, ENTER = 13, ESC = 27;
constexpr KeyCode F1 = 181, F2 = 182, F3 = 183, F4 = 184, F5 = 185, F6 = 186, F7 = 187, F8 = 188, F9 = 189,
                  F10 = 190, F11 = 133, F12 = 134;
constexpr KeyCode SHIFT_TAB = 137;
constexpr KeyCode HOME = 193, UP = 194, PGUP = 195, LEFT = 197, RIGHT = 199, END = 201, DOWN = 202,
                  PGDN = 203, INS = 204, DEL = 205;
constexpr KeyCode SHIFT_F1 = 206;  // to SHIFT_F1 + 9
constexpr KeyCode CTRL_F1 = 216;   // to CTRL_F1 + 9
constexpr KeyCode ALT_F1 = 226;    // to ALT_F1 + 9
constexpr KeyCode CTRL_LEFT = 237, CTRL_RIGHT = 238, CTRL_END = 239, CTRL_PGDN = 240, CTRL_HOME = 241,
                  CTRL_PGUP = 254;
constexpr KeyCode ALT_1 = 242;  // Alt-1 .. Alt-9, Alt-0, Alt-minus, Alt-= are 242 .. 253
constexpr KeyCode ALT_0 = 251, ALT_MINUS = 252, ALT_EQUALS = 253;
constexpr KeyCode ALT_Q = 138, ALT_W = 139, ALT_E = 140, ALT_R = 141, ALT_T = 142, ALT_Y = 143, ALT_U = 144,
                  ALT_I = 145, ALT_O = 146, ALT_P = 147, ALT_A = 152, ALT_S = 153, ALT_D = 154, ALT_F = 155,
                  ALT_G = 156, ALT_H = 157, ALT_J = 158, ALT_K = 159, ALT_L = 160, ALT_APOSTROPHE = 162,
                  ALT_GRAVE = 163, ALT_Z = 166, ALT_X = 167, ALT_C = 168, ALT_V = 169, ALT_B = 170,
                  ALT_N = 171, ALT_M = 172;
}  // namespace key

// Alt plus a letter (either case), digit, '-', '=', '\'' or '`' as its key
// code, or 0 when the character has none.
KeyCode alt_key_for(char c);

// Shift-state bits the program keeps itself (a terminal cannot report them).
constexpr uint16_t SHIFT_CAPS_LOCK = 0x40;
constexpr uint16_t SHIFT_NUM_LOCK = 0x20;

}  // namespace kestra
