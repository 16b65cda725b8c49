// The printers of the system's print spooler (CUPS), as its lpstat names
// them. Where there is no spooler the list is empty and nothing else changes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_port.h"

namespace kestra {

class Terminal;

// The printer names `lpstat -e` gives, in its order; empty when lpstat is
// missing, fails or does not answer within a few seconds. Names a spooler
// cannot have are left out.
std::vector<std::string> system_printer_names(Terminal* signals);
// A name a spooler printer can have: printable, at most 127 characters,
// without blanks, '/' or '#'.
bool is_printer_name(std::string_view name);
// The destination that prints each return's PDF on the printer:
// pdf|lp -d NAME, the name as one word whatever it holds.
PortDestination system_printer_destination(const std::string& name);

}  // namespace kestra
