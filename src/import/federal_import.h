// One federal import into the return in memory: the federal file read and
// checked whole, the mapped fields blanked, every record applied through
// the mapping tables and collected, the derivations and a recalculation.
#pragma once

#include "returns/return_file.h"

namespace kestra {

class Session;

// Imports the federal file that source gives. A damaged file (a length
// outside 2..257, an end inside a record or before the end record) shows
// message 28 and leaves
// the return exactly as it was. user_instance is the form the preparer is
// on (0 outside form entry); its type and copy are current again afterwards.
// 1 after a completed import, 0 after message 28.
int import_federal_return(Session& s, const ByteSource& source, int user_instance);

}  // namespace kestra
