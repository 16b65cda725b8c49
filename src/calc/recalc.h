// The recalculation driver: the whole return in two passes, one form with
// its parents, the dispatch by form type, and the tax summary on row 24.
#pragma once

namespace kestra {

class Session;

// Recalculates every instance: backward from the last to the main form,
// then forward from the first supporting form, with "Re-calculating.." on
// row 24 meanwhile. user_instance is the form the preparer is on (0, the
// main form, outside form entry); no worksheet is deleted under them.
void recalc_all(Session& s, int user_instance);
// Recalculates an instance and its ancestors up to the main form, then
// makes the instance current again.
void recalc_chain(Session& s, int index);
// Runs the calculation of the instance's form type.
void calc_instance(Session& s, int index, int user_instance);
// "TAX = ..." with the overpayment or the balance due on row 24.
void show_tax_summary(Session& s);

}  // namespace kestra
