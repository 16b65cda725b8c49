// The print menu and its pages in NJSCRN2.S94: the printer setup (model,
// control codes, port, setup string) and the two pages of print options.
#pragma once

namespace kestra {

class Session;

// The print menu; true when printing is to start with the chosen print
// selection (kept in the options), false when cancelled. NJSCRN1.S94 is the
// menu file again afterwards.
bool print_menu(Session& s);

enum class SetupResult { Again, Back };
// The printer setup page: Again after one completed action, Back on Esc.
SetupResult printer_setup_menu(Session& s);
// The two print options pages.
void edit_print_options(Session& s);

}  // namespace kestra
