// Federal return files written from a readable text, for tests and for
// preparers who want to try the import: one federal form per block of
// lines, one field per line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// Turns the text into the bytes of a ".R94" file. The text, line by line:
//   # ...                       a comment
//   name TEXT                   the header record with the client name
//   CODE INDEX KIND VALUE       a field of federal form CODE: KIND "$" an
//                               amount (1234.56), "I" an integer, "B" or
//                               "Y" one character, "A" a text (the rest of
//                               the line)
//   (a blank line)              ends the block: the next field line starts
//                               a new federal form
//   fee AMOUNT                  the return file's fee record
//   end [S|I|B]                 an end record ("S" when none is named)
// The file always ends with an end record: "S" is added when the text's
// last record is not one.
// Every field line of a block names the same form code; the form record
// before a block carries the code and its copy number (1 for its first
// block, 2 for the next ...). False with the line and the reason in error.
bool write_federal_text(std::string_view text, std::vector<uint8_t>& out, std::string& error);

}  // namespace kestra
