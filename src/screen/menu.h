// The menu reader over the items of one page of screen slot 0, the yes/no
// question box and the common start of letter menus.
#pragma once
#include <string_view>

#include "screen/screen.h"

namespace kestra {

int first_item(Screen& s, int page);
int last_item(Screen& s, int page);
int next_item(Screen& s, int page, int i);
int previous_item(Screen& s, int page, int i);
void draw_menu_item(Screen& s, int item, uint8_t attr, int row, int col);
// Translates an active key by the hot-key table; other keys are returned as they are.
KeyCode translate_hot_key(KeyCode k);
KeyCode read_menu_choice(Screen& s, int page);
int confirm(Screen& s, std::string_view question);
void show_menu_frame(Screen& s, uint8_t f2_label, int page);

}  // namespace kestra
