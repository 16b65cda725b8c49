// The spooler printer chosen in Printer Setup for LPT1: its name is kept in
// the program directory (PRINTER.DST, one line), so every copy of the
// program and every later run prints there until a port is chosen again.
#pragma once
#include <string>

#include "platform/printer_port.h"

namespace kestra {

class Session;

// The printer LPT1 stands for; empty when none is chosen (or the file does
// not hold a printer name).
std::string chosen_system_printer(Session& s);
// Keeps the printer for LPT1 (an empty name forgets it); false when the
// choice cannot be written.
bool choose_system_printer(Session& s, const std::string& name);
// Where the port's bytes go: LPT1 to the chosen spooler printer, otherwise
// the port's destination from the environment.
PortDestination printer_port_destination(Session& s, int port);

}  // namespace kestra
