/*
 * Points each field of a form screen at its place in the form type's data block. Types with a
 * fixed layout take their offsets from its table, which may leave some fields to be packed from a
 * free area; the others are packed from offset 0. The work screen and its highest field number
 * must already belong to the type. The installed hooks keep a reference to the session, so it must
 * outlive them.
 */
#include "forms/field_binding.h"

#include <cstring>

#include "forms/attachment_links.h"
#include "forms/layouts.h"
#include "session.h"

namespace kestra {

namespace {

ValueClass field_class(const ScreenField& f) { return value_class(field_kind_letter(f.kind)); }

// Places a value by the packing rule: texts and characters where they fall,
// counts and 32-bit values at the next even offset.
bool pack_next(ScreenField& f, uint8_t* block, size_t& offset, size_t limit) {
    ValueClass c = field_class(f);
    // From offset 5, a count starts at 6 while a character stays at 5.
    if (c != ValueClass::Text && c != ValueClass::Char) offset += offset & 1;
    size_t size = static_cast<size_t>(value_size(c, f.length));
    // A value may end exactly at the limit.
    if (offset + size > limit) return false;
    f.value = block + offset;
    offset += size;
    return true;
}

bool bind_fixed(const FixedLayout& layout, ScreenField* fields, int count, uint8_t* block, size_t data_size) {
    size_t free_offset = layout.free_start;
    for (int i = 0; i < count; ++i) {
        ScreenField& f = fields[i];
        const LayoutField* row =
            static_cast<size_t>(i) < layout.fields.size() ? &layout.fields[static_cast<size_t>(i)] : nullptr;
        // Fields past the end of the table are treated like rows marked free; a free start of 0
        // means there is no room for either.
        if (row != nullptr && row->kind != FREE_KIND) {
            ValueClass c = value_class(row->kind);
            // Text lengths must match too, since a longer text would run into the value after it.
            if (field_class(f) != c || (c == ValueClass::Text && f.length != row->length)) return false;
            f.value = block + row->offset;
        } else if (layout.free_start == 0 || !pack_next(f, block, free_offset, data_size)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool bind_fields(Session& s, int type) {
    if (type < 1 || type >= FORM_TYPES) return false;
    ScreenStore& st = s.screen.store;
    ScreenField* fields = st.work.fields.data();
    int count = st.info[static_cast<size_t>(type)].highest_field + 1;
    uint8_t* block = s.forms.data_block(type);
    size_t data_size = DATA_SIZES[static_cast<size_t>(type)];
    bool ok;
    if (const FixedLayout* layout = fixed_layout(type)) {
        ok = bind_fixed(*layout, fields, count, block, data_size);
    } else {
        size_t offset = 0;
        ok = true;
        for (int i = 0; i < count && ok; ++i) ok = pack_next(fields[i], block, offset, data_size);
    }
    // Fields placed before the misfit already point into the block, so all are cleared, not just
    // the one that failed.
    if (!ok)
        for (int i = 0; i < count; ++i) fields[i].value = nullptr;
    return ok;
}

void install_form_hooks(Session& s) {
    ScreenHooks& hooks = s.screen.store.hooks;
    hooks.bind_fields = [&s](int type) { bind_fields(s, type); };
    hooks.link_byte = [&s](int field) -> uint8_t {
        if (field < 0 || field >= LINK_TABLE_SIZE) return 0;
        return s.forms.link_table(s.forms.current_type)[static_cast<size_t>(field)];
    };
    hooks.attached_label = [&s](int instance, const char* tag) {
        // The drawing passes the link byte; a far link is resolved through
        // the field that carries this tag on the current form.
        int index = instance;
        if (instance == LINK_FAR) {
            index = 0;
            const ScreenStore& st = s.screen.store;
            int type = s.forms.current_type;
            int count = type > 0 ? st.info[static_cast<size_t>(type)].highest_field + 1 : 0;
            // Tags are compared by address, not by characters, and the last match decides.
            for (int i = 0; i < count; ++i)
                if (st.work.fields[static_cast<size_t>(i)].tag == tag)
                    index = attached_instance(s.forms, current_instance(s.forms, type), i);
        }
        set_parent_label(s.forms, index, tag);
    };
}

}  // namespace kestra
