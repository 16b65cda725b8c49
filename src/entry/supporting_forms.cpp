#include "entry/supporting_forms.h"

#include <algorithm>
#include <string>
#include <vector>

#include "calc/new_worksheet.h"
#include "calc/recalc.h"
#include "entry/form_entry.h"
#include "forms/attachment_links.h"
#include "forms/field_values.h"
#include "forms/form_deletion.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "forms/xref_table.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/pick_list.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int INSTANCE_LIST_PAGE = 10;
constexpr int COPY_LIST_PAGE = 12;
constexpr int FORMS_LIST_PAGE = 13;
constexpr const char* WORKSHEETS_HEADER = "------ Worksheets ----------------------------";
constexpr const char* NEW_COPY = "New Copy";

std::string fixed(std::string_view text, size_t width) {
    std::string t(text.substr(0, width));
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
    return t;
}

std::string description_of(const FormInstance& f) {
    return fixed(std::string_view(f.description.data(), DESCRIPTION_LENGTH), DESCRIPTION_LENGTH);
}

// Makes an instance's type current with that instance's data.
void make_current(Session& s, int index) {
    const FormInstance& f = s.forms.instances[index];
    load_form_screen(s, f.type);
    select_copy(s, f.type, index);
}

// A wide list over rows 6 to 21 in the frame 3,4 to 22,80.
PickList wide_list(int page, const ListCursor& cursor) {
    PickList l;
    l.page = page;
    l.frame_top = 3, l.frame_left = 4, l.frame_bottom = 22, l.frame_right = 80;
    l.first_row = 6, l.visible_rows = 16;
    l.mark_col = 6;
    l.text_cols = {8, 45, 54, 59};
    l.top = cursor.top, l.cursor = cursor.cursor;
    return l;
}

PickList instance_list(Session& s, const std::vector<int>& order) {
    PickList l = wide_list(INSTANCE_LIST_PAGE, s.entry.instance_list);
    for (int i : order) l.rows.push_back(instance_row(s, i));
    if (l.cursor >= static_cast<int>(l.rows.size())) l.cursor = 0, l.top = 0;
    return l;
}

// The list closes over the form: the caller redraws.
void keep_cursor(ListCursor& c, const PickList& l) {
    c.top = l.top;
    c.cursor = l.cursor;
}

// The type's copies through its parent line on the first copy of the
// parent, entering each chosen copy, while the type takes more copies.
void open_through_parent(Session& s, int type) {
    XrefPlace place = xref_lookup(s.forms, type);
    if (place.parent_type == 0) return;
    if (s.forms.entry(place.parent_type).instance_count == 0 && !is_main_type(place.parent_type)) {
        if (add_form(s, place.parent_type) < 0) return;
    }
    for (;;) {
        int parent = is_main_type(place.parent_type) ? 0 : copy_index(s, place.parent_type, 1);
        make_current(s, parent);
        int chosen = open_supporting_form(s, parent, place.last_field);
        if (chosen < 1) return;
        form_entry(s, chosen);
        if (s.entry.return_to_main != REQUEST_NONE || !s.forms.entry(type).multi_copy()) return;
    }
}

// The copy list over the copies and new_rows "New Copy" rows; the chosen
// row, or -1.
int pick_from(Session& s, int type, const std::vector<int>& copies, int new_rows) {
    auto& title = s.entry.list_title;
    write_text(title.data(), static_cast<int>(title.size()) - 1, s.forms.entry(type).title);
    ScreenStore& st = s.screen.store;
    const int f = st.page_field_begin(0, COPY_LIST_PAGE);
    if (f < st.page_field_end(0, COPY_LIST_PAGE)) st.menu.fields[static_cast<size_t>(f)].value = title.data();

    PickList l;
    l.page = COPY_LIST_PAGE;
    l.frame_top = 6, l.frame_left = 18, l.frame_bottom = 18, l.frame_right = 62;
    l.first_row = 9, l.visible_rows = 9;
    l.text_cols = {21, 0, 0, 0};
    for (size_t n = 0; n < copies.size(); ++n) {
        PickRow row;
        row.texts[0] = std::to_string(n + 1) + ". " + description_of(s.forms.instances[copies[n]]);
        l.rows.push_back(row);
    }
    for (int n = 0; n < new_rows; ++n) {
        PickRow row;
        row.texts[0] = NEW_COPY;
        l.rows.push_back(row);
    }
    if (l.rows.empty()) return -1;
    l.cursor = s.entry.copy_list.cursor < static_cast<int>(l.rows.size()) ? s.entry.copy_list.cursor : 0;
    l.top = 0;
    int r = run_pick_list_alone(s.screen, l);
    if (r < 0 || r >= static_cast<int>(l.rows.size())) return -1;
    s.entry.copy_list.cursor = r + 1 < static_cast<int>(l.rows.size()) ? r + 1 : 0;
    return r;
}

}  // namespace

