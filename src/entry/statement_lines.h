// The detail lines of a statement: inserting a blank line, deleting a line
// and sorting them, with the forms attached to a line's amount following it.
#pragma once
#include <cstdint>

namespace kestra {

class Session;

// All work on the statement copy whose data are current (instance index).
// Inserts a blank line at line n; 0 after message 56 when no line below is free.
int insert_statement_line(Session& s, int index, int n);
// Deletes line n; 0 after message 29 when a form is attached to the line.
int delete_statement_line(Session& s, int index, int n);
// Sorts by description (key 'D') or amount, ascending (order 'A') or descending.
void sort_statement_lines(Session& s, int index, char key, char order);
// The sum of the 45 line amounts.
int32_t statement_total(const Session& s);

}  // namespace kestra
