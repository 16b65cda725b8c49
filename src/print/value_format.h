// How printed values look: field values by kind, thousands separators and
// the two fraction forms.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kestra {

class Session;
struct ScreenField;

// Commas before every fourth digit of a group (groups restart at a point, a
// blank or a minus sign), then blanks on the left up to one more character
// than the text had; a text that grew longer keeps its length.
std::string insert_thousands(std::string_view text);

// An amount with thousands separators as a field of the given length
// prints it: right-aligned in the width of the field's largest amount.
std::string separated_amount(int32_t v, int length);

// The printed text of a value of the field by its kind and length (an
// amount with thousands separators right-aligned in the width of the
// field's largest amount); empty under blank forms. whole_dollars is the rounding option (a zero Z amount
// then ends in "0." and two blanks).
std::string format_value(const ScreenField& f, bool whole_dollars);
// The field of the current form type by index, or null when the screen has
// no such field or it holds no value.
const ScreenField* print_field(Session& s, int field);
// Fills the value buffer with the field's printed text; empty under blank
// forms and for a field the screen does not have.
void format_field_value(Session& s, int field);

// 32-bit values in hundredths as fractions of two and four decimals: 550
// gives ".05" and " .0550"; 0 gives the empty text.
std::string format_fraction2(int32_t v);
std::string format_fraction4(int32_t v);

}  // namespace kestra
