// The audit report: the checks of the main form, the report file
// "NJAUDIT.RPT" in the help text format, and its showing in the help viewer.
#pragma once
#include <string>
#include <vector>

namespace kestra {

class Session;

// The codes of the checks that fail, in the order they are tested: the
// checks of names, numbers, address, filing status and ages, then the
// further checks of withholding, dependents and numbers (codes 101 on).
std::vector<std::string> failing_audit_checks(Session& s);

// Writes "NJAUDIT.RPT" in the current directory: a message for every
// failing check, or "NOTHING TO REPORT". 1 when written, 0 when the file
// could not be created.
int write_audit_file(Session& s);

// Recalculates the return, writes the report, shows it in the help viewer
// (from where it can be printed) and deletes it.
void audit_report(Session& s);

}  // namespace kestra
