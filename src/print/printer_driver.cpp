// Reading printer driver files.
#include "print/printer_driver.h"

#include <string>

#include "print/control_codes.h"
#include "print/print_settings.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr size_t DRIVER_FILE_MAX = 64 * 1024;

void apply_driver_line(ControlCodes& codes, std::string_view line) {
    if (line.empty()) return;
    const char key = line.front();
    if (key < 'A' || key >= 'A' + CONTROL_CODE_COUNT) return;
    std::string value;
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
        std::string_view v = line.substr(eq + 1);
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        if (!v.empty() && v.front() == '"') v.remove_prefix(1);
        v = v.substr(0, v.find('"'));
        // A NUL would end the code: what follows it is not part of it.
        v = v.substr(0, v.find('\0'));
        value = std::string(v);
    }
    codes.codes[static_cast<size_t>(key - 'A')] = value;
}

std::string read_whole(DosFile& f) {
    std::string text;
    char buf[4096];
    size_t n;
    while (text.size() < DRIVER_FILE_MAX && (n = f.read(buf, sizeof buf)) > 0) text.append(buf, n);
    return text;
}

}  // namespace

ControlCodes parse_printer_driver(std::string_view text) {
    ControlCodes codes;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            apply_driver_line(codes, line);
            line.clear();
        } else if (c != '\r' && line.size() < DRIVER_LINE_MAX) {
            line += c;
        }
    }
    return codes;
}

void load_printer_driver(Session& s) {
    const std::string_view name = printer_model_of(printer_model(s.options)).driver;
    Dos& dos = s.machine.dos;
    s.print.codes = ControlCodes{};
    auto file = dos.open(name, OpenMode::Read);
    if (!file) file = dos.open(join_path("B:", name, ""), OpenMode::Read);
    if (file) {
        s.print.codes = parse_printer_driver(read_whole(*file));
    } else {
        show_message(s.screen, 32);
    }
    if (s.options.control_mode == 'D') fill_code_table(s);
    else apply_manual_codes(s);
}

}  // namespace kestra
