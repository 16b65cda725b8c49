/*
 * Decides which form's values occupy working memory. Supporting types take turns in one shared
 * work area, and the copies of a multi-copy type take turns in one resident place, so bringing one
 * in means saving the other first. load_form_screen goes through select_form_type, which swaps the
 * work area; select_copy relies on write_copy and read_copy, which call load_form_screen again for
 * the copy's type.
 */
#include "forms/residency.h"

#include <algorithm>
#include <new>

#include "forms/formhdlr.h"
#include "forms/work_file.h"
#include "session.h"

namespace kestra {

namespace {

constexpr size_t PARAGRAPH = 16;
// Paragraphs of screen cache asked for beyond the homes, and the least the
// region may have.
constexpr size_t CACHE_PARAGRAPHS = 3000;

}  // namespace

void select_form_type(Session& s, int type) {
    if (type < 0 || type >= FORM_TYPES) return;
    select_screen(s.screen, type);
    s.forms.current_type = type;
    if (is_supporting_type(type)) swap_work_area(s, type);
}

int load_form_screen(Session& s, int type) {
    if (type < 0 || type >= FORM_TYPES) return 0;
    select_form_type(s, type);
    // Set before the screen is looked for, so a main type counts as present even when this call
    // then returns 0.
    if (is_main_type(type)) s.forms.entry(type).instance_count = 1;
    ScreenStore& st = s.screen.store;
    if (type != 0 && st.info[static_cast<size_t>(type)].screen_offset == 0) return 0;
    // The work screen changes only when another type takes its place, so a
    // screen found bound stays bound until then.
    const bool stayed = type != 0 && st.work_type == type && s.forms.bound_work_type == type;
    if (load_screen(s.screen, type) != 1) return 0;
    if (type == 0 || stayed) return 1;
    // A screen that could not be bound to its data has no value references.
    s.forms.bound_work_type = 0;
    int count = st.info[static_cast<size_t>(type)].highest_field + 1;
    for (int i = 0; i < count; ++i)
        if (st.work.fields[static_cast<size_t>(i)].value == nullptr) return 0;
    s.forms.bound_work_type = type;
    return 1;
}

void swap_work_area(Session& s, int type) {
    Forms& f = s.forms;
    int resident = f.resident_supporting;
    // The resident values must leave first because the incoming ones overwrite the same bytes.
    // With nothing resident (0), no bytes move.
    if (resident != 0 && resident != type) {
        size_t out = DATA_SIZES[static_cast<size_t>(resident)];
        std::copy_n(f.work_area.begin(), out, f.homes.begin() + static_cast<long>(home_offset(resident)));
        size_t in = DATA_SIZES[static_cast<size_t>(type)];
        std::copy_n(f.homes.begin() + static_cast<long>(home_offset(type)), in, f.work_area.begin());
    }
    f.resident_supporting = type;
}

int select_copy(Session& s, int type, int index) {
    Forms& f = s.forms;
    if (type < 1 || type >= FORM_TYPES || !f.instances.valid(index)) return 0;
    CatalogueEntry& e = f.entry(type);
    int resident = e.resident_copy;
    if (is_supporting_type(type) && e.multi_copy() && resident != 0 && resident != index) {
        if (write_copy(s, resident) != 1) return 0;
        // A negative position means the copy has no slot yet, so there is nothing to read and it
        // starts cleared.
        if (f.instances[index].work_file_position >= 0) {
            if (read_copy(s, index) != 1) return 0;
        } else {
            clear_form(s, type);
        }
    }
    e.resident_copy = static_cast<uint8_t>(index);
    return 1;
}

int reserve_form_data_region(Session& s) {
    size_t homes_end = (HOMES_SIZE + PARAGRAPH - 1) / PARAGRAPH * PARAGRAPH;
    ScreenStore& st = s.screen.store;
    for (size_t paragraphs : {HOMES_SIZE / PARAGRAPH + CACHE_PARAGRAPHS + 1, HOMES_SIZE / PARAGRAPH + 1}) {
        try {
            st.cache.clear();
            // For homes of 100 bytes, homes_end is 112: the first try gives (6 + 3001) * 16 - 112
            // = 48000 bytes of cache, the second 7 * 16 - 112 = 0. The extra paragraph keeps the
            // unsigned subtraction from wrapping.
            st.cache.resize(paragraphs * PARAGRAPH - homes_end);
            st.cache_free = 0;
            return 1;
        } catch (const std::bad_alloc&) {}
    }
    return 0;
}

}  // namespace kestra
