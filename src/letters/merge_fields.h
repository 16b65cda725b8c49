// The merge fields of client letters: the text that a merge code ("%" and
// a field name) stands for, the client fee and the forms list.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "returns/return_files_state.h"

namespace kestra {

class Session;

// The text of the field for template line i of the text; a name not in
// the table gives an empty text. "CONTENTS" writes the forms list into the
// text from line i on and gives its first line.
std::string merge_field_value(Session& s, int line, std::string_view name, LetterBytes& text);

// The sum over form types 1 to 14 of their instances times their fee,
// kept as the return's client fee.
int32_t compute_client_fee(Session& s);

// Blanks line i and writes the titles of the forms of the return (not the
// worksheets) in two columns from it, inserting a line below after every
// second title.
void write_forms_list(Session& s, int line, LetterBytes& text);

// Today's date in words: "March 05, 1995".
std::string date_in_words(Session& s);

}  // namespace kestra
