// The spooler printer of LPT1, kept beside the settings.
#include "print/system_printer.h"

#include "platform/dos.h"
#include "platform/system_printers.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr const char* CHOICE_FILE = "PRINTER.DST";
// A printer name and its line end, and no more, is read.
constexpr size_t CHOICE_BYTES = 130;

std::string choice_path(const Session& s) { return join_path(s.shell.program_dir, CHOICE_FILE, ""); }

}  // namespace

std::string chosen_system_printer(Session& s) {
    const auto file = s.machine.dos.open(choice_path(s), OpenMode::Read);
    if (!file) return {};
    std::string text(CHOICE_BYTES, '\0');
    text.resize(file->read(text.data(), text.size()));
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos) return {};
    text.resize(end);
    return is_printer_name(text) ? text : std::string{};
}

bool choose_system_printer(Session& s, const std::string& name) {
    const std::string path = choice_path(s);
    if (name.empty()) return !s.machine.dos.exists(path) || s.machine.dos.remove(path);
    const auto host = s.machine.dos.host_path(path);
    std::string why;
    return host && is_printer_name(name) && replace_host_file(*host, name + "\n", why);
}

PortDestination printer_port_destination(Session& s, int port) {
    if (port == 1) {
        const std::string printer = chosen_system_printer(s);
        if (!printer.empty()) return system_printer_destination(printer);
    }
    return port_destination(port);
}

}  // namespace kestra
