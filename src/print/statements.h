// Supporting statements (form type 13) printed by the program itself on
// plain paper: a page heading with the client's name and number, each
// statement's heading, its lines that hold something, and its total.
#pragma once

namespace kestra {

class Session;

// Every statement due in this pass (or repetition) of the job, once each;
// nothing when no print output is open.
void print_statements(Session& s);

}  // namespace kestra
