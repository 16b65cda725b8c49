// Laser form files (.HP): page images of the LaserForms software, copied
// into the print output unchanged when a form prints in laser mode.
#pragma once
#include <string_view>

namespace kestra {

class Session;

// Where the LaserForms software keeps its form files.
constexpr std::string_view LASER_FORMS_DIR = "j:\\lasermrg\\";

// Copies name + ".HP" from the current directory, B: or the laser forms
// directory to the output; message 41 when none has it.
void merge_laser_form(Session& s, std::string_view name);

}  // namespace kestra
