#include "import/federal_values.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "calc/calc_primitives.h"
#include "calc/tax_constants.h"

namespace kestra {

namespace {

// Federal form codes.
constexpr int MAIN_1040 = 1;
constexpr int MAIN_1040A = 2;
constexpr int DISTRIBUTION_34 = 34;
constexpr int WAGE_STATEMENT = 43;
constexpr int DISTRIBUTION = 44;
constexpr int STATE_STATEMENT = 45;
constexpr int FORM_54 = 54;
constexpr int FORM_F = 70;
constexpr int FORM_G = 71;

constexpr std::string_view STATUTORY_LABEL = "Sched C, line 1";
constexpr std::array<std::string_view, 5> UNEMPLOYMENT_LABELS = {"NJWD/HC", "SWD/HC", "WD/HC", "NJWDP",
                                                                 "WDP"};
constexpr std::array<std::string_view, 4> DISABILITY_LABELS = {"DISABILITY", "NJSDI", "SDI", "DI"};

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (upper(text[i]) != upper(prefix[i])) return false;
    return true;
}

bool matches_any(std::string_view label, std::span<const std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [label](std::string_view p) { return starts_with_nocase(label, p); });
}

void add(int32_t& target, int32_t amount) { target = sum32({target, amount}); }

// The owner's value of a pair, or null for an owner code that is neither
// the taxpayer's "1" nor the spouse's "2".
int32_t* owners(char owner, int32_t& tp, int32_t& sp) {
    if (owner == '1') return &tp;
    if (owner == '2') return &sp;
    return nullptr;
}

void add_for(char owner, int32_t& tp, int32_t& sp, int32_t amount) {
    if (int32_t* v = owners(owner, tp, sp)) add(*v, amount);
}

// A mark the federal program left empty counts as not checked.
char mark(const FederalValue& value) {
    const char c = static_cast<char>(value.character());
    return c == 0 ? ' ' : c;
}

// A wage statement's wages by the state code they were earned under.
void add_wages(FederalValues& v, const std::string& code, int32_t wages) {
    const char owner = v.statement.owner;
    if (is_instate_code(code)) add_for(owner, v.tp_instate_wages, v.sp_instate_wages, wages);
    else add_for(owner, v.tp_outstate_wages, v.sp_outstate_wages, wages);
}

void add_label_sums(FederalValues& v) {
    const StatementValues& st = v.statement;
    LabelSums& sums = v.label_sums;
    for (size_t i = 0; i < st.labels.size(); ++i) {
        if (matches_any(st.labels[i], UNEMPLOYMENT_LABELS)) {
            add(sums.unemployment_wages, st.label_a[i]);
            add(sums.unemployment_contributions, st.label_b[i]);
        }
        if (matches_any(st.labels[i], DISABILITY_LABELS)) {
            add(sums.disability_wages, st.label_a[i]);
            add(sums.disability_contributions, st.label_b[i]);
        }
    }
}

void finish_distribution(FederalValues& v) {
    const StatementValues& st = v.statement;
    if (st.mark31 != ' ') return;
    const int32_t amount = st.distribution;
    if (st.mark23 == 'X' && st.mark22 == 'X') {
        if (st.owner == '2') add(v.sp_dual_marked, amount);
        return;
    }
    add_for(st.owner, v.tp_distributions, v.sp_distributions, amount);
    if (st.mark17 == 'X') add_for(st.owner, v.tp_marked17, v.sp_marked17, amount);
    if (st.mark27 == 'X') {
        add(v.marked_distributions, amount);
        add_for(st.owner, v.tp_marked27, v.sp_marked27, amount);
    }
}

void finish_wage_statement(FederalValues& v) {
    StatementValues& st = v.statement;
    if (!st.statutory) add_wages(v, st.state_code, st.state1_wages);
    st.state_code = st.state2_code;
    if (!st.statutory) add_wages(v, st.state_code, st.state2_wages);
    if (is_instate_code(st.state2_code))
        add_for(st.owner, v.tp_state_withheld, v.sp_state_withheld, st.state2_withholding);
    const LabelSums& sums = v.label_sums;
    WageStatement w;
    w.person = st.owner;
    w.employer = st.employer;
    w.texts = st.texts;
    w.wages = std::max(sums.unemployment_wages, sums.disability_wages);
    w.disability = std::min(sums.disability_contributions, DISABILITY_CONTRIBUTION_MAX);
    w.unemployment = std::min(sums.unemployment_contributions, UNEMPLOYMENT_CONTRIBUTION_MAX);
    v.wage_statements.push_back(std::move(w));
    v.label_sums = LabelSums{};
}

void finish_form34(FederalValues& v) {
    const StatementValues& st = v.statement;
    if (st.owner == '1') {
        v.tp_has_form34 = true;
        add(v.tp_form34_total, st.distribution);
    } else if (st.owner == '2') {
        v.sp_has_form34 = true;
        add(v.sp_form34_total, st.distribution);
    }
}

}  // namespace

