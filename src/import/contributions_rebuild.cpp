#include "import/contributions_rebuild.h"

#include "calc/calc_primitives.h"
#include "calc/tax_constants.h"
#include "entry/supporting_forms.h"
#include "forms/catalogue.h"
#include "forms/field_values.h"
#include "forms/form_deletion.h"
#include "forms/formhdlr.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int MAX_REMOVED = 2;

void fill_row(uint8_t* w, int row, const WageStatement& e) {
    write_value(w, f5::employer_name(row), e.employer);
    for (int j = 1; j <= 3; ++j)
        write_value(w, f5::employer_text(row, j), e.texts[static_cast<size_t>(j - 1)]);
    write_value(w, f5::wages(row), e.wages);
    write_value(w, f5::unemployment(row), e.unemployment);
    write_value(w, f5::disability(row), e.disability);
}

void create_worksheet(Session& s, const FederalValues& v, char person) {
    const int index = add_form(s, CONTRIBUTIONS_TYPE);
    if (index < 0 || load_form_screen(s, CONTRIBUTIONS_TYPE) != 1 ||
        select_copy(s, CONTRIBUTIONS_TYPE, index) != 1)
        return;
    uint8_t* w = s.forms.work_area.data();
    write_value(w, f5::person_code, person);
    refresh_description(s, index);
    int32_t further_unemployment = 0;
    int32_t further_disability = 0;
    int row = 0;
    for (const WageStatement& e : v.wage_statements) {
        if (e.person != person || (e.disability <= 0 && e.unemployment <= 0)) continue;
        if (row < f5::EMPLOYER_ROWS) {
            fill_row(w, ++row, e);
        } else {
            further_unemployment = sum32({further_unemployment, e.unemployment});
            further_disability = sum32({further_disability, e.disability});
        }
    }
    write_value(w, f5::further_unemployment, further_unemployment);
    write_value(w, f5::further_disability, further_disability);
}

}  // namespace

void rebuild_contributions_worksheets(Session& s, const FederalValues& v) {
    for (int removed = 0; removed < MAX_REMOVED && s.forms.entry(CONTRIBUTIONS_TYPE).instance_count > 0;
         ++removed) {
        delete_instance(s, copy_index(s, CONTRIBUTIONS_TYPE, 1), true);
        compact_instances(s);
    }
    int32_t tp_disability = 0, tp_unemployment = 0, sp_disability = 0, sp_unemployment = 0;
    for (const WageStatement& e : v.wage_statements) {
        int32_t& disability = e.person == '1' ? tp_disability : sp_disability;
        int32_t& unemployment = e.person == '1' ? tp_unemployment : sp_unemployment;
        disability = sum32({disability, e.disability});
        unemployment = sum32({unemployment, e.unemployment});
    }
    if (tp_disability > DISABILITY_CONTRIBUTION_MAX || tp_unemployment > UNEMPLOYMENT_CONTRIBUTION_MAX)
        create_worksheet(s, v, '1');
    if (sp_disability > DISABILITY_CONTRIBUTION_MAX || sp_unemployment > UNEMPLOYMENT_CONTRIBUTION_MAX)
        create_worksheet(s, v, '2');
}

}  // namespace kestra
