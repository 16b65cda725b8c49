// Binding configuration settings to the fields of a dialog page.
#include "shell/options_fields.h"

#include <algorithm>

#include "entry/dialog.h"
#include "session.h"

namespace kestra {

// Setting i belongs to field first_ + i of the page. The fields keep raw pointers into values_, so
// values_ must not be resized while they are bound.
OptionFields::OptionFields(Session& s, int page, std::vector<SettingRef> settings)
    : s_(s),
      first_(s.screen.store.page_field_begin(0, page)),
      settings_(std::move(settings)),
      values_(settings_.size()) {
    // With 10 settings and a page of 7 fields, only the first 7 are bound; load, store and the
    // destructor all go by the shortened settings_.
    const int end = s.screen.store.page_field_end(0, page);
    // A page with fewer fields than settings binds only the fields it has.
    settings_.resize(static_cast<size_t>(std::clamp(end - first_, 0, static_cast<int>(settings_.size()))));
    for (size_t i = 0; i < settings_.size(); ++i) {
        s.screen.store.menu.fields[static_cast<size_t>(first_) + i].value = values_[i].data();
    }
    load();
}

OptionFields::~OptionFields() {
    for (size_t i = 0; i < settings_.size(); ++i) {
        s_.screen.store.menu.fields[static_cast<size_t>(first_) + i].value = nullptr;
    }
}

void OptionFields::load() {
    for (size_t i = 0; i < settings_.size(); ++i) {
        const SettingRef& r = settings_[i];
        ScreenField& f = s_.screen.store.menu.fields[static_cast<size_t>(first_) + i];
        if (r.position < 0) {
            set_dialog_field_text(f, *r.text);
        } else {
            const size_t pos = static_cast<size_t>(r.position);
            // A position beyond the end of the text shows as a blank.
            set_dialog_field_text(f, pos < r.text->size() ? r.text->substr(pos, 1) : std::string(" "));
        }
    }
}

void OptionFields::store() {
    for (size_t i = 0; i < settings_.size(); ++i) {
        const SettingRef& r = settings_[i];
        std::string text = dialog_field_text(s_.screen.store.menu.fields[static_cast<size_t>(first_) + i]);
        if (r.position < 0) {
            if (r.trim) {
                // For an all-blank text the search gives npos, and npos + 1 wraps to 0, so the
                // whole text is erased.
                text.erase(text.find_last_not_of(' ') + 1);
            }
            *r.text = text;
        } else if (!text.empty()) {
            // An empty field leaves its character as it was; a setting that is too short is first
            // padded with blanks up to the position.
            const size_t pos = static_cast<size_t>(r.position);
            if (r.text->size() <= pos) {
                r.text->resize(pos + 1, ' ');
            }
            (*r.text)[pos] = text[0];
        }
    }
}

}  // namespace kestra
