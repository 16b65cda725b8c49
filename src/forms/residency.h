// Where form data reside: the current form type, the supporting type in the
// work area (the others wait in their homes), the resident copy of each
// multi-copy type, and the screen cache reserved at start-up.
#pragma once

namespace kestra {

class Session;

// Makes the type current (field table, link table, data block); a
// supporting type is also brought into the work area.
void select_form_type(Session& s, int type);

// select_form_type, marks a main type present and makes sure the type's
// screen is loaded and bound. 1 on success; 0 when the type has no screen
// or its screen cannot be read or bound.
int load_form_screen(Session& s, int type);

// Moves the resident supporting type's values to its home and the type's
// values from its home into the work area.
void swap_work_area(Session& s, int type);

// Makes instance index the resident copy of the type. For a multi-copy
// type the copy in memory goes to its work file slot and the new one comes
// from its slot (or starts blank). 1 on success; 0 on a work file error
// (message shown), in which case the copy that was resident stays resident
// with its data, so that nothing in memory is lost.
int select_copy(Session& s, int type, int index);

// Start-up: sizes the screen cache from what remains of the form data
// region after the homes. 1 on success, 0 when the memory is not there (the
// caller shows message 4 and ends).
int reserve_form_data_region(Session& s);

}  // namespace kestra
