// Field validation: the check that a form field's tag brings, run after an
// edit before form entry acts on the key that ended it. Some checks also
// bring the value to its stored form (upper case, a default digit).
#pragma once
#include <cstdint>
#include <string_view>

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
// 1, or 0 after message 31 or 57. A month/day/year date names a day of the
// calendar.
int validate_date(Screen& s, const ScreenField& field, DateForm form);

// Identifiers by their tag: an "SSN" is blank, one of the special entries or
// nine digits 999-99-9999 with no group all zeros; an "EID" is blank, a word,
// or nine digits 99-9999999. Other tags: true.
bool identifier_is_valid(std::string_view tag, std::string_view text);

// The message when the part-year residence period cannot be.
constexpr std::string_view RESIDENCE_OUTSIDE_TAX_YEAR = "Residence dates must be from 01/01/94 to 12/31/94";

// The part-year residence period when field is one of its two dates on the
// main form (either main type) whose data block is main_block: every date
// given lies in the tax year and the period does not end before it begins.
// 1 (also for any other field), or 0 after the message (the one above, or 52).
int validate_residence_period(Screen& s, const uint8_t* main_block, int field);

}  // namespace kestra
