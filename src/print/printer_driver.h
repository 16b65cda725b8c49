// Printer driver files (.DRV): text lines "X=\"codes\"" giving the control
// strings of the letters A to O; lines with any other key are skipped.
#pragma once
#include <string_view>

#include "print/print_state.h"

namespace kestra {

class Session;

// The longest driver line kept; the rest of a longer line is dropped.
constexpr size_t DRIVER_LINE_MAX = 255;

// The codes the driver text gives, over empty codes. Only lines ended by a
// line feed count; carriage returns are dropped.
ControlCodes parse_printer_driver(std::string_view text);

// Reads the current model's driver from the current directory, else B:
// (message 32 when neither has it: the codes stay empty), then fills the
// code table from A..K in default mode or applies the table in manual mode.
void load_printer_driver(Session& s);

}  // namespace kestra
