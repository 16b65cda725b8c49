// The help menu (F1 in form entry): help for the form and page, the audit
// report and the general topics.
#pragma once

namespace kestra {

class Session;

// Runs the help menu for the given page of the form in the work screen.
void help_menu(Session& s, int page);

}  // namespace kestra
