// Print jobs: the marked returns of the main menu, the return in memory,
// blank forms; the forms of a return in print order with their passes and
// copies, and what the preparer sees and answers while a job runs.
#pragma once
#include <string>
#include <vector>

namespace kestra {

class Session;

// The main menu's batch printing over the returns marked in the list.
// Every print job starts with the three job mode flags off.
void start_job(Session& s);
// The name a return prints under: its own, or TAX for a return without one.
std::string print_name_of(const std::string& return_name);

void print_marked_returns(Session& s);
// F7 and the action menu inside a return; the form screen is restored after.
void print_current_return(Session& s);
// The return in memory printed with the selection already made (after the
// print menu, or in kestra-batch): the printer check, the setup bytes, the
// job (or blank forms) and the closing of its output. 27 when it was
// cancelled or ended early.
int print_return_job(Session& s);
// Every pass of the return in memory; 27 when the preparer cancelled or the
// job ended early.
int print_return(Session& s);
// The job of the print selection without the printer checks: the return in
// memory, or each of the named returns loaded in turn (the print preview
// builds its pages so).
void print_job_pages(Session& s, const std::vector<std::string>& names);
// The blank forms list and the forms chosen in it, without data.
void print_blank_forms(Session& s);
// One form instance (a form type under blank forms) through its print file;
// 27 on Esc, a missing print file or a lost printer.
int print_form(Session& s, int instance_or_type);

// A form feed; with pause on, the "Change paper..." prompt and a key.
void change_paper(Session& s);
// The prompt before a page (with pause on) and a key.
void pause_before_page(Session& s, int type, int page);
// The "Working on tax return" / "Printing page" status of a page.
void show_page_status(Session& s, int page);

}  // namespace kestra
