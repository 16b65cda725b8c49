/*
 * Translates between a parent line and its attached instance, through the link byte for low
 * indexes and through a search of the recorded parents for high ones.
 */
#include "forms/attachment_links.h"

namespace kestra {

int current_instance(const Forms& forms, int type) {
    if (!is_supporting_type(type)) return 0;
    return forms.entry(type).resident_copy;
}

void set_link(Forms& forms, int type, int field, int index) {
    if (type < 1 || type >= FORM_TYPES || field < 0 || field >= LINK_TABLE_SIZE) return;
    // Index 5 is stored as 5, 130 as 127, and a negative index as 0.
    int byte = index < LINK_FAR ? index : LINK_FAR;
    forms.link_table(type)[static_cast<size_t>(field)] = static_cast<uint8_t>(byte < 0 ? 0 : byte);
}

int attached_instance(const Forms& forms, int parent_index, int field) {
    const InstanceTable& table = forms.instances;
    if (!table.valid(parent_index) || field < 0 || field >= LINK_TABLE_SIZE) return 0;
    const FormInstance& parent = table[parent_index];
    int byte = forms.link_table(parent.type)[static_cast<size_t>(field)] & LINK_INSTANCE;
    if (byte < LINK_FAR) return table.valid(byte) ? byte : 0;
    // Only indexes from LINK_FAR up are searched, since a lower one would have stood in the byte
    // itself.
    for (int i = table.highest; i >= LINK_FAR; --i) {
        const FormInstance& c = table[i];
        if (c.type != 0 && c.parent_type == parent.type && c.parent_copy == parent.copy &&
            (c.parent_field_1 == field || c.parent_field_2 == field))
            return i;
    }
    return 0;
}

void set_parent_label(Forms& forms, int index, const char* tag) {
    InstanceTable& table = forms.instances;
    if (index < 1 || !table.valid(index) || table[index].type == 0 || tag == nullptr) return;
    auto& label = table[index].parent_label;
    size_t n = 0;
    for (; n < label.size() - 1 && tag[n] != '\0'; ++n) label[n] = tag[n];
    // Clears the rest of the label, so a shorter tag leaves no characters of a longer one behind.
    for (; n < label.size(); ++n) label[n] = '\0';
}

}  // namespace kestra
