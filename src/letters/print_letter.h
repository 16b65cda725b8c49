// Printing the client's documents: the instruction letter and the client
// statement after the forms of a return.
#pragma once
#include "returns/return_files_state.h"

namespace kestra {

class Session;

// Prints the text with a five-column margin, the default copies, a new
// page before the 61st line, and a change of paper after each copy. Esc
// while a copy prints stops that copy; a printer that stops taking bytes
// ends the printing after its message.
void print_letter_text(Session& s, const LetterBytes& text);

// The print job's letter and invoice steps: the stored document, or one
// built afresh when the return holds none, printed.
void print_instruction_letter(Session& s);
void print_client_statement(Session& s);

// Hands the two steps to the print job.
void install_letter_print_hooks(Session& s);

}  // namespace kestra
