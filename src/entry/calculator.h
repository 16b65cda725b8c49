// The pop-up calculator of form entry: an adding machine in cents with a
// memory, opened over the form on the field under the cursor, whose result
// goes back into that field.
#pragma once
#include <cstdint>
#include <optional>

#include "screen/screen_file.h"

namespace kestra {

class Session;

// The menu screen page of the calculator box.
constexpr int CALCULATOR_PAGE = 7;
// The running total stays within these limits (cents).
constexpr int32_t CALCULATOR_LOWEST = -9'999'999;
constexpr int32_t CALCULATOR_HIGHEST = 99'999'999;

// Runs the calculator over the screen, starting from the value of field (a
// field of the current form) when it is an amount. Gives the accepted result
// in cents, rounded as the whole-dollar option says, or nothing when the
// preparer leaves without one. The number-lock state, the whole-dollar
// option, the key context and the screen are as they were afterwards.
std::optional<int32_t> run_calculator(Session& s, const ScreenField& field);

// Stores an accepted result into the field by its kind: $, X and Z take the
// cents, N the whole units (truncated). A stored result is a change of the
// return and clears its saved flag; other kinds are left as they are, and a
// result too wide for the field is refused with message 2. True when stored.
bool store_calculator_result(Session& s, ScreenField& field, int32_t cents);

}  // namespace kestra
