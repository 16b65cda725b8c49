// The main mapping tables applied to the return in memory: blanking every
// field they fill before an import, and storing one federal value into
// every field and import value its entries name.
#pragma once

#include "import/federal_file.h"
#include "import/federal_values.h"

namespace kestra {

class Session;

// Blanks every state field of the main form that a plain entry of its
// table fills: amounts and counts 0, texts and characters spaces. Fields
// of the special codes keep their values.
void blank_mapped_fields(Session& s);

// Applies every entry of the main table that names federal form form_code
// and field field, in table order.
void apply_mapping(Session& s, FederalValues& v, int form_code, int field, const FederalValue& value);

}  // namespace kestra
