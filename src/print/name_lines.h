// The client's three name lines: the joint name, the taxpayer's and the
// spouse's, as statements, named items and letters print them.
#pragma once

namespace kestra {

class Session;

constexpr int JOINT_NAME_MAX = 52;

// Fills s.print.name_lines from the names on the main form.
void build_name_lines(Session& s);

}  // namespace kestra
