// The form handler: starting a return, the attachment checks, creating
// form instances where the attachment table or a line says, finding copies
// and blanking a form.
#pragma once
#include <stdexcept>
#include <string>

namespace kestra {

class Session;

// An internal error of the program: the report names the check, the source
// unit and the line. The program ends when it is raised.
class InternalError : public std::logic_error {
  public:
    InternalError(const std::string& text, const char* source, int line);
};

// Builds an empty return with only the main form (type 1 or 2). 1, or 0
// when the main form's screen cannot be loaded.
int new_return(Session& s, int main_type);

// 0 when the type may be created through the attachment table, else the
// message number: 23 (main type not started), 25 (reached only by F6 on a
// line), 27 (cannot attach to this return).
int check_attachable(const Session& s, int type);

// Creates an instance of the type on the lines the attachment table gives,
// creating its parent first when the return has none. Returns the new
// index, or -2 after message 16 when the instance table is full. A type
// with no applicable entry raises InternalError ("FORM (%i) NOT IN XREF
// TABLE"); callers only ask for attachable types.
int add_form(Session& s, int type);

// F6 on line field of instance parent: creates an instance of the type
// attached there (or on the attachment table's lines). Returns the new
// index, or -2 after message 3, 16 or 20 with nothing changed.
int attach_supporting_form(Session& s, int type, int parent, int field);

// Instance index of copy n (from 1) of the type; 0 for the main types and
// when there is no such copy.
int copy_index(const Session& s, int type, int n);

// The heading of a statement: its parent form's title, " Line " and the
// label of the line it supports.
std::string statement_heading(const Session& s, int instance);

// Blanks every field and link byte of the type's current copy; the main
// types then hold filing status "1" and the taxpayer's exemption box "X".
void clear_form(Session& s, int type);

}  // namespace kestra
