// Whether the terminal type named by TERM can show the program's screen.
#pragma once
#include <string>

namespace kestra {

// True when the system knows the type and it can place the cursor (a
// full-screen terminal, not a printing one); false with the reason, which
// names the type, otherwise.
bool terminal_type_usable(const char* term, std::string& why);

}  // namespace kestra
