#include "calc/new_worksheet.h"

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "forms/residency.h"
#include "session.h"

namespace kestra {

namespace {
constexpr int PENSION_WORKSHEET = 12;
}  // namespace

void seed_new_worksheet(Session& s, int index) {
    if (!s.forms.instances.valid(index) || s.forms.instances[index].type != PENSION_WORKSHEET) {
        return;
    }
    CalcRun run{s, PENSION_WORKSHEET};
    const AmountRef pensions = run.main_type() == 2 ? f2::pensions : f1::pensions;
    const int32_t typed = max0(run.main().get(pensions));
    if (typed == 0 || select_copy(s, PENSION_WORKSHEET, index) != 1) {
        return;
    }
    seed_pension_worksheet(run, typed);
}

}  // namespace kestra
