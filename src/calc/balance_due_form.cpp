// Balance-due form (type 6): the payment voucher's amounts and address.
#include <cstring>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"

namespace kestra {

void calc_balance_due_form(CalcRun& run) {
    Block f = run.resident(6);
    Block m = run.main();
    if (f.get(f6::refresh_mark) == 'X' && run.main_figured) {
        f.set(f6::tax_year, "1994");
        f.set(f6::refresh_mark, ' ');
        f.set(f6::tax, m.get(f1::total_tax));
        f.set(f6::withholding, m.get(f1::withholding));
        if (run.main_type() == 2) {
            f.set(f6::payments, m.get(f2::amount(70)));
            f.set(f6::excess_contributions,
                  clamp32(int64_t{m.get(f2::excess_ui_credit)} + m.get(f2::excess_di_credit)));
            f.set(f6::nonresident_box, 'X');
        } else {
            f.set(f6::payments, m.get(f1::payments_subtotal));
            f.set(f6::excess_contributions,
                  clamp32(int64_t{m.get(f1::excess_ui_credit)} + m.get(f1::excess_di_credit)));
            f.set(f6::resident_box, 'X');
        }
    }
    f.set(f6::total_payments,
          clamp32(int64_t{f.get(f6::excess_contributions)} + f.get(f6::payments) + f.get(f6::withholding)));
    f.set(f6::balance_due, max0(clamp32(int64_t{f.get(f6::tax)} - f.get(f6::total_payments))));

    if (f.get(f6::same_address) == ' ') {
        f.set(f6::same_address, 'Y');
    }
    if (f.get(f6::same_address) == 'Y') {
        f.set(f6::address_1, "SAME");
        f.set(f6::address_2, "");
        f.set(f6::city, "");
        f.set(f6::state, "");
        f.set(f6::zip, "");
    } else if (std::strncmp(f.chars(f6::address_1), "SAME", 4) == 0) {
        f.set(f6::address_1, "");
    }
}

}  // namespace kestra
