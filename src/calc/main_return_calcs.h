// The calculations of the two main forms: the resident return (type 1) and
// the nonresident return (type 2).
#pragma once
#include "calc/calc_access.h"

namespace kestra {

void calc_resident_return(CalcRun& run);
void calc_nonresident_return(CalcRun& run);
// The homestead rebate section of the resident return.
void calc_rebate_section(CalcRun& run);

}  // namespace kestra
