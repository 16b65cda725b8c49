// Binding a freshly read form screen to its data: fixed layouts by their
// tables, packed types in field order from the start of the work area; and
// the hooks through which the screen reader and the page drawing reach the
// forms engine.
#pragma once

namespace kestra {

class Session;

// Points every field of the type's screen (in the work screen) at its value.
// A screen whose fields do not fit the type's layout or data size is left
// with no field bound and false is returned: it cannot be used.
bool bind_fields(Session& s, int type);

// Installs the screen hooks (binding, link bytes, attached line labels).
void install_form_hooks(Session& s);

}  // namespace kestra
