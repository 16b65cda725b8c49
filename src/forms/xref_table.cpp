/*
 * Finds where a supporting form attaches to the return by scanning XREF_TABLE and following
 * parents upward until one is the main type held in instance 0.
 */
#include "forms/xref_table.h"

#include "forms/forms_state.h"

namespace kestra {

namespace {

// The depth guard bounds the recursion should a parent ever name its child.
bool applies(const Forms& forms, const XrefEntry& e, int depth) {
    if (depth > FORM_TYPES) return false;
    if (is_main_type(e.parent)) return forms.instances[0].type == e.parent;
    for (const XrefEntry& p : XREF_TABLE)
        if (p.child == e.parent && applies(forms, p, depth + 1)) return true;
    return false;
}

}  // namespace

bool xref_applies(const Forms& forms, size_t entry) {
    return entry < XREF_TABLE.size() && applies(forms, XREF_TABLE[entry], 0);
}

XrefPlace xref_lookup(const Forms& forms, int type) {
    XrefPlace place;
    for (size_t i = 0; i < XREF_TABLE.size(); ++i) {
        const XrefEntry& e = XREF_TABLE[i];
        if (e.child != type || !xref_applies(forms, i)) continue;
        if (place.parent_type == 0) place.first_field = e.parent_field;
        place.parent_type = e.parent;
        place.last_field = e.parent_field;
    }
    return place;
}

bool xref_names(int type) {
    for (const XrefEntry& e : XREF_TABLE)
        if (e.child == type) return true;
    return false;
}

}  // namespace kestra
