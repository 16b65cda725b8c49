// What a supporting form takes from the main form as it is made.
#pragma once

namespace kestra {

class Session;

// A worksheet just made (instance index) takes over the main-form amount
// that it figures from then on, so that making it loses nothing typed: the
// pension worksheet starts with the pensions line as the taxpayer's
// pension. Every other type starts blank.
void seed_new_worksheet(Session& s, int index);

}  // namespace kestra
