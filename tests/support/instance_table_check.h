// The invariants of the instance table as one check that needs no test
// framework, so that the fuzz targets assert them as well as the tests.
#pragma once
#include <algorithm>
#include <string>

#include "forms/attachment_links.h"
#include "forms/formhdlr.h"
#include "session.h"

namespace kestra::test {

// The first way in which the instance table does not hold together, or ""
// when it does: every type's chain visits copies 1..count in order and ends
// at its last copy, the table holds as many instances of a type as its
// count says and no more than the type allows, every parent exists, and
// every main-form line a form is attached to names it or another copy
// of its type on that line.
inline std::string instance_table_fault(const Session& s) {
    const Forms& f = s.forms;
    const InstanceTable& t = f.instances;
    auto at = [](const std::string& what, int n) { return what + " " + std::to_string(n); };
    if (t.highest < 0 || !t.valid(t.highest)) return at("highest index out of range:", t.highest);
    for (int type = 3; type < FORM_TYPES; ++type) {
        const CatalogueEntry& e = f.entry(type);
        const std::string name = at("type", type);
        if (e.instance_count > std::max<int>(e.max_copies, 1)) return name + ": more copies than it allows";
        int held = 0;
        for (int i = 1; i <= t.highest; ++i) held += t[i].type == type ? 1 : 0;
        if (held != e.instance_count)
            return name + ": " + at("count", e.instance_count) + at(", table holds", held);
        int i = e.first_copy;
        for (int copy = 1; copy <= e.instance_count; ++copy) {
            if (!t.valid(i) || i <= 0) return name + at(": chain leaves the table at copy", copy);
            if (t[i].type != type || t[i].copy != copy) return name + at(": chain is wrong at copy", copy);
            if (copy == e.instance_count && i != e.last_copy)
                return name + ": chain does not end at the last copy";
            i = t[i].next_copy;
        }
    }
    const int main_type = t[0].type;
    for (int i = 1; i <= t.highest; ++i) {
        const FormInstance& c = t[i];
        if (c.type == 0) return at("empty entry at index", i);
        if (!is_main_type(c.parent_type)) {
            if (copy_index(s, c.parent_type, c.parent_copy) == 0) return at("parent missing for index", i);
        } else if (is_main_type(main_type)) {
            // Copies of one type on one line share its link byte, which
            // names one of them.
            for (const int field : {c.parent_field_1, c.parent_field_2}) {
                const int link = f.link_table(main_type)[static_cast<size_t>(field)] & LINK_INSTANCE;
                const bool names_a_copy =
                    link == LINK_FAR ||
                    (link != 0 && link <= t.highest && t[link].type == c.type &&
                     is_main_type(t[link].parent_type) &&
                     (t[link].parent_field_1 == field || t[link].parent_field_2 == field));
                if (!names_a_copy) return at("main-form line", field) + at(" does not name index", i);
            }
        }
    }
    return "";
}

}  // namespace kestra::test
