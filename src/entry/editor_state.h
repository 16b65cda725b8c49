// The field editor's state that lasts between edits: insert mode and the
// navigation mode that form entry sets.
#pragma once

namespace kestra {

struct EditorState {
    bool insert_mode = false;      // one flag for the whole program, shown as "INS"
    bool navigation_mode = false;  // PgUp and PgDn also end an edit
};

}  // namespace kestra
