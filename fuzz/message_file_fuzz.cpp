// Any bytes as the audit message file: every audit code's message copied
// into a report, which is then read back as the help viewer reads it.
#include "fuzz_support.h"
#include "help/audit_report.h"
#include "help/help_file.h"
#include "help/message_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    fuzz::write_input("RI94.MSG", data, size);
    const auto file_lines = read_message_file(s);
    std::string report;
    for (std::string_view code : AUDIT_CODES) append_message(report, file_lines, code, "a note");
    {
        auto f = s.machine.dos.open("FUZZ.RPT", OpenMode::Write);
        if (!f || !f->write_text(report)) std::abort();
    }
    auto f = s.machine.dos.open("FUZZ.RPT", OpenMode::Read);
    HelpState h;
    if (f) read_help_file(*f, 0, h);
    return 0;
}
