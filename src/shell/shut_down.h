// The end of a run: options written, files closed, the work file deleted and
// the closing screen.
#pragma once
#include <string_view>

#include "session.h"

namespace kestra {

inline constexpr std::string_view CLOSING_THANKS = "THANK YOU for using Kestra";
inline constexpr std::string_view CLOSING_BACKUP = "REMEMBER TO BACKUP YOUR TAX RETURN DATA FILES.";

void shut_down(Session& s);
void show_closing_screen(Session& s);

}  // namespace kestra
