// Contributions worksheet (type 5): unemployment, workforce and health-care
// contributions and disability contributions withheld beyond the yearly
// maximum by more than one employer are credited against the tax.
#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "calc/tax_constants.h"

namespace kestra {

void calc_contributions(CalcRun& run, int copy) {
    Block f = run.resident(5);
    int32_t unemployment = f.get(f5::further_unemployment);
    int32_t disability = f.get(f5::further_disability);
    for (int r = 1; r <= f5::EMPLOYER_ROWS; ++r) {
        if (f.get(f5::unemployment(r)) > UNEMPLOYMENT_CONTRIBUTION_MAX) {
            f.set(f5::unemployment(r), UNEMPLOYMENT_CONTRIBUTION_MAX);
        }
        if (f.get(f5::disability(r)) > DISABILITY_CONTRIBUTION_MAX) {
            f.set(f5::disability(r), DISABILITY_CONTRIBUTION_MAX);
        }
        unemployment = clamp32(int64_t{unemployment} + f.get(f5::unemployment(r)));
        disability = clamp32(int64_t{disability} + f.get(f5::disability(r)));
    }
    f.set(f5::unemployment_total, unemployment);
    f.set(f5::disability_total, disability);
    const bool whole = run.whole_dollars();
    f.set(f5::excess_unemployment,
          round_dollars(max0(clamp32(int64_t{unemployment} - UNEMPLOYMENT_CONTRIBUTION_MAX)), whole));
    f.set(f5::excess_disability,
          round_dollars(max0(clamp32(int64_t{disability} - DISABILITY_CONTRIBUTION_MAX)), whole));
    // One entry per person: a copy beyond the second has no place to report.
    if (copy == 1 || copy == 2) {
        CalcLinksKept& kept = run.links().kept;
        const auto k = static_cast<size_t>(copy - 1);
        kept.contributions_person[k] = f.get(f5::person_code);
        kept.excess_unemployment[k] = f.get(f5::excess_unemployment);
        kept.excess_disability[k] = f.get(f5::excess_disability);
    }
}

}  // namespace kestra
