#include "letters/print_letter.h"

#include <string>
#include <vector>

#include "letters/build_letters.h"
#include "letters/letter_text.h"
#include "print/print_job.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int PAGE_BREAK_LINE = 60;
constexpr int MARGIN = 5;

// A page printer takes its reset and its letter-quality codes at the top of
// every page; then two empty lines.
void start_page(Session& s) {
    if (!dot_matrix(s.options)) {
        send_code_direct(s, 'A');
        send_code_direct(s, 'K');
    }
    send_newline(s);
    send_newline(s);
}

// A key typed while printing is read; true when it was Esc.
bool escape_typed(Session& s) {
    Screen& scr = s.screen;
    if (!scr.pending_key) scr.pending_key = s.machine.poll_key(0);
    return scr.pending_key && read_key(scr) == key::ESC;
}

void print_copy(Session& s, const std::vector<std::string>& lines) {
    start_page(s);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (escape_typed(s) || s.print.output_lost) return;
        if (i == PAGE_BREAK_LINE) {
            change_paper(s);
            start_page(s);
        }
        for (int m = 0; m < MARGIN; ++m) send_print_byte(s, ' ');
        send_line(s, lines[i]);
    }
}

}  // namespace

void print_letter_text(Session& s, const LetterBytes& text) {
    Screen& scr = s.screen;
    scr.current_attr = scr.roles.normal;
    clear_window(scr, 0, 3, 1, 22, 80);
    put_text(scr, 11, 26, "  Printing Client Correspondence ");
    const std::vector<std::string> lines = letter_print_lines(text);
    const int copies = default_copies(s.options);
    for (int copy = 0; copy < copies; ++copy) {
        print_copy(s, lines);
        // A printer that stopped taking bytes is said so once; nothing more
        // is sent to it.
        if (report_lost_output(s)) return;
        change_paper(s);
    }
}

void print_instruction_letter(Session& s) { print_letter_text(s, instruction_letter_to_print(s)); }

void print_client_statement(Session& s) { print_letter_text(s, client_statement_to_print(s)); }

void install_letter_print_hooks(Session& s) {
    s.print.hooks.instruction_letter = print_instruction_letter;
    s.print.hooks.client_statement = print_client_statement;
}

}  // namespace kestra
