// Moving between the enterable fields of a page of a form screen.
#pragma once

namespace kestra {

class Screen;

// All take the form type (its screen is the current work screen) and return
// a field index, or -1 when the page has no enterable field.
int first_field(Screen& s, int type, int page);
int last_field(Screen& s, int type, int page);
// The next enterable field after field, wrapping after the highest field;
// outside the page the first enterable field of the page.
int next_field(Screen& s, int type, int page, int field);
// The previous enterable field; below 0 or outside the page the last one.
int previous_field(Screen& s, int type, int page, int field);
// The first enterable field after field on another screen row.
int field_below(Screen& s, int type, int page, int field);
// The page whose range holds the field (at most the page count).
int page_of_field(Screen& s, int type, int field);

}  // namespace kestra
