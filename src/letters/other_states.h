// The other states' results for the client letter: for each companion
// program slot, its link file "LINK.F94" (the state and where its figures
// are) and the client's return of that program, read into one other-state
// record each.
#pragma once
#include <string_view>

#include "letters/letters_state.h"
#include "returns/return_file.h"

namespace kestra {

class Session;

// Applies one line of a link file to the record: "S" state code, "N" state
// name, "M" an amount mapping, "E" the quarterly mapping. A line that does
// not read as its key says changes nothing.
void apply_link_line(OtherStateRecord& record, std::string_view line);

// Reads the records of a companion return (the return file framing) and
// sets the record's fee and the amounts its mappings name. A record length
// outside 2..258 or a short read gives message 28; what was read stays.
void read_companion_return(Session& s, OtherStateRecord& record, const ByteSource& source);

// Slot n (1 to 3): the link file when the slot's code differs from the
// record's, then the companion return named after the current return.
void load_other_state(Session& s, int n);

// Marks every record absent, then loads each slot whose code is not blank.
void load_other_states(Session& s);

}  // namespace kestra
