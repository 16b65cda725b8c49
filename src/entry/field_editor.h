// The field editor: edits one field of the current screen in place, with the
// typing rules of its kind, the masks of its tag, completion from the code
// lists, and on leaving stores the text as the field's value.
#pragma once
#include <string>

#include "platform/keys.h"

namespace kestra {

class Session;

// Key classes of classify_key.
constexpr int KEY_EXIT = -1, KEY_DIGIT = 1, KEY_LETTER = 2, KEY_SPACE = 3, KEY_PRINTABLE = 4,
              KEY_NAVIGATION = 5, KEY_EDITING = 0;

// Fields this long or longer move inside themselves with Tab, Shift-Tab,
// Home and End, and do not clear when typing starts at their first position.
constexpr int LONG_FIELD = 30;

int classify_key(Session& s, KeyCode key, int field);

// Edits the field (an index into the current screen's fields) until a key
// ends the edit: the key negated for an exit key or an enabled F key, else
// the navigation key, or Tab after typing into the last position with
// auto-advance.
int edit_field(Session& s, int field);

// Brings the text of a $, %, Z, @ or X field to its stored form: right
// aligned with two decimals (X: whole units and a point), "*" over the whole
// field when it does not fit, rounded to whole dollars for $ and Z when asked.
void normalise_amount_text(std::string& text, char kind, bool whole_dollars);

// Stores the edit text as the field's value by its kind (amounts normalised
// first); the text is left as it is shown afterwards. A number that is not
// one as a preparer types it, does not fit the field's width or is beyond
// what the value's storage holds is not stored: false, and the value and the
// text are left as they were.
bool store_field_text(Session& s, int field, std::string& text);

}  // namespace kestra
