// Merging a letter text: every merge code ("%" and the longest run of
// letters and digits after it) replaced by its field's text, the columns
// after a value kept where the template's spaces allow, and the lines that
// the merge left blank dropped.
#pragma once
#include "returns/return_files_state.h"

namespace kestra {

class Session;

void merge_letter_text(Session& s, LetterBytes& text);

}  // namespace kestra
