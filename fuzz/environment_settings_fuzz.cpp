// Any bytes as a setting of the environment: the first byte chooses the
// clock (KESTRA_CLOCK) or a printer port (KESTRA_LPT1 to KESTRA_LPT4), the
// rest is the setting's text. A clock that is taken is a real date and time;
// a program port's job is titled as a print job would title it.
#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/printer_port.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int port = data[0] % (PRINTER_PORTS + 1);
    if (port == 0) {
        if (const auto t = parse_clock_setting(text)) {
            if (t->year < 1980 || t->year > 2099 || t->month < 1 || t->month > 12 || t->day < 1 ||
                t->day > 31 || t->hour < 0 || t->hour > 23 || t->minute < 0 || t->minute > 59 ||
                t->second < 0 || t->second > 59)
                __builtin_trap();
        }
        return 0;
    }
    PortDestination d = parse_port_destination(text, port);
    if ((d.kind == PortKind::Program || d.kind == PortKind::PdfProgram) && d.problem.empty())
        title_spooler_job(d, "SMITH");
    return 0;
}
