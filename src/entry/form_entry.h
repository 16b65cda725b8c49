// Form entry: the preparer works on one form instance of the return, page
// by page and field by field, with every function key of the form.
#pragma once

namespace kestra {

class Session;

// Runs until the preparer leaves the form; returns the leaving key code, or
// 0 when the form's screen could not be loaded.
int form_entry(Session& s, int index);

}  // namespace kestra
