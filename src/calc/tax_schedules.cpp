#include "calc/tax_schedules.h"

namespace kestra {

TaxSchedule select_schedule(char which, char filing_status) {
    const bool single = filing_status == '1' || filing_status == '3';
    if (which == 'T') {
        return single ? TaxSchedule(SCHEDULE_1994_SINGLE) : TaxSchedule(SCHEDULE_1994_JOINT);
    }
    return single ? TaxSchedule(SCHEDULE_1995_SINGLE) : TaxSchedule(SCHEDULE_1995_JOINT);
}

}  // namespace kestra
