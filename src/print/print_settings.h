// The print settings as the options keep them: one character each in the
// "D" line, the printer model and port in the "S" line.
#pragma once
#include <cstddef>

#include "shell/options.h"

namespace kestra {

// Places of the print settings in the options' print flags.
enum class PrintFlag : size_t {
    Selection = 0,
    MainMode = 1,
    ScheduleStyle = 3,
    Copies = 5,
    Statements = 6,
    Underline = 7,
    Uncollated = 8,
    ToPrinter = 9,
    BlankPages = 10,
    Pause = 11,
    SignatureDates = 12,
    PreparerDate = 13,
    LettersWithSelected = 14,
    ClientLetter = 16,
    ClientInvoice = 17,
    JobModes = 19,  // three flags, 19 to 21
};
constexpr int JOB_MODE_FLAGS = 3;

inline char print_flag(const Options& o, PrintFlag f) {
    const size_t i = static_cast<size_t>(f);
    return i < o.print_flags.size() ? o.print_flags[i] : ' ';
}
inline bool print_flag_yes(const Options& o, PrintFlag f) { return print_flag(o, f) == 'Y'; }
inline void set_print_flag(Options& o, PrintFlag f, char c) {
    const size_t i = static_cast<size_t>(f);
    if (o.print_flags.size() <= i) o.print_flags.resize(i + 1, ' ');
    o.print_flags[i] = c;
}

// The printer model '1'..'6'; models below '5' are the dot-matrix printers.
inline char printer_model(const Options& o) { return o.printer.empty() ? '2' : o.printer[0]; }
inline bool dot_matrix(const Options& o) { return printer_model(o) < '5'; }
// The port setting '1'..'4'.
inline char printer_port(const Options& o) { return o.printer.size() < 2 ? '1' : o.printer[1]; }
// The port number 1..4: LPT1 to LPT3 as set, anything else LPT4.
inline int printer_port_number(const Options& o) {
    const char p = printer_port(o);
    return p >= '1' && p <= '3' ? p - '0' : 4;
}
// The default copies, 1..9 (anything else counts as 1).
inline int default_copies(const Options& o) {
    const char c = print_flag(o, PrintFlag::Copies);
    return c >= '1' && c <= '9' ? c - '0' : 1;
}

}  // namespace kestra
