// The links between a parent line and the supporting form attached to it:
// the link byte of the line (bit 7 override, bits 0-6 the instance) and the
// parent line the instance records.
//
// A link byte has seven bits for an instance index that goes up to 149. An
// index of 127 or above is kept in the byte as LINK_FAR (127), both in memory
// and in the work file and return file, which keep one byte per field; the
// instance is then found as the one whose recorded parent (type, copy and
// one of its two parent fields) is that line. Every instance records its
// parent line, so a far link is as exact as a near one.
#pragma once
#include <cstdint>

#include "forms/forms_state.h"

namespace kestra {

// The instance whose data are current for the type: 0 for a main type,
// the resident copy for a supporting type.
int current_instance(const Forms& forms, int type);

// Links a line of the type's current copy to an instance (0 unlinks); the
// override mark is cleared.
void set_link(Forms& forms, int type, int field, int index);

// The instance attached to a line of a parent instance whose data are
// current, 0 when none.
int attached_instance(const Forms& forms, int parent_index, int field);

// Copies a line's tag (at most three characters) into an instance's parent
// line label; an index that names no instance is ignored.
void set_parent_label(Forms& forms, int index, const char* tag);

}  // namespace kestra
