// The spooler's printers, asked of lpstat without a shell.
#include "platform/system_printers.h"

#include <algorithm>

#include "platform/print_program.h"

namespace kestra {

namespace {

// lpstat answers at once from the spooler; one that does not is no spooler
// the preparer could print on now.
constexpr int LIST_WAIT_MS = 5000;
constexpr size_t LONGEST_NAME = 127;

}  // namespace

bool is_printer_name(std::string_view name) {
    return !name.empty() && name.size() <= LONGEST_NAME && std::all_of(name.begin(), name.end(), [](char c) {
        return c > ' ' && c < 0x7F && c != '/' && c != '#';
    });
}

std::vector<std::string> system_printer_names(Terminal* signals) {
    PrintProgram lpstat;
    if (!lpstat.start("lpstat", {"-e"}) || !lpstat.finish(LIST_WAIT_MS, signals)) return {};
    std::vector<std::string> names;
    const std::string& text = lpstat.output();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(at, end - at);
        if (!name.empty() && name.back() == '\r') name.pop_back();
        if (is_printer_name(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        at = end + 1;
    }
    return names;
}

PortDestination system_printer_destination(const std::string& name) {
    PortDestination d;
    d.kind = PortKind::PdfProgram;
    d.path = "lp";
    d.args = {"-d", name};
    return d;
}

}  // namespace kestra
