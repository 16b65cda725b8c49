// The field editor's state that lasts between edits: insert mode, the
// navigation mode that form entry sets, and the hook through which a stored
// value clears the return's saved flag.
#pragma once
#include <functional>

namespace kestra {

struct EditorState {
    bool insert_mode = false;      // one flag for the whole program, shown as "INS"
    bool navigation_mode = false;  // PgUp and PgDn also end an edit
    // Called whenever an edit stores a value (a change of the return).
    std::function<void()> value_stored;
};

}  // namespace kestra
