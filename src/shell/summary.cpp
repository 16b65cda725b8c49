#include "shell/summary.h"

#include <array>

#include "forms/layouts.h"
#include "screen/keyboard.h"
#include "screen/screen_file.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int SUMMARY_PAGE = 9;
constexpr int SUMMARY_FIELDS = 10;

// Byte offsets in the main form area of the ten amounts, -1 for a zero.
std::array<int, SUMMARY_FIELDS> summary_offsets(bool resident) {
    if (resident)
        return {f1::gross_income.offset, f1::total_exemptions.offset,  f1::taxable_income.offset,
                f1::tax.offset,          f1::schedule_a_credit.offset, f1::added_tax.offset,
                f1::total_tax.offset,    f1::total_payments.offset,    f1::overpayment.offset,
                f1::balance_due.offset};
    return {f2::nr_gross_b.offset,
            f2::total_exemptions.offset,
            f2::taxable_income.offset,
            f2::nr_full_tax.offset,
            -1,
            -1,
            f2::total_tax.offset,
            f2::total_payments.offset,
            f2::overpayment.offset,
            f2::balance_due.offset};
}

}  // namespace

void show_summary(Session& s) {
    Screen& scr = s.screen;
    reset_keys(scr);
    set_key_label(scr, 10, label::RETURN);
    use_menu_file(s.screen, "NJSCRN3.S94");

    const bool resident = s.forms.entry(1).instance_count != 0;
    const auto offsets = summary_offsets(resident);
    ScreenStore& st = scr.store;
    const int first = st.page_field_begin(0, SUMMARY_PAGE);
    const int end = st.page_field_end(0, SUMMARY_PAGE);
    for (int i = 0; i < SUMMARY_FIELDS && first + i < end; ++i) {
        ScreenField& f = st.menu.fields[static_cast<size_t>(first + i)];
        f.value = offsets[static_cast<size_t>(i)] < 0
                      ? s.shell.zero_amount.data()
                      : s.forms.main_area.data() + offsets[static_cast<size_t>(i)];
    }
    select_screen(scr, 0);
    draw_key_bar(scr);
    show_page(scr, 0, SUMMARY_PAGE, 1);
    read_key(scr);

    use_menu_file(s.screen, "NJSCRN1.S94");
}

}  // namespace kestra
