// The Tax Exchange Format file (".TXF", version 042) that finance and
// brokerage programs export: a header ("V042", the exporting program, the
// date) and records of one field a line, each ended by a line holding "^".
// The file is read and checked whole before anything of it is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "returns/return_file.h"

namespace kestra {

constexpr size_t TXF_MAX_LINE = 1000;  // bytes of a line, its CR and LF not counted

// Record types the import knows: a summary of a reference number's amount
// and one detail of it (a transaction).
constexpr char TXF_SUMMARY = 'S';
constexpr char TXF_DETAIL = 'D';

struct TxfRecord {
    int line = 0;                  // the file's line where the record begins, from 1
    char type = 0;                 // the letter after "T"; 0 when the record has no "T" field
    int number = 0;                // reference number ("N"); 0 when the record names none
    int copy = 1;                  // "C": which form of its kind (which employer, which payer)
    int form_line = 1;             // "L"
    std::vector<int32_t> amounts;  // every "$" field in order, in cents
    std::string description;       // "P": the payer, employer or security
    std::string detail;            // "X"
};

struct TxfFile {
    std::string program;  // "A" of the header
    std::string date;     // "D" of the header
    std::vector<TxfRecord> records;
};

// Where a file stops being TXF: the line at fault and why.
struct TxfFault {
    int line = 0;
    std::string reason;
};

struct TxfReading {
    std::optional<TxfFile> file;  // set when the whole file is TXF
    TxfFault fault;               // otherwise
};

// Reads the whole source. Lines end with LF or CR LF, the last one may end
// with neither; blank lines and fields of letters the import does not use
// are passed over. A file whose first line is not "V042", a line longer
// than 1,000 bytes, a header or record that the file ends in before its "^",
// a reference number, copy or line that is not a whole number, and an
// amount that is not a number of dollars and cents within the amounts a
// return holds, make the file no TXF file.
TxfReading read_txf_file(const ByteSource& source);

// The amount of a record: its one "$", or for a sale that carries the cost
// and the proceeds, the proceeds less the cost (the gain or loss).
int32_t txf_record_amount(const TxfRecord& r);

}  // namespace kestra
