// The correspondence menus of form entry (Alt-L): the template sections,
// the fees per form type, and the client's own letters.
#pragma once

namespace kestra {

class Session;

// The correspondence screens are the menu screen while it runs; the menu
// screen from before is put back when it is left.
void correspondence_menu(Session& s);

// The instruction letter and client statement of the return in memory:
// create, edit and delete.
void client_letter_menu(Session& s);

}  // namespace kestra
