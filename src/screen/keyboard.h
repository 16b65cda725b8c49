// Key input, the key context and the function-key bar.
#pragma once
#include <array>
#include <string_view>

#include "screen/screen.h"

namespace kestra {

extern const std::array<std::string_view, 33> KEY_LABELS;

namespace label {
constexpr uint8_t BLANK = 0, HELP = 1, GO = 2, CHGDIR = 3, RETURN = 4, SAVE = 5, FORMS = 6, SUPP = 7,
                  RECALC = 8, MENU = 9, OVRIDE = 10, YES = 11, NO = 12, ALL = 13, CMEM = 14, COLOR = 15,
                  MONO = 16, MEM_MINUS = 17, RMEM = 18, SAVE_R = 19, NOSAVE = 20, PRINT = 21, PRIME = 22,
                  VIEW = 23, PRINT2 = 24, SAVE2 = 25, DEL_LN = 26, INS_LN = 27, CODES = 28, LETTRS = 29,
                  SORT = 30, ABORT = 31, SPACE = 32;
}

// Returns once a key is ready, keeping the clock and lock indicators; clears a
// showing message (row 24, columns 1 to 56) when the key arrives.
void wait_key(Screen& s);
KeyCode read_key(Screen& s);
void reset_keys(Screen& s);
void set_key_label(Screen& s, int fkey, uint8_t label_index);
void add_exit_key(Screen& s, KeyCode k);
void draw_key_bar(Screen& s);
bool is_active_key(const Screen& s, KeyCode k);

}  // namespace kestra