std::vector<int> instances_in_list_order(const Session& s) {
    std::vector<int> order;
    const Forms& forms = s.forms;
    for (uint8_t type : FORMS_LIST_ORDER) {
        if (type == ORDER_END) break;
        std::vector<int> copies;
        for (int i = 0; i <= forms.instances.highest; ++i)
            if (forms.instances[i].type == type) copies.push_back(i);
        std::sort(copies.begin(), copies.end(),
                  [&](int a, int b) { return forms.instances[a].copy < forms.instances[b].copy; });
        order.insert(order.end(), copies.begin(), copies.end());
    }
    return order;
}

PickRow form_type_row(const Session& s, int type) {
    const CatalogueEntry& e = s.forms.entry(type);
    PickRow row;
    row.texts[0] = fixed(e.title, 40);
    row.texts[1] = fixed(e.list_note, 29);
    row.highlight = e.instance_count != 0;
    return row;
}

PickRow instance_row(const Session& s, int index) {
    const FormInstance& f = s.forms.instances[index];
    PickRow row;
    row.texts[0] = fixed(s.forms.entry(f.type).title, 36);
    if (f.parent_type != 0) {
        row.texts[1] = fixed(s.forms.entry(f.parent_type).short_name, 8);
        row.texts[2] = fixed(std::string_view(f.parent_label.data(), 3), 3);
        row.texts[3] = description_of(f);
    }
    return row;
}

void refresh_description(Session& s, int index) {
    Forms& forms = s.forms;
    if (!forms.instances.valid(index)) return;
    FormInstance& f = forms.instances[index];
    std::string text;
    if (f.type == CONTRIBUTIONS_TYPE) {
        const bool first_name = forms.work_area[0] == '1';
        text = read_value(forms.main_area.data(), f1::text(first_name ? 0 : 8));
    } else if (f.type == STATEMENT_TYPE) {
        text = read_value(forms.work_area.data(), f13::statement_text);
    } else if (f.type == OTHER_JURISDICTION_TYPE) {
        text = read_value(forms.work_area.data(), f7::jurisdiction);
    } else {
        return;
    }
    text.resize(DESCRIPTION_LENGTH, ' ');
    for (int i = 0; i < DESCRIPTION_LENGTH; ++i)
        f.description[static_cast<size_t>(i)] = text[static_cast<size_t>(i)];
    f.description[DESCRIPTION_LENGTH] = '\0';
}

int open_supporting_form(Session& s, int instance, int field) {
    Forms& forms = s.forms;
    const int own_type = forms.instances[instance].type;
    ScreenArrays& arrays = s.screen.store.arrays(own_type);
    if (field < 0 || field >= MAX_SCREEN_ITEMS) return -2;
    const ScreenField& line = arrays.fields[static_cast<size_t>(field)];
    const int type = line.support_type;
    if (type == 0 || type >= FORM_TYPES) {
        show_message(s.screen, 15);
        return -2;
    }
    if (type == STATEMENT_TYPE && forms.entry(type).instance_count >= forms.entry(type).max_copies) {
        show_message(s.screen, 22);
        return -1;
    }
    const std::string tag = line.tag != nullptr ? line.tag : "";
    int chosen;
    if (!forms.entry(type).multi_copy() || type == STATEMENT_TYPE) {
        chosen = attached_instance(forms, instance, field);
        if (chosen == 0) {
            chosen = attach_supporting_form(s, type, instance, field);
            seed_new_worksheet(s, chosen);
        }
    } else {
        chosen = pick_copy(s, type, instance, field);
    }
    make_current(s, instance);
    if (chosen > 0) set_parent_label(forms, chosen, tag.c_str());
    return chosen;
}

int pick_copy(Session& s, int type, int instance, int field) {
    const Forms& forms = s.forms;
    const FormInstance& parent = forms.instances[instance];
    std::vector<int> copies;
    for (int i = 1; i <= forms.instances.highest; ++i) {
        const FormInstance& f = forms.instances[i];
        if (f.type == type && f.parent_type == parent.type && f.parent_copy == parent.copy &&
            (f.parent_field_1 == field || f.parent_field_2 == field))
            copies.push_back(i);
    }
    std::sort(copies.begin(), copies.end(),
              [&](int a, int b) { return forms.instances[a].copy < forms.instances[b].copy; });
    const int room = forms.entry(type).max_copies - forms.entry(type).instance_count;
    int r = pick_from(s, type, copies, room > 0 ? room : 0);
    if (r < 0) return -1;
    if (r >= static_cast<int>(copies.size())) {
        const int made = attach_supporting_form(s, type, instance, field);
        seed_new_worksheet(s, made);
        return made;
    }
    return copies[static_cast<size_t>(r)];
}

