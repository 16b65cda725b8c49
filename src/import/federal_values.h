// The values the federal import gathers beside the field copies: the
// values of the federal form being read (owner, state codes, wages,
// withholding, labels, distributions), the import values per taxpayer and
// spouse, and the wage statement list for the contributions worksheets.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "import/federal_file.h"

namespace kestra {

constexpr size_t EMPLOYER_NAME_WIDTH = 36;
constexpr size_t STATEMENT_TEXT_WIDTH = 12;
constexpr size_t LABEL_WIDTH = 15;
constexpr size_t STATE_CODE_WIDTH = 2;

// One federal wage statement (form 43) as the contributions worksheets take it.
struct WageStatement {
    char person = ' ';  // the form's owner code
    std::string employer;
    std::array<std::string, 3> texts;
    int32_t wages = 0;  // the larger of the unemployment and the disability wage sums
    int32_t disability = 0;
    int32_t unemployment = 0;
};

// What the federal form being read carries until it ends.
struct StatementValues {
    char owner = ' ';
    std::string state_code;
    int32_t state1_wages = 0;
    int32_t state1_withholding = 0;
    std::string state2_code;
    int32_t state2_wages = 0;
    int32_t state2_withholding = 0;
    bool statutory = false;  // a "Sched C, line 1" wage statement
    std::array<std::string, 2> labels;
    std::array<int32_t, 2> label_a{};
    std::array<int32_t, 2> label_b{};
    int32_t distribution = 0;
    char mark17 = ' ', mark22 = ' ', mark23 = ' ', mark27 = ' ', mark31 = ' ';
    int32_t statement_amount = 0;
    int32_t f_amount = 0;
    int32_t g5 = 0, g12 = 0;
    // Filled by the mapping tables' special codes for the wage statement.
    std::string employer;
    std::array<std::string, 3> texts;
};

// The unemployment and disability sums of the labels since the last wage statement.
struct LabelSums {
    int32_t unemployment_wages = 0;
    int32_t unemployment_contributions = 0;
    int32_t disability_wages = 0;
    int32_t disability_contributions = 0;
};

// Everything one import gathers; a fresh object is reset.
struct FederalValues {
    int32_t tp_instate_wages = 0, sp_instate_wages = 0;
    int32_t tp_outstate_wages = 0, sp_outstate_wages = 0;
    int32_t tp_state_withheld = 0, sp_state_withheld = 0;
    int32_t extra_wages = 0;
    int32_t sum_101 = 0, sum_102 = 0, sum_124 = 0, sum_126 = 0, sum_130 = 0, sum_136 = 0;
    int32_t a_0 = 0, a_1 = 0, a_2 = 0, a_5 = 0, a_6 = 0, sum_11_84 = 0;
    int32_t l_value = 0;
    int32_t f_total = 0;
    int32_t g_shortfall = 0, g_excess = 0;
    int32_t instate_statement_total = 0;
    int32_t tp_distributions = 0, sp_distributions = 0;
    int32_t tp_marked17 = 0, sp_marked17 = 0;
    int32_t marked_distributions = 0, tp_marked27 = 0, sp_marked27 = 0;
    int32_t sp_dual_marked = 0;
    int32_t tp_form34_total = 0, sp_form34_total = 0;
    bool tp_has_form34 = false, sp_has_form34 = false;
    int32_t tp_form54_13 = 0, sp_form54_13 = 0, tp_form54_17 = 0, sp_form54_17 = 0;
    char tp_age_box = ' ', tp_blind_box = ' ', sp_age_box = ' ', sp_blind_box = ' ';

    // Every wage statement of the file, in file order: none is dropped,
    // since each one's wages count.
    std::vector<WageStatement> wage_statements;
    LabelSums label_sums;
    StatementValues statement;
};

// "NJ" or "XX" without regard to case.
bool is_instate_code(const std::string& code);

// One field record of federal form form_code, after the mapping tables'
// entries were applied. Amounts pass through whole-dollar rounding when
// whole_dollars is set.
void collect_federal_value(FederalValues& v, int form_code, int field, const FederalValue& value,
                           bool whole_dollars);

// The federal form form_code has ended: its values go into the import
// values and, for a wage statement, into the list.
void finish_federal_form(FederalValues& v, int form_code);

}  // namespace kestra
