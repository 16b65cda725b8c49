#include "letters/build_letters.h"

#include "forms/field_values.h"
#include "letters/letter_text.h"
#include "letters/merge.h"
#include "letters/other_states.h"
#include "letters/template_file.h"
#include "print/name_lines.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int ESTIMATE_TYPE = 4;

int32_t balance_due(const Session& s) {
    const uint8_t* m = s.forms.main_area.data();
    return s.forms.instances[0].type == 2 ? read_value(m, f2::balance_due) : read_value(m, f1::balance_due);
}

}  // namespace

void build_instruction_letter(Session& s) {
    LetterBytes& text = s.returns.instruction_text();
    build_name_lines(s);
    blank_letter(text);
    int n = load_template_section(s, 0, 'A', text);
    n += load_template_section(s, n, 'B', text);
    n += load_template_section(s, n, 'D', text);
    if (balance_due(s) > 0) n += load_template_section(s, n, 'E', text);
    if (s.forms.entry(ESTIMATE_TYPE).instance_count > 0) n += load_template_section(s, n, 'I', text);
    load_template_section(s, n, 'J', text);
    merge_letter_text(s, text);
}

void build_client_statement(Session& s) {
    LetterBytes& text = s.returns.statement_text();
    build_name_lines(s);
    blank_letter(text);
    const int n = load_template_section(s, 0, 'A', text);
    load_template_section(s, n, 'K', text);
    merge_letter_text(s, text);
}

const LetterBytes& instruction_letter_to_print(Session& s) {
    if (s.forms.instruction_letter != 'Y') {
        load_other_states(s);
        build_instruction_letter(s);
    }
    return s.returns.instruction_text();
}

const LetterBytes& client_statement_to_print(Session& s) {
    if (s.forms.client_statement != 'Y') {
        load_other_states(s);
        build_client_statement(s);
    }
    return s.returns.statement_text();
}

}  // namespace kestra
