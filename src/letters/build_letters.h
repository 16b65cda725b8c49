// Assembling the client's two documents from the template sections and
// merging them: the instruction letter and the client statement.
#pragma once
#include "returns/return_files_state.h"

namespace kestra {

class Session;

// Letterhead, opening and tax summary; the balance-due instructions when
// there is a balance due; the quarterly payments when the return has the
// estimated tax worksheet; the closing. Fills the return's instruction letter.
void build_instruction_letter(Session& s);

// Letterhead and statement body. Fills the return's client statement.
void build_client_statement(Session& s);

// The document as it prints: a return that holds none gets it built afresh
// after the other states' results are read; a stored one stays as stored.
const LetterBytes& instruction_letter_to_print(Session& s);
const LetterBytes& client_statement_to_print(Session& s);

}  // namespace kestra
