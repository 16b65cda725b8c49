// The calculations of the supporting forms and worksheets (types 3 to 13).
// Each makes its own type resident and works on that type's resident copy.
#pragma once
#include <cstdint>

#include "calc/calc_access.h"

namespace kestra {

void calc_amended(CalcRun& run);                    // 3
void calc_estimate(CalcRun& run);                   // 4
void calc_contributions(CalcRun& run, int copy);    // 5
void calc_balance_due_form(CalcRun& run);           // 6
void calc_other_jurisdiction_credit(CalcRun& run);  // 7, the resident copy
// Figures every copy of type 7 and puts their credits, together at most the
// tax, on the resident return's line of the credit.
void calc_other_jurisdiction_credits(CalcRun& run);
void calc_disposition(CalcRun& run);           // 8
void calc_income_schedule(CalcRun& run);       // 9
void calc_homestead(CalcRun& run);             // 10
void calc_other_retirement(CalcRun& run);      // 11
void calc_pension_worksheet(CalcRun& run);     // 12
void calc_statement(CalcRun& run, int index);  // 13
// Makes type 12 resident and stores amount as the taxpayer's pension.
void seed_pension_worksheet(CalcRun& run, int32_t amount);

}  // namespace kestra
