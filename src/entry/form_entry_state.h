// State of form entry that outlives one form: the request that unwinds
// nested forms, and the cursors the form lists keep between uses.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

namespace kestra {

class Session;

// What form entry reaches in other parts of the program: the shell installs
// them, so that the forms engine needs none of their menus. An action that
// is not installed answers with message 2.
struct FormEntryActions {
    std::function<int(Session&)> save;              // F2: 1 when the return was saved
    std::function<void(Session&)> summary;          // Alt-T
    std::function<void(Session&)> configuration;    // Alt-S
    std::function<void(Session&)> file_operations;  // Alt-F
    std::function<void(Session&)> help;             // F1
    std::function<void(Session&)> federal_import;   // F3
    std::function<void(Session&)> print;            // F7
    std::function<void(Session&)> letters;          // Alt-L
    std::function<void(Session&)> audit;            // Alt-K
};

// Requests shared by every nested form entry.
constexpr int REQUEST_NONE = 0;
constexpr int REQUEST_MAIN_FORM = 1;  // unwind to the main form
constexpr int REQUEST_QUIT = 2;       // unwind and leave the return

struct ListCursor {
    int top = 0;
    int cursor = 0;
};

struct FormEntryState {
    int return_to_main = REQUEST_NONE;
    ListCursor copy_list;  // the copy pick list remembers its row
    ListCursor forms_list;
    ListCursor instance_list;
    std::array<uint8_t, 41> list_title{};  // the title the copy list shows
    int help_page = 1;                     // the page F1 asks help for
    FormEntryActions actions;
};

}  // namespace kestra
