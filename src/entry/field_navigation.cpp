/*
 * Picks the field the cursor goes to next on a form page by walking the field indexes of the
 * screen store and passing over protected fields. The searches share one test for an enterable
 * field and keep no state, so the caller holds the page and the field. A step that lands outside
 * the page gives the page's first or last enterable field instead, so moving by field does not
 * turn the page.
 */
#include "entry/field_navigation.h"

#include "screen/screen.h"

namespace kestra {

namespace {

const ScreenField* field_at(Screen& s, int type, int i) {
    const ScreenInfo& info = s.store.info[static_cast<size_t>(type)];
    if (i < 0 || i > info.highest_field || i >= MAX_SCREEN_ITEMS) return nullptr;
    return &s.store.arrays(type).fields[static_cast<size_t>(i)];
}

bool enterable(Screen& s, int type, int i) {
    const ScreenField* f = field_at(s, type, i);
    return f != nullptr && !f->is_protected();
}

bool on_page(Screen& s, int type, int page, int i) {
    return i >= s.store.page_field_begin(type, page) && i < s.store.page_field_end(type, page);
}

}  // namespace

int first_field(Screen& s, int type, int page) {
    for (int i = s.store.page_field_begin(type, page); i < s.store.page_field_end(type, page); ++i)
        if (enterable(s, type, i)) return i;
    return -1;
}

int last_field(Screen& s, int type, int page) {
    for (int i = s.store.page_field_end(type, page) - 1; i >= s.store.page_field_begin(type, page); --i)
        if (enterable(s, type, i)) return i;
    return -1;
}

int next_field(Screen& s, int type, int page, int field) {
    const int highest = s.store.info[static_cast<size_t>(type)].highest_field;
    // Highest plus one steps visit each index once, so the search ends even when the whole form is
    // protected. With highest 9, field 9 wraps to 0, and a field of -1 also starts at 0.
    for (int steps = 0; steps <= highest; ++steps) {
        field = field >= highest ? 0 : field + 1;
        if (enterable(s, type, field))
            return on_page(s, type, page, field) ? field : first_field(s, type, page);
    }
    return first_field(s, type, page);
}

int previous_field(Screen& s, int type, int page, int field) {
    for (--field; field >= 0; --field)
        if (enterable(s, type, field))
            return on_page(s, type, page, field) ? field : last_field(s, type, page);
    return last_field(s, type, page);
}

int field_below(Screen& s, int type, int page, int field) {
    const ScreenField* here = field_at(s, type, field);
    if (here == nullptr) return first_field(s, type, page);
    // Rows are compared for difference alone, so the order of the indexes decides what counts as
    // below.
    for (int i = field + 1; i < s.store.page_field_end(type, page); ++i)
        if (enterable(s, type, i) && field_at(s, type, i)->row != here->row) return i;
    return first_field(s, type, page);
}

int page_of_field(Screen& s, int type, int field) {
    const int pages = s.store.info[static_cast<size_t>(type)].page_count;
    // The first page whose end lies past the field wins. With ends 10 and 25, field 12 gives page
    // 2, and field 40 falls through to the page count.
    for (int p = 1; p <= pages; ++p)
        if (field < s.store.page_field_end(type, p)) return p;
    return pages;
}

}  // namespace kestra
