// Statement pages through the line buffer, in a buffered section.
#include "print/statements.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "print/page_interpreter.h"
#include "print/print_job.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "print/value_format.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int DESCRIPTION_COLUMN = 5;
constexpr int AMOUNT_COLUMN = 45;  // where an amount's widest text begins
constexpr int SSN_COLUMN = 64;
constexpr int HEADING_LIMIT = 50;  // a statement starts a new page below this line
constexpr int LINE_LIMIT = 55;     // a line continues on a new page below this one
constexpr int SSN_CHARS = 11;

void put_at(Session& s, int column, std::string_view text) {
    for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < LINE_BUFFER_SIZE; ++i)
        s.print.line[static_cast<size_t>(column) + i] = text[i];
}

void put_field_at(Session& s, int column, int field) {
    format_field_value(s, field);
    put_at(s, column, s.print.value);
}

void send_buffer(Session& s) {
    send_line(s, std::string_view(s.print.line.data(), LINE_WIDTH));
    clear_line_buffer(s);
}

std::string field_text(Session& s, int field) {
    const ScreenField* f = print_field(s, field);
    return f && f->type() == FK_A ? read_text(f->value, f->length) : std::string{};
}

void closing_rule(Session& s) {
    clear_line_buffer(s);
    send_buffer(s);
    send_line(s, std::string(LINE_WIDTH, '='));
}

// The heading of a statement page names the form and line of the
// statement that begins or continues on it.
void page_heading(Session& s, int statement) {
    if (s.print.page_lines != NO_STATEMENT_PAGE) change_paper(s);
    for (int i = 0; i < 3; ++i) send_newline(s);
    send_line(s, statement_heading(s, statement) + " (1994)  Other Supporting Detail");
    s.print.page_lines = 4;
    send_newline(s);
    clear_line_buffer(s);
    put_at(s, DESCRIPTION_COLUMN, s.print.name_lines.joint);
    put_at(s, SSN_COLUMN, read_value(s.forms.main_area.data(), f1::tp_ssn).substr(0, SSN_CHARS));
    send_buffer(s);
    closing_rule(s);
}

void print_statement_heading(Session& s) {
    send_newline(s);
    send_line(s, field_text(s, 2));
    send_line(s, field_text(s, 0));
}

bool line_has_data(Session& s, int m) {
    const ScreenField* d = print_field(s, m);
    const ScreenField* a = print_field(s, m + 1);
    const bool text =
        d && d->type() == FK_A && read_text(d->value, d->length).find_first_not_of(' ') != std::string::npos;
    return text || (a && a->type() != FK_A && read_int32(a->value) != 0);
}

void print_statement(Session& s, int i) {
    if (load_form_screen(s, STATEMENT_TYPE) != 1 || select_copy(s, STATEMENT_TYPE, i) != 1) return;
    if (s.print.page_lines > HEADING_LIMIT) page_heading(s, i);
    send_newline(s);
    print_statement_heading(s);
    s.print.printed[static_cast<size_t>(i)] = 'Y';
    const int highest = s.screen.store.info[STATEMENT_TYPE].highest_field;
    for (int m = 3; m < highest;) {
        if (s.print.page_lines > LINE_LIMIT) {
            page_heading(s, i);
            print_statement_heading(s);
        }
        if (line_has_data(s, m)) {
            clear_line_buffer(s);
            put_field_at(s, DESCRIPTION_COLUMN, m);
            put_field_at(s, AMOUNT_COLUMN, m + 1);
            send_buffer(s);
        }
        m += 2;
        if (m == 33 || m == 66) m += 3;
    }
    clear_line_buffer(s);
    send_newline(s);
    put_at(s, DESCRIPTION_COLUMN, "TOTAL");
    put_field_at(s, AMOUNT_COLUMN, 1);
    send_buffer(s);
    closing_rule(s);
}

void count_down(char& c) {
    if (c > '0') --c;
}

}  // namespace

void print_statements(Session& s) {
    PrintState& p = s.print;
    if (!p.output_open) return;
    const Forms& forms = s.forms;
    for (int i = 1; i <= forms.instances.highest && i < PRINT_INSTANCES; ++i)
        if (forms.instances[i].type == STATEMENT_TYPE && p.printed[static_cast<size_t>(i)] == 'Y')
            p.printed[static_cast<size_t>(i)] = ' ';

    Screen& scr = s.screen;
    scr.current_attr = scr.roles.normal;
    clear_window(scr, 0, 3, 1, 22, 80);
    put_text(scr, 11, 26, "Printing Attaching Statements");
    if (print_flag_yes(s.options, PrintFlag::Pause)) {
        // What was printed before reaches the printer before the preparer is asked.
        flush_print_output(s);
        put_text(scr, 13, 26, "Strike any key when ready...");
        read_key(scr);
        clear_window(scr, 0, 13, 1, 13, 80);
    }
    if (print_flag(s.options, PrintFlag::Statements) == 'N' &&
        print_flag(s.options, PrintFlag::Selection) == '1')
        return;

    p.page_lines = NO_STATEMENT_PAGE;
    bool printed_any = false;
    for (int i = 1; i <= forms.instances.highest && i < PRINT_INSTANCES; ++i) {
        const size_t n = static_cast<size_t>(i);
        if (forms.instances[i].type != STATEMENT_TYPE || p.printed[n] != ' ' || p.instance_copies[n] <= '0')
            continue;
        print_statement(s, i);
        printed_any = true;
        count_down(p.instance_copies[n]);
        for (PrintListEntry& e : p.print_list)
            if (e.instance == i) count_down(e.copies);
        if (p.output_lost) break;
    }
    if (printed_any) change_paper(s);
}

}  // namespace kestra
