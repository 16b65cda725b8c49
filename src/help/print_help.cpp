#include "help/print_help.h"

#include <string>

#include "help/help_text.h"
#include "print/name_lines.h"
#include "print/print_job.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int LINES_PER_PAGE = 55;  // a heading follows when the count is above this
constexpr int NO_HEADING_YET = 99;
constexpr uint8_t FORM_FEED = 12;
constexpr const char* TAX_YEAR = "1994";

std::string heading(const Session& s) {
    const std::string year = std::string("(") + TAX_YEAR + ") KESTRA ";
    if (s.help.mode == HelpMode::Audit) return year + "AUDIT       " + s.print.name_lines.joint;
    return year + "HELP";
}

}  // namespace

void print_help_text(Session& s) {
    start_job(s);
    build_name_lines(s);
    // The print output file is named after the return; a return without a
    // name prints as TAX. The return keeps its own name.
    s.print.return_name = print_name_of(s.shell.return_name);

    if (!check_printer_ready(s)) return;
    open_print_output(s);

    const HelpState& help = s.help;
    int count = NO_HEADING_YET;
    for (size_t at = help.topic[1]; at < help.text_end; at = next_help_line(help, at)) {
        if (count > LINES_PER_PAGE) {
            if (count != NO_HEADING_YET) send_print_byte(s, FORM_FEED);
            send_line(s, heading(s));
            send_newline(s);
            count = 0;
        }
        send_line(s, help_line_text(help_line_at(help, at)));
        ++count;
    }
    send_print_byte(s, FORM_FEED);
    // The job ends here, so the output is closed (which also hands the
    // bytes to a printer) and a destination that stopped taking them is said.
    close_print_output(s);
    report_lost_output(s);
}

}  // namespace kestra
