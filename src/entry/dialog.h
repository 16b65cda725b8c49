// Dialog pages of the menu screens: the field loop that edits a page's
// fields one after another, and the checks their tag texts name.
#pragma once
#include <string>

#include "platform/keys.h"

namespace kestra {

class Session;
struct ScreenField;

// Edits the enterable fields of a page of the screen of the type (0: the menu
// screen) until an edit ends with a key the loop does not move on; returns
// that key as a positive code. Tab or Enter on the last field returns the
// finishing key instead of wrapping when one is named (not 0). PgUp and PgDn
// return only when they are exit keys of the key context.
int input_screen(Session& s, int type, int page, KeyCode finishing_key = 0);

// The check named by the field's tag text; 1 when valid, else 0 after
// message 2, 8 or 24.
int validate_dialog_field(Session& s, int field, int page);

// The text of a text or character field's value (empty for other kinds).
std::string dialog_field_text(const ScreenField& f);
// Writes a text into a text or character field's value, padded or cut to
// the field's length.
void set_dialog_field_text(ScreenField& f, std::string_view text);

}  // namespace kestra
