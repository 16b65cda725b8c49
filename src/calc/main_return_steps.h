// The steps the resident and nonresident calculations share: ages and
// boxes, exemptions, pensions, the settlement of payments, the preparer
// block, the client fee, and removing a worksheet that no longer applies.
#pragma once
#include <optional>

#include "calc/calc_access.h"

namespace kestra {

// Age boxes from the birth dates and the four flags of the calculation links.
void set_age_boxes(CalcRun& run);
// The exemption boxes and counts.
void count_exemptions(CalcRun& run);
// Pensions and their exclusion, through the pension exclusion worksheet,
// which is created when a pension and an age or blindness box call for it.
void take_pensions(CalcRun& run, AmountRef pensions, AmountRef exclusion, AmountRef taxable);
// Sums of the excess contributions of the contributions worksheets, when
// the return holds any (the lines otherwise keep what was entered).
void take_excess_contributions(CalcRun& run, AmountRef unemployment, AmountRef disability);

// Balance due, or the overpayment and its allocation.
struct SettlementLines {
    AmountRef total_tax, total_payments, balance_due, overpayment, credit_forward;
    AmountRef contribution_1, contribution_2, contribution_3;
    AmountRef overpayment_applied, refund, balance_due_addition;
};
void settle_payments(CalcRun& run, const SettlementLines& lines);

// The other retirement income exclusion. Where the return's residency
// allows it, the worksheet is created for a taxpayer (or joint spouse) of age
// whose earnings stay within the limit, and calculated when present; where
// it does not, the worksheet is removed unless the preparer is on it. Gives
// the exclusion to enter (0 after a removal), or nothing when the lines keep
// what they hold.
std::optional<int32_t> other_retirement_step(CalcRun& run, bool allowed, int32_t income, int32_t earned);

// The paid preparer's block: the preparer letter and the nine items of the
// configuration.
void fill_preparer_block(CalcRun& run, CharRef block, CharRef code, const TextRef (&items)[9]);
void refresh_client_fee(CalcRun& run);

// True when the preparer is on a form of the type or on one below it.
bool user_is_on(const CalcRun& run, int type);
// Deletes the first copy of the type with what hangs below it.
void delete_worksheet(CalcRun& run, int type, bool clear_parent_lines);

}  // namespace kestra
