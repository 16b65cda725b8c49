#include "forms/formhdlr.h"

#include <cstring>

#include "forms/attachment_links.h"
#include "forms/field_values.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "forms/xref_table.h"
#include "screen/message_line.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int MSG_TEMP_SPACE = 3;
constexpr int MSG_TABLE_FULL = 16;
constexpr int MSG_CHAIN_DEPTH = 20;
constexpr int MSG_START_FROM_MENU = 23;
constexpr int MSG_USE_F6 = 25;
constexpr int MSG_CANNOT_ATTACH = 27;

// The tag of a field of the screen in the work screen, when it is the type's.
const char* field_tag(const Session& s, int type, int field) {
    const ScreenStore& st = s.screen.store;
    if (st.work_type != type || field < 0 || field > st.info[static_cast<size_t>(type)].highest_field)
        return nullptr;
    return st.work.fields[static_cast<size_t>(field)].tag;
}

// Appends the next instance of the type, attached to lines first and last
// of its parent, at the end of the type's copy chain.
int append_instance(Forms& f, int type, const FormInstance& parent, int first, int last, const char* tag) {
    int n = ++f.instances.highest;
    CatalogueEntry& e = f.entry(type);
    FormInstance& inst = f.instances[n];
    inst = FormInstance{};
    inst.type = static_cast<uint8_t>(type);
    inst.copy = ++e.instance_count;
    inst.parent_type = parent.type;
    inst.parent_copy = parent.copy;
    inst.parent_field_1 = static_cast<uint8_t>(first);
    inst.parent_field_2 = static_cast<uint8_t>(last);
    inst.next_copy = static_cast<uint8_t>(n);
    inst.depth = static_cast<uint8_t>(parent.depth + 1);
    inst.description.fill(' ');
    inst.description[DESCRIPTION_LENGTH] = '\0';
    inst.work_file_position = -1;
    set_parent_label(f, n, tag != nullptr ? tag : "");
    if (e.last_copy != 0) f.instances[e.last_copy].next_copy = static_cast<uint8_t>(n);
    if (inst.copy == 1) e.first_copy = static_cast<uint8_t>(n);
    if (inst.copy == e.instance_count) e.last_copy = static_cast<uint8_t>(n);
    set_link(f, parent.type, first, n);
    set_link(f, parent.type, last, n);
    return n;
}

void blank_fields(Session& s, int type) {
    ScreenStore& st = s.screen.store;
    if (st.work_type != type) return;
    auto& links = s.forms.link_table(type);
    int count = st.info[static_cast<size_t>(type)].highest_field + 1;
    for (int i = 0; i < count; ++i) {
        links[static_cast<size_t>(i)] = 0;
        ScreenField& f = st.work.fields[static_cast<size_t>(i)];
        if (f.value == nullptr) continue;
        switch (value_class(field_kind_letter(f.kind))) {
            case ValueClass::Text: write_text(f.value, f.length, ""); break;
            case ValueClass::Char: f.value[0] = ' '; break;
            case ValueClass::Count: write_int16(f.value, 0); break;
            default: write_int32(f.value, 0); break;
        }
    }
}

}  // namespace

InternalError::InternalError(const std::string& text, const char* source, int line)
    : std::logic_error(text + ", file " + source + ", line " + std::to_string(line)) {}

int new_return(Session& s, int main_type) {
    if (!is_main_type(main_type)) return 0;
    Forms& f = s.forms;
    for (int type = 1; type < FORM_TYPES; ++type) {
        CatalogueEntry& e = f.entry(type);
        e.instance_count = e.first_copy = e.last_copy = e.resident_copy = 0;
    }
    f.instances.highest = 0;
    f.resident_supporting = 0;
    f.saved = true;
    f.instruction_letter = 'N';
    f.client_statement = 'N';
    s.calc_links.kept = CalcLinksKept{};
    if (load_form_screen(s, main_type) != 1) return 0;
    clear_form(s, main_type);
    FormInstance& main = f.instances[0];
    main = FormInstance{};
    main.type = static_cast<uint8_t>(main_type);
    main.copy = 1;
    main.parent_label = {' ', ' ', ' ', '\0'};
    main.description.fill(' ');
    main.description[DESCRIPTION_LENGTH] = '\0';
    main.work_file_position = -1;
    return 1;
}

