// Any bytes as a form's print file: the page interpreter runs them over a
// return with a supporting form of each shared type, printing into nothing.
// The first byte picks the print modes.
#include <span>

#include "forms/formhdlr.h"
#include "forms/work_file.h"
#include "fuzz_support.h"
#include "print/page_interpreter.h"
#include "print/print_settings.h"

namespace {

kestra::Session& printing_session() {
    using namespace kestra;
    static Session* s = [] {
        Session& session = fuzz::prepared_session();
        if (prepare_work_file(session, true) != 1 || new_return(session, 1) != 1) std::abort();
        add_form(session, 7);
        add_form(session, 9);
        session.options.print_flags = "114111YNNYNNYYNNYYYNNN";
        session.print.port_override = parse_port_destination("/dev/null", 1);
        return &session;
    }();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = printing_session();
    const uint8_t modes = size > 0 ? data[0] : 0;
    const char mode = static_cast<char>('1' + modes % 4);
    set_print_flag(s.options, PrintFlag::Underline, modes & 0x10 ? 'Y' : 'N');
    set_print_flag(s.options, PrintFlag::BlankPages, modes & 0x20 ? 'Y' : 'N');
    s.options.printer = modes & 0x40 ? "51" : "21";
    s.options.h_adjust_value = static_cast<int16_t>((modes >> 2) % 5 - 2);
    s.options.v_adjust_value = static_cast<int16_t>((modes >> 4) % 5 - 2);
    const int type = modes & 0x80 ? 9 : 1;
    load_form_screen(s, type);
    s.print.form_type = type;
    s.print.form_class = type == 1 ? 'X' : 'N';
    s.print.effective_mode = mode;
    s.print.section_mode = mode == '3' ? '2' : mode;
    s.print.current_section = '1';
    s.print.output_lost = false;
    clear_line_buffer(s);
    run_print_file(s, std::span<const uint8_t>(data, size));
    s.print.port.close();
    return 0;
}
