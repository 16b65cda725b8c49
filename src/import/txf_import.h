// One Tax Exchange Format import into the return in memory: the file read
// and checked whole, the amounts of each reference number and copy added
// up, the lines of the mapping table filled (a line that takes statements
// gets one statement line per copy), what has no line reported, and a
// recalculation.
#pragma once
#include <string>
#include <vector>

#include "import/txf_file.h"
#include "returns/return_file.h"

namespace kestra {

class Session;

struct TxfImport {
    bool imported = false;
    TxfFault fault;                   // the line at fault when the file is no TXF file
    std::vector<std::string> report;  // what the import took no line for, one text each
};

// Imports the TXF file that source gives. A file that is no TXF file
// changes nothing. user_instance is the form the preparer is on (0 outside
// form entry); its type and copy are current again afterwards. Every line
// the file fills is replaced; a line it does not fill keeps what was typed.
TxfImport import_txf_file(Session& s, const ByteSource& source, int user_instance);

// The text of a fault for the message line (at most 51 characters).
std::string txf_fault_text(const TxfFault& fault);

}  // namespace kestra
