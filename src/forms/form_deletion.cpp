#include "forms/form_deletion.h"

#include "forms/attachment_links.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "session.h"

namespace kestra {

namespace {

constexpr uint8_t NO_NEXT = 255;

// Makes the type current with the copy whose copy number is given; false
// when that copy could not be brought in (work file error, already shown).
bool make_current(Session& s, int type, int copy) {
    load_form_screen(s, type);
    return select_copy(s, type, is_main_type(type) ? 0 : copy_index(s, type, copy)) == 1;
}

// Zeroes a numeric parent line; texts and characters keep what they hold.
void zero_line(Session& s, int type, int field) {
    const ScreenStore& st = s.screen.store;
    if (st.work_type != type || field > st.info[static_cast<size_t>(type)].highest_field) return;
    const ScreenField& f = st.work.fields[static_cast<size_t>(field)];
    if (f.value == nullptr) return;
    switch (value_class(field_kind_letter(f.kind))) {
        case ValueClass::Count: write_int16(f.value, 0); break;
        case ValueClass::Whole:
        case ValueClass::Hundredths: write_int32(f.value, 0); break;
        default: break;
    }
}

// The per-copy calculation values of the contributions worksheet follow a
// copy whose number changes.
void move_copy_links(CalcLinksKept& kept, int from, int to) {
    if (from < 1 || from > 2 || to < 1 || to > 2) return;
    auto f = static_cast<size_t>(from - 1), t = static_cast<size_t>(to - 1);
    kept.excess_disability[t] = kept.excess_disability[f];
    kept.excess_unemployment[t] = kept.excess_unemployment[f];
    kept.contributions_person[t] = kept.contributions_person[f];
}

}  // namespace

void delete_instance(Session& s, int x, bool clear_parent_lines) {
    InstanceTable& table = s.forms.instances;
    if (x < 1 || !table.valid(x) || table[x].type == 0) return;
    // X's own copy number may move while its children go (a child of the
    // same type renumbers the copies above it), so it is read afresh.
    for (int i = 1; i <= table.highest; ++i) {
        const FormInstance& c = table[i];
        if (i != x && c.type != 0 && c.parent_type == table[x].type && c.parent_copy == table[x].copy)
            delete_instance(s, i, true);
    }
    const FormInstance removed = table[x];
    int parent_index =
        is_main_type(removed.parent_type) ? 0 : copy_index(s, removed.parent_type, removed.parent_copy);
    bool has_parent = is_main_type(removed.parent_type) || parent_index != 0;

    // A copy that cannot be made resident (work file error, already shown)
    // is not cleared, so that no other copy's data are blanked in its place.
    load_form_screen(s, removed.type);
    if (select_copy(s, removed.type, x) == 1) clear_form(s, removed.type);

    if (has_parent) {
        load_form_screen(s, removed.parent_type);
        has_parent = select_copy(s, removed.parent_type, parent_index) == 1;
    }
    if (has_parent && clear_parent_lines) {
        zero_line(s, removed.parent_type, removed.parent_field_1);
        zero_line(s, removed.parent_type, removed.parent_field_2);
    }
    renumber_copies(s, x);
    if (has_parent) {
        set_link(s.forms, removed.parent_type, removed.parent_field_1, 0);
        set_link(s.forms, removed.parent_type, removed.parent_field_2, 0);
    }
    CatalogueEntry& e = s.forms.entry(removed.type);
    if (e.instance_count > 0) --e.instance_count;
    if (e.first_copy != 0) {
        load_form_screen(s, removed.type);
        select_copy(s, removed.type, e.first_copy);
    } else {
        e.resident_copy = 0;
    }
    table[x].type = 0;
}

void renumber_copies(Session& s, int x) {
    InstanceTable& table = s.forms.instances;
    if (x < 1 || !table.valid(x)) return;
    const FormInstance removed = table[x];
    CatalogueEntry& e = s.forms.entry(removed.type);
    bool was_last = removed.next_copy == x;
    for (int i = e.first_copy, steps = 0; i != 0 && steps < MAX_INSTANCES; ++steps) {
        FormInstance& c = table[i];
        int next = c.next_copy;
        if (i != x && next == x) {
            c.next_copy = static_cast<uint8_t>(was_last ? i : removed.next_copy);
            if (was_last) e.last_copy = static_cast<uint8_t>(i);
        }
        if (next == i || !table.valid(next)) break;
        i = next;
    }
    if (e.first_copy == x) e.first_copy = was_last ? 0 : removed.next_copy;
    if (e.first_copy == 0) e.last_copy = 0;

    // In ascending copy order, so that a child renumbered once is not taken
    // for a child of the next copy.
    for (int old_copy = removed.copy + 1; old_copy <= MAX_INSTANCES; ++old_copy) {
        int index = 0;
        for (int i = 1; i <= table.highest; ++i)
            if (i != x && table[i].type == removed.type && table[i].copy == old_copy) index = i;
        if (index == 0) break;
        int new_copy = old_copy - 1;
        if (removed.type == CONTRIBUTIONS_TYPE) move_copy_links(s.calc_links.kept, old_copy, new_copy);
        for (int i = index + 1; i <= table.highest; ++i) {
            FormInstance& child = table[i];
            if (child.type != 0 && child.parent_type == removed.type && child.parent_copy == old_copy)
                child.parent_copy = static_cast<uint8_t>(new_copy);
        }
        table[index].copy = static_cast<uint8_t>(new_copy);
    }
}

void compact_instances(Session& s) {
    Forms& f = s.forms;
    InstanceTable& table = f.instances;
    int r = 1;
    while (r <= table.highest) {
        if (table[r].type != 0) {
            ++r;
            continue;
        }
        for (int i = r; i < table.highest; ++i) table[i] = table[i + 1];
        --table.highest;
        for (int i = 0; i <= table.highest; ++i) {
            uint8_t& next = table[i].next_copy;
            if (next != NO_NEXT && next >= r) --next;
        }
        for (CatalogueEntry& e : f.catalogue)
            for (uint8_t* index : {&e.first_copy, &e.last_copy, &e.resident_copy})
                if (*index >= r) --*index;
    }
    relink_parents(s);
}

void relink_parents(Session& s) {
    InstanceTable& table = s.forms.instances;
    for (int i = 1; i <= table.highest; ++i) {
        const FormInstance c = table[i];
        if (c.type == 0 || c.parent_type == 0) continue;
        // The lines of another copy that stayed in memory are not touched.
        if (!make_current(s, c.parent_type, c.parent_copy)) continue;
        set_link(s.forms, c.parent_type, c.parent_field_1, i);
        set_link(s.forms, c.parent_type, c.parent_field_2, i);
    }
}

bool is_below(const Session& s, int first_type, int second_type) {
    int type = second_type;
    for (int steps = 0; steps < FORM_TYPES && is_supporting_type(type); ++steps) {
        int first = s.forms.entry(type).first_copy;
        if (first == 0) return false;
        type = s.forms.instances[first].parent_type;
        if (type == first_type) return true;
    }
    return false;
}

}  // namespace kestra