int pick_any_copy(Session& s, int type) {
    std::vector<int> copies;
    for (int n = 1;; ++n) {
        int i = copy_index(s, type, n);
        if (i <= 0 || static_cast<int>(copies.size()) >= s.forms.entry(type).instance_count) break;
        copies.push_back(i);
    }
    int r = pick_from(s, type, copies, 0);
    return r < 0 ? -1 : copies[static_cast<size_t>(r)];
}

int forms_list(Session& s, int current_type) {
    Forms& forms = s.forms;
    for (;;) {
        PickList l = wide_list(FORMS_LIST_PAGE, s.entry.forms_list);
        l.mark_col = 0;
        l.text_cols = {8, 50, 0, 0};
        std::vector<int> row_type;
        auto add_header = [&](const char* text) {
            PickRow row;
            row.separator = true;
            row.texts[0] = text;
            l.rows.push_back(row);
            row_type.push_back(0);
        };
        auto add_types = [&](bool worksheets) {
            for (uint8_t type : FORMS_LIST_ORDER) {
                if (type == ORDER_END) break;
                const CatalogueEntry& e = forms.entry(type);
                if (s.screen.store.info[type].screen_offset == 0 || e.is_worksheet() != worksheets) continue;
                l.rows.push_back(form_type_row(s, type));
                row_type.push_back(type);
            }
        };
        add_header(FORMS_HEADER);
        add_types(false);
        add_header(WORKSHEETS_HEADER);
        add_types(true);
        if (l.cursor >= static_cast<int>(l.rows.size()) || row_type[static_cast<size_t>(l.cursor)] == 0)
            l.cursor = 1, l.top = 0;

        int r = run_pick_list_alone(s.screen, l);
        if (r < 0 || r >= static_cast<int>(row_type.size())) {
            make_current(s, current_instance(forms, current_type));
            return 0;
        }
        keep_cursor(s.entry.forms_list, l);
        const int type = row_type[static_cast<size_t>(r)];
        if (type == 0) continue;
        const CatalogueEntry& e = forms.entry(type);
        if (e.instance_count == 0) {
            int message = check_attachable(s, type);
            if (message != 0) {
                show_message(s.screen, message);
                continue;
            }
            if (e.multi_copy()) {
                open_through_parent(s, type);
            } else {
                int index = add_form(s, type);
                seed_new_worksheet(s, index);
                if (index > 0) form_entry(s, index);
            }
        } else if (e.multi_copy()) {
            if (check_attachable(s, type) == 25) {
                int chosen = pick_any_copy(s, type);
                if (chosen > 0) form_entry(s, chosen);
            } else {
                open_through_parent(s, type);
            }
        } else if (is_main_type(type)) {
            s.entry.return_to_main = REQUEST_MAIN_FORM;
        } else {
            form_entry(s, copy_index(s, type, 1));
        }
        if (s.entry.return_to_main != REQUEST_NONE) return 1;
    }
}

void review_list(Session& s) {
    std::vector<int> order = instances_in_list_order(s);
    PickList l = instance_list(s, order);
    int r = run_pick_list_alone(s.screen, l);
    if (r < 0 || r >= static_cast<int>(order.size())) return;
    keep_cursor(s.entry.instance_list, l);
    int index = order[static_cast<size_t>(r)];
    if (index == 0) s.entry.return_to_main = REQUEST_MAIN_FORM;
    else form_entry(s, index);
}

bool delete_forms(Session& s, int user_instance) {
    Forms& forms = s.forms;
    std::vector<int> order = instances_in_list_order(s);
    PickList l = instance_list(s, order);
    l.multiple = true;
    int r = run_pick_list_alone(s.screen, l);
    if (r == PICK_CANCELLED) return false;
    keep_cursor(s.entry.instance_list, l);
    const FormInstance user = forms.instances[user_instance];
    bool deleted = false;
    bool any_marked = false;
    for (const PickRow& row : l.rows) any_marked |= row.mark != ' ';
    if (!l.rows.empty() && l.rows[0].mark != ' ') {
        show_message(s.screen, 9);
    } else if (any_marked && confirm(s.screen, "Are you sure you want to delete?") == 1) {
        for (size_t n = 1; n < l.rows.size(); ++n) {
            int index = order[n];
            if (l.rows[n].mark == ' ' || forms.instances[index].type == 0) continue;
            show_status(s.screen, "Deleting forms...");
            delete_instance(s, index, true);
            deleted = true;
        }
        if (deleted) {
            compact_instances(s);
            clear_status(s.screen);
            forms.saved = false;
        }
    }
    int keep = 0;
    for (int i = 0; i <= forms.instances.highest; ++i)
        if (forms.instances[i].type == user.type && forms.instances[i].copy == user.copy) keep = i;
    recalc_all(s, keep);
    return deleted;
}

}  // namespace kestra
