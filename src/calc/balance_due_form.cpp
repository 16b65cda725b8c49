// Balance-due form (type 6): the payment voucher's amounts and address.
#include <cstring>

#include "calc/calc_primitives.h"
#include "calc/supporting_calcs.h"
#include "calc/voucher_figures.h"
#include "forms/field_values.h"
#include "session.h"

namespace kestra {

VoucherFigures voucher_figures_of_return(const uint8_t* main, int main_type) {
    VoucherFigures v;
    v.tax = read_value(main, f1::total_tax);
    v.withholding = read_value(main, f1::withholding);
    if (main_type == 2) {
        v.payments = read_value(main, f2::amount(70));
        v.excess_contributions =
            clamp32(int64_t{read_value(main, f2::excess_ui_credit)} + read_value(main, f2::excess_di_credit));
    } else {
        v.payments = read_value(main, f1::payments_subtotal);
        v.excess_contributions =
            clamp32(int64_t{read_value(main, f1::excess_ui_credit)} + read_value(main, f1::excess_di_credit));
    }
    return v;
}

void calc_balance_due_form(CalcRun& run) {
    Block f = run.resident(6);
    if (f.get(f6::refresh_mark) == 'X' && run.main_figured) {
        const VoucherFigures v = voucher_figures_of_return(run.s.forms.main_area.data(), run.main_type());
        f.set(f6::tax_year, "1994");
        f.set(f6::refresh_mark, ' ');
        f.set(f6::tax, v.tax);
        f.set(f6::withholding, v.withholding);
        f.set(f6::payments, v.payments);
        f.set(f6::excess_contributions, v.excess_contributions);
        f.set(run.main_type() == 2 ? f6::nonresident_box : f6::resident_box, 'X');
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
