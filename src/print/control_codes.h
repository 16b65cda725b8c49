// The printer models, the control codes A to O and the table through which
// the preparer sets codes A to K by hand, and the setup string's bytes.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "print/print_state.h"

namespace kestra {

class Session;
struct Options;

struct PrinterModel {
    char code;
    std::string_view name;
    std::string_view driver;
};
inline constexpr std::array<PrinterModel, 6> PRINTER_MODELS{{
    {'1', "Epson 9-pin", "EPSON9.DRV"},
    {'2', "Epson 24-pin", "EPSON24.DRV"},
    {'3', "IBM 9-pin", "IBM9.DRV"},
    {'4', "IBM 24-pin", "IBM24.DRV"},
    {'5', "HP Laserjet", "HP.DRV"},
    {'6', "HP Deskjet", "HP.DRV"},
}};
// The model of a code; any code other than '1'..'5' is the HP Deskjet.
const PrinterModel& printer_model_of(char code);

// Codes A..K become the low bytes of their rows of the code table, each
// ended at its first 0 value; L..O keep the driver's.
void apply_manual_codes(Session& s);
// The code table from codes A..K: the first five bytes, sign-extended.
void fill_code_table(Session& s);
// The bytes of a setup string: a backslash starts a decimal byte, a blank
// ends it, other characters are sent as they are; CR after any byte.
std::string setup_bytes_of(std::string_view setup);
// setup_bytes_of the setting, into the print state.
void build_setup_bytes(Session& s);

}  // namespace kestra
