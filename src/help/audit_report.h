// The audit report: the checks of the main form, the report file
// "NJAUDIT.RPT" in the help text format, and its showing in the help viewer.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

class Session;

// Every code the audit writes, in the order the checks run; each has its
// message in "RI94.MSG".
inline constexpr std::array<std::string_view, 36> AUDIT_CODES = {
    "001", "002", "003",    "004", "005",   "006",   "007", "008", "013", "014", "015", "016",
    "020", "030", "NJ1-10", "101", "102",   "103",   "104", "105", "106", "107", "108", "109",
    "110", "111", "112",    "113", "NJA-1", "NJA-2", "114", "115", "116", "117", "118", "119",
};

// The codes of the checks that fail, in the order they are tested: the
// checks of names, numbers, address, filing status and ages, then the
// further checks of withholding, dependents, numbers, residence, the
// supporting forms and the homestead rebate (codes 101 on).
std::vector<std::string> failing_audit_checks(Session& s);

// The report in the help text format: the message of every failing check
// of `codes`, or "NOTHING TO REPORT" when there is none.
std::string audit_report_text(Session& s, const std::vector<std::string>& codes);

// Writes the report as "NJAUDIT.RPT" in the current directory. 1 when
// written, 0 when the file could not be created.
int write_audit_report(Session& s, std::string_view report);

// Writes the report of the checks that fail now as "NJAUDIT.RPT".
int write_audit_file(Session& s);

// Recalculates the return, writes the report, shows it in the help viewer
// (from where it can be printed) and deletes it.
void audit_report(Session& s);

}  // namespace kestra