bool is_instate_code(const std::string& code) {
    return code.size() == STATE_CODE_WIDTH &&
           (starts_with_nocase(code, "NJ") || starts_with_nocase(code, "XX"));
}

void collect_federal_value(FederalValues& v, int form_code, int field, const FederalValue& value,
                           bool whole_dollars) {
    StatementValues& st = v.statement;
    const int32_t amount = round_dollars(value.amount(), whole_dollars);
    const bool owned = form_code == DISTRIBUTION_34 || form_code == WAGE_STATEMENT ||
                       form_code == DISTRIBUTION || form_code == STATE_STATEMENT || form_code == FORM_54;
    if (owned && field == 0) st.owner = static_cast<char>(value.character());
    switch (form_code) {
        case MAIN_1040:
            switch (field) {
                case 101: add(v.sum_101, amount); break;
                case 102: add(v.sum_102, amount); break;
                case 124: add(v.sum_124, amount); break;
                case 126: add(v.sum_126, amount); break;
                case 130: add(v.sum_130, amount); break;
                case 136: add(v.sum_136, amount); break;
                default: break;
            }
            break;
        case MAIN_1040A:
            switch (field) {
                case 93: add(v.sum_102, amount); break;
                case 105: add(v.sum_124, amount); break;
                case 107: add(v.sum_126, amount); break;
                default: break;
            }
            break;
        case DISTRIBUTION_34:
            if (field == 14) add(st.distribution, amount);
            break;
        case WAGE_STATEMENT:
            switch (field) {
                case 1:
                    st.statutory =
                        st.statutory || starts_with_nocase(value.text(LABEL_WIDTH), STATUTORY_LABEL);
                    break;
                case 42: st.state_code = value.text(STATE_CODE_WIDTH); break;
                case 44: st.state1_wages = amount; break;
                case 45: st.state1_withholding = amount; break;
                case 46: st.state2_code = value.text(STATE_CODE_WIDTH); break;
                case 48: st.state2_wages = amount; break;
                case 49: st.state2_withholding = amount; break;
                case 50: st.labels[0] = value.text(LABEL_WIDTH); break;
                case 51: add(st.label_a[0], amount); break;
                case 52: add(st.label_b[0], amount); break;
                case 53: st.labels[1] = value.text(LABEL_WIDTH); break;
                case 54: add(st.label_a[1], amount); break;
                case 55: add(st.label_b[1], amount); break;
                default: break;
            }
            break;
        case DISTRIBUTION:
            switch (field) {
                case 10: st.distribution = amount; break;
                case 17: st.mark17 = mark(value); break;
                case 22: st.mark22 = mark(value); break;
                case 23: st.mark23 = mark(value); break;
                case 24: st.state1_withholding = amount; break;
                case 25: st.state_code = value.text(STATE_CODE_WIDTH); break;
                case 27: st.mark27 = mark(value); break;
                case 28: add(st.label_b[0], amount); break;
                case 29: st.labels[0] = value.text(LABEL_WIDTH); break;
                case 31: st.mark31 = mark(value); break;
                default: break;
            }
            break;
        case STATE_STATEMENT:
            switch (field) {
                case 7: st.statement_amount = amount; break;
                case 19: st.state_code = value.text(STATE_CODE_WIDTH); break;
                case 20: st.state1_withholding = amount; break;
                default: break;
            }
            break;
        case FORM_54:
            if (field == 13) add_for(st.owner, v.tp_form54_13, v.sp_form54_13, amount);
            if (field == 17) add_for(st.owner, v.tp_form54_17, v.sp_form54_17, amount);
            break;
        case FORM_F:
            if (field == 9) add(st.f_amount, amount);
            break;
        case FORM_G:
            if (field == 5) add(st.g5, amount);
            if (field == 12) add(st.g12, amount);
            break;
        default: break;
    }
}

void finish_federal_form(FederalValues& v, int form_code) {
    StatementValues& st = v.statement;
    if (form_code == FORM_F) add(v.f_total, st.f_amount);
    if (form_code == FORM_G) {
        add(v.g_shortfall, max0(diff32(st.g12, st.g5)));
        add(v.g_excess, max0(diff32(st.g5, st.g12)));
    }
    if (form_code == WAGE_STATEMENT || form_code == DISTRIBUTION || form_code == STATE_STATEMENT) {
        if (is_instate_code(st.state_code))
            add_for(st.owner, v.tp_state_withheld, v.sp_state_withheld, st.state1_withholding);
        add_label_sums(v);
    }
    if (form_code == DISTRIBUTION) finish_distribution(v);
    if (form_code == STATE_STATEMENT && is_instate_code(st.state_code))
        add(v.instate_statement_total, st.statement_amount);
    if (form_code == WAGE_STATEMENT) finish_wage_statement(v);
    if (form_code == DISTRIBUTION_34) finish_form34(v);
    st = StatementValues{};
}

}  // namespace kestra
