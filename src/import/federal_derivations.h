// What the federal import derives once the whole file has been read: the
// pension split between taxpayer and spouse, the main form's wages,
// withholding, pensions and income lines, the age and blindness boxes, the
// pension exclusion worksheet's seeds and the contributions worksheets.
#pragma once

#include "import/federal_values.h"

namespace kestra {

class Session;

void derive_federal_values(Session& s, const FederalValues& v);

}  // namespace kestra
