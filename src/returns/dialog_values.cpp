#include "returns/dialog_values.h"

#include <algorithm>

#include "entry/dialog.h"
#include "session.h"

namespace kestra {

DialogValues::DialogValues(Session& s, int page, const std::vector<std::string>& texts) : s_(s) {
    const ScreenStore& st = s.screen.store;
    first_ = std::clamp(st.page_field_begin(0, page), 0, MAX_SCREEN_ITEMS);
    const int end = std::clamp(st.page_field_end(0, page), first_, MAX_SCREEN_ITEMS);
    count_ = std::min(end - first_, static_cast<int>(texts.size()));
    values_.resize(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i) {
        ScreenField& f = s.screen.store.menu.fields[static_cast<size_t>(first_ + i)];
        f.value = values_[static_cast<size_t>(i)].data();
        set_dialog_field_text(f, texts[static_cast<size_t>(i)]);
    }
}

DialogValues::~DialogValues() {
    for (int i = 0; i < count_; ++i)
        s_.screen.store.menu.fields[static_cast<size_t>(first_ + i)].value = nullptr;
}

std::string DialogValues::text(int i) const {
    if (i < 0 || i >= count_) return {};
    const std::string t = dialog_field_text(s_.screen.store.menu.fields[static_cast<size_t>(first_ + i)]);
    const size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string{} : t.substr(a, t.find_last_not_of(' ') - a + 1);
}

void DialogValues::set(int i, std::string_view text) {
    if (i < 0 || i >= count_) return;
    set_dialog_field_text(s_.screen.store.menu.fields[static_cast<size_t>(first_ + i)], text);
}

}  // namespace kestra
