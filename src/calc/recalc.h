// The recalculation driver: the whole return in two passes, one form with
// its parents, the dispatch by form type, and the tax summary on row 24.
// A recalculation that creates or deletes a form runs again until the forms
// of the return stop changing, so every figure it leaves is the settled one.
#pragma once
#include <functional>

namespace kestra {

class Session;

// The most rounds a recalculation runs: a worksheet made in one round is
// figured in the next, and no rule adds a form that another round removes,
// so a return settles in two or three.
constexpr int MAX_RECALC_ROUNDS = 8;

// Runs round again while it changes which forms the return holds or where
// they hang, at most MAX_RECALC_ROUNDS times in all; returns the rounds run.
int settle_form_table(Session& s, const std::function<void()>& round);

// Recalculates every instance: backward from the last to the main form,
// then forward from the first supporting form, in rounds until the form
// table is settled, with "Re-calculating.." on row 24 meanwhile.
// user_instance is the form the preparer is on (0, the main form, outside
// form entry); no worksheet is deleted under them. Returns the rounds run.
int recalc_all(Session& s, int user_instance);
// Recalculates an instance and its ancestors up to the main form, then the
// whole return to its settled form table when that changed, and makes the
// instance current again.
void recalc_chain(Session& s, int index);
// Runs the calculation of the instance's form type.
void calc_instance(Session& s, int index, int user_instance);
// "TAX = ..." with the overpayment or the balance due on row 24.
void show_tax_summary(Session& s);

}  // namespace kestra
