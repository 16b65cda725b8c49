// The full-screen letter editor (page 9 of the correspondence screens):
// eight pages of fifteen 65-character lines, with line delete and insert,
// two help pages, and for a template section its save and quit question.
#pragma once
#include "returns/return_files_state.h"

namespace kestra {

class Session;

enum class LetterMode { Template, InstructionLetter, ClientStatement };

// Edits the text in place. In template mode the section (A to K) is saved
// with F2, and leaving with changes not saved asks first. A client's
// document is the return's own text: a change marks the return unsaved.
void edit_letter_text(Session& s, LetterBytes& text, LetterMode mode, char section);

}  // namespace kestra
