// Dialog pages of the menu screens: the field loop that edits a page's
// fields one after another, and the checks their tag texts name.
#pragma once
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace kestra {

class Session;
struct ScreenField;

// How a dialog is run by the field loop.
struct DialogRun {
    // Returned by Tab or Enter on the last field instead of wrapping (0: none).
    KeyCode finishing_key = 0;
    // Esc and F10 drop what the dialog holds: they end it at once, the field
    // unchecked, so that an entry that cannot be right never keeps the
    // preparer in a dialog that is being cancelled.
    bool escape_cancels = false;
    // The field the cursor starts on, counted from the page's first field;
    // the first enterable field when it is not one.
    int start_field = 0;
};

// Edits the enterable fields of a page of the screen of the type (0: the menu
// screen) until an edit ends with a key the loop does not move on; returns
// that key as a positive code. PgUp and PgDn return only when they are exit
// keys of the key context.
int input_screen(Session& s, int type, int page, const DialogRun& run);
int input_screen(Session& s, int type, int page, KeyCode finishing_key = 0);

// Whether a directory field's text (blanks around it aside) passes the
// field's check: empty, a drive letter with at most ":", or an existing
// path. Shows nothing.
bool is_directory_entry(Session& s, std::string_view text);

// The check named by the field's tag text; 1 when valid, else 0 after
// message 2, 8 or 24.
int validate_dialog_field(Session& s, int field, int page);

// The text of a text or character field's value (empty for other kinds).
std::string dialog_field_text(const ScreenField& f);
// Writes a text into a text or character field's value, padded or cut to
// the field's length.
void set_dialog_field_text(ScreenField& f, std::string_view text);

}  // namespace kestra
