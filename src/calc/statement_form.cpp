// Statement form (type 13): the total of its lines, posted to the line of
// the form it hangs on.
#include <array>
#include <cstring>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "screen/screen_file.h"
#include "session.h"

namespace kestra {

namespace {
constexpr int DESCRIPTION_WIDTH = 30;

// Stores the total into a line by the line's kind.
void post_to_line(const ScreenField& line, int32_t total) {
    if (line.value == nullptr) {
        return;
    }
    switch (line.type()) {
        case FK_I: write_int16(line.value, clamp16(total)); break;
        case FK_N:
        case FK_DOLLAR:
        case FK_PERCENT:
        case FK_Z:
        case FK_AT:
        case FK_X: write_int32(line.value, total); break;
        default: break;  // a text or character line takes no total
    }
}

constexpr std::array<char, DESCRIPTION_WIDTH> BLANK_DESCRIPTION = [] {
    std::array<char, DESCRIPTION_WIDTH> a{};
    a.fill(' ');
    return a;
}();

bool blank_description(const char* text) {
    return std::memcmp(text, BLANK_DESCRIPTION.data(), BLANK_DESCRIPTION.size()) == 0;
}
}  // namespace

void calc_statement(CalcRun& run, int index) {
    Block f = run.resident(13);
    int32_t total = 0;
    bool blank = true;
    for (int n = 0; n < f13::LINES; ++n) {
        const int32_t amount = f.get(f13::line_amount(n));
        total = clamp32(int64_t{total} + amount);
        if (blank && (amount != 0 || !blank_description(f.chars(f13::line_description(n))))) {
            blank = false;
        }
    }
    Session& s = run.s;
    if (!s.forms.instances.valid(index)) {
        return;
    }
    const FormInstance inst = s.forms.instances[index];
    if (inst.parent_type != STATEMENT_TYPE) {
        total = round_dollars(total, run.whole_dollars());
    }
    f.set(f13::total, total);
    if (blank || inst.parent_field_1 >= MAX_SCREEN_ITEMS) {
        return;
    }
    // The main form's values stay in memory whatever form is current, so its
    // line is reached without bringing its screen back.
    if (is_main_type(inst.parent_type)) {
        if (const auto line = held_screen_field(s.screen, inst.parent_type, inst.parent_field_1)) {
            post_to_line(*line, total);
            return;
        }
    }
    const int parent = copy_index(s, inst.parent_type, inst.parent_copy);
    load_form_screen(s, inst.parent_type);
    select_copy(s, inst.parent_type, parent);
    post_to_line(s.screen.store.work.fields[static_cast<size_t>(inst.parent_field_1)], total);
    load_form_screen(s, STATEMENT_TYPE);
    select_copy(s, STATEMENT_TYPE, index);
}

}  // namespace kestra
