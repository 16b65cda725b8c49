// Field validation: the check that a form field's tag brings, run after an
// edit before form entry acts on the key that ended it. Some checks also
// bring the value to its stored form (upper case, a default digit).
#pragma once

#include "screen/screen_file.h"

namespace kestra {

class Screen;

// The tax year's two-digit value: "DT1" dates must lie in it or later,
// "DT2" dates after it.
constexpr int TAX_YEAR = 94;

// The main form's filing status of a joint return (field 22).
constexpr char JOINT_RETURN = '2';

enum class DateForm { MonthDayYear = 1, MonthYear = 2 };

// 1 when the field's value is acceptable, 0 after showing the message of the
// rejection. The field is one of the current screen; filing_status is the
// main form's field 22. A value that the check normalises is redrawn.
int validate_field(Screen& s, ScreenField& field, char filing_status);

// The date rules of "MDY" (month/day/year) and "MY" (month/year) fields:
// 1, or 0 after message 31 or 57.
int validate_date(Screen& s, const ScreenField& field, DateForm form);

}  // namespace kestra