int check_attachable(const Session& s, int type) {
    if (is_main_type(type)) return s.forms.entry(type).instance_count == 0 ? MSG_START_FROM_MENU : 0;
    if (!xref_names(type)) return MSG_USE_F6;
    if (xref_lookup(s.forms, type).parent_type == 0) return MSG_CANNOT_ATTACH;
    return 0;
}

int add_form(Session& s, int type) {
    Forms& f = s.forms;
    XrefPlace place = xref_lookup(f, type);
    if (place.parent_type == 0)
        throw InternalError("FORM (" + std::to_string(type) + ") NOT IN XREF TABLE", "formhdlr", __LINE__);
    if (f.instances.full()) {
        show_message(s.screen, MSG_TABLE_FULL);
        return -2;
    }
    int remembered = f.current_type;
    f.saved = false;
    int parent_type = place.parent_type;
    if (f.entry(parent_type).instance_count == 0 && add_form(s, parent_type) < 0) return -2;
    if (f.instances.full()) {
        show_message(s.screen, MSG_TABLE_FULL);
        return -2;
    }
    load_form_screen(s, parent_type);
    int parent = copy_index(s, parent_type, 1);
    if (is_supporting_type(parent_type)) select_copy(s, parent_type, parent);
    FormInstance parent_record = f.instances[current_instance(f, parent_type)];
    parent_record.copy = 1;
    int n = append_instance(f, type, parent_record, place.first_field, place.last_field,
                            field_tag(s, parent_type, place.first_field));
    // When the copy in memory cannot go to the work file it stays resident
    // and keeps its data; the new copy starts blank when it is first chosen.
    load_form_screen(s, type);
    if (select_copy(s, type, n) == 1) clear_form(s, type);
    load_form_screen(s, remembered);
    if (is_supporting_type(remembered)) select_copy(s, remembered, f.entry(remembered).resident_copy);
    return n;
}

int attach_supporting_form(Session& s, int type, int parent, int field) {
    Forms& f = s.forms;
    if (!is_supporting_type(type) || !f.instances.valid(parent) || field < 0 || field >= LINK_TABLE_SIZE)
        return -2;
    int message = 0;
    if (f.entry(type).multi_copy() && temp_drive_free(s) < TEMP_FREE_MIN) message = MSG_TEMP_SPACE;
    if (f.instances.full()) message = MSG_TABLE_FULL;
    if (f.instances[parent].depth >= MAX_CHAIN_DEPTH) message = MSG_CHAIN_DEPTH;
    if (message != 0) {
        show_message(s.screen, message);
        return -2;
    }
    const FormInstance parent_record = f.instances[parent];
    int first = field, last = field;
    // The attachment table's lines are used where it places the type under
    // this parent's type; elsewhere the line F6 was pressed on is the link.
    XrefPlace place = xref_lookup(f, type);
    if (place.parent_type == parent_record.type) {
        first = place.first_field;
        last = place.last_field;
    }
    f.saved = false;
    select_form_type(s, parent_record.type);
    return append_instance(f, type, parent_record, first, last, field_tag(s, parent_record.type, first));
}

int copy_index(const Session& s, int type, int n) {
    if (!is_supporting_type(type) || n < 1) return 0;
    const InstanceTable& table = s.forms.instances;
    int i = s.forms.entry(type).first_copy;
    for (int k = 1; k < n && i != 0; ++k) {
        int next = table[i].next_copy;
        i = next == i ? 0 : next;
    }
    return table.valid(i) ? i : 0;
}

void clear_form(Session& s, int type) {
    if (type < 1 || type >= FORM_TYPES) return;
    if (type == 2) {
        // Blanking the area through the resident layout does not make the
        // resident return present in a nonresident return.
        const uint8_t resident_present = s.forms.entry(1).instance_count;
        load_form_screen(s, 1);
        blank_fields(s, 1);
        s.forms.entry(1).instance_count = resident_present;
        load_form_screen(s, 2);
    }
    blank_fields(s, type);
    if (is_main_type(type)) {
        write_value(s.forms.main_area.data(), f1::filing_status, '1');
        write_value(s.forms.main_area.data(), f1::tp_exemption_box, 'X');
    }
}

std::string statement_heading(const Session& s, int instance) {
    const FormInstance& f = s.forms.instances[instance];
    return s.forms.entry(f.parent_type).title + " Line " +
           std::string(f.parent_label.data(), strnlen(f.parent_label.data(), f.parent_label.size()));
}

}  // namespace kestra
