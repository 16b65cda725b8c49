// The contributions worksheets (type 5) built afresh from the federal wage
// statements: one per person whose contributions exceed a yearly maximum.
#pragma once

#include "import/federal_values.h"

namespace kestra {

class Session;

// Removes the return's contributions worksheets (at most the two a return
// can hold) and creates one for the taxpayer and one for the spouse when
// the capped contributions of their wage statements exceed either maximum:
// the first five statements with contributions fill the rows, the others
// go into the further contributions.
void rebuild_contributions_worksheets(Session& s, const FederalValues& v);

}  // namespace kestra
