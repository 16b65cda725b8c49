// The field editor's state that lasts between edits: insert mode and the
// navigation mode that form entry sets; and the edit open now.
#pragma once
#include <functional>

namespace kestra {

struct EditorState {
    bool insert_mode = false;      // one flag for the whole program, shown as "INS"
    bool navigation_mode = false;  // PgUp and PgDn also end an edit
    // While a field of a form is being edited: stores the text typed so far
    // as the field's value, as leaving the field would (a signal that ends
    // the program keeps it in the recovery file). Empty between edits.
    std::function<void()> keep_open_edit;
};

}  // namespace kestra
