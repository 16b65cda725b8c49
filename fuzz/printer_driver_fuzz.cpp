// Any bytes as a printer driver: read by the program's driver reader, then
// the codes A to K through the control code table and back.
#include "fuzz_support.h"
#include "print/control_codes.h"
#include "print/printer_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    fuzz::write_input("EPSON24.DRV", data, size);
    s.options.printer = "21";
    s.options.control_mode = size > 0 && data[0] & 1 ? 'M' : 'D';
    load_printer_driver(s);
    fill_code_table(s);
    apply_manual_codes(s);
    for (const std::string& code : s.print.codes.codes)
        if (code.find('\0') != std::string::npos) std::abort();
    return 0;
}
