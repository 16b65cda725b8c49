#include "entry/form_entry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/recalc.h"
#include "entry/calculator.h"
#include "entry/dialog.h"
#include "entry/field_editor.h"
#include "entry/field_navigation.h"
#include "entry/statement_lines.h"
#include "entry/supporting_forms.h"
#include "forms/attachment_links.h"
#include "forms/field_validation.h"
#include "forms/field_values.h"
#include "forms/form_deletion.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/screen_file.h"
#include "screen/video.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int ACTION_MENU_PAGE = 16;
constexpr int SORT_DIALOG_PAGE = 30;
constexpr KeyCode KEY_INSERT_LINE = key::ALT_APOSTROPHE;  // code 162
constexpr KeyCode KEY_DELETE_LINE = key::ALT_GRAVE;       // code 163
constexpr KeyCode KEY_SORT_LINES = key::ALT_F1;
constexpr const char* QUIT_QUESTION = "OK to quit without saving tax return?";

// The keys that end an edit in form entry besides the labelled F keys.
constexpr KeyCode ENTRY_EXIT_KEYS[] = {
    key::ESC,
    key::ALT_T,
    key::ALT_Q,
    242,
    243,
    244,
    245,
    246,
    247,
    248,
    249,
    250,
    251,
    252,
    253,
    key::ALT_D,
    '+',
    key::ALT_F,
    key::ALT_S,
    key::ALT_R,
    key::ALT_K,
    KEY_INSERT_LINE,
    KEY_DELETE_LINE,
    KEY_SORT_LINES,
    key::ALT_L,
};

enum class Next { Stay, Leave };

class FormEntry {
  public:
    FormEntry(Session& s, int index) : s_(s), scr_(s.screen), index_(index) {
        const FormInstance& f = s.forms.instances[index];
        type_ = f.type;
        copy_ = f.copy;
    }

    int run() {
        s_.entry.return_to_main = REQUEST_NONE;
        scr_.current_attr = scr_.roles.normal;
        clear_screen(scr_);
        if (!load_form_screen(s_, type_)) return 0;
        if (is_supporting_type(type_) && s_.forms.entry(type_).resident_copy == 0) clear_form(s_, type_);
        select_copy(s_, type_, index_);
        if (type_ == STATEMENT_TYPE) write_statement_heading();
        page_ = 1;
        field_ = first_field(scr_, type_, page_);
        redraw_ = full_ = true;
        return loop();
    }

  private:
    int loop() {
        for (;;) {
            if (field_ >= 0 && page_of_field(scr_, type_, field_) != page_) {
                page_ = page_of_field(scr_, type_, field_);
                redraw_ = full_ = true;
            }
            if (s_.entry.return_to_main == REQUEST_MAIN_FORM && index_ == 0) {
                s_.entry.return_to_main = REQUEST_NONE;
                redraw_ = full_ = true;
            }
            if (redraw_ && s_.entry.return_to_main == REQUEST_NONE) {
                if (!refresh()) return 0;
            }
            // A pending leave request reads no key and edits nothing: there
            // is no entry to check, and a check that failed here would be
            // asked again and again without the preparer ever being heard.
            const bool key_read = s_.entry.return_to_main == REQUEST_NONE;
            const int key_result = key_read ? edit() : -static_cast<int>(key::F10);
            const KeyCode k = static_cast<KeyCode>(std::abs(key_result));
            if (key_read && !(key_result < 0 && k == key::F1) && field_ >= 0 && !validate()) continue;
            if (type_ == STATEMENT_TYPE) show_statement_total();
            if (act(k) == Next::Leave) return k;
        }
    }

    // Step 3 of the loop: recalculation, finding this form again after
    // deletions, and the redraw of the page.
    bool refresh() {
        // The recalculation may remove a worksheet below this form's index,
        // which moves this form down: it is found again before and after.
        if (!find_again()) return false;
        recalc_chain(s_, index_);
        if (!find_again()) return false;
        if (!load_form_screen(s_, type_)) return false;
        select_copy(s_, type_, index_);
        if (field_ < 0) field_ = first_field(scr_, type_, page_);
        draw(full_);
        redraw_ = full_ = false;
        return true;
    }

    // Finds this form again by its type and copy number after a change of
    // the instance table; false when it is gone.
    bool find_again() {
        if (still_here()) return true;
        int again = copy_index(s_, type_, copy_);
        if (is_supporting_type(type_) && again <= 0) return false;
        index_ = again;
        return true;
    }

    bool still_here() const {
        const InstanceTable& t = s_.forms.instances;
        return t.valid(index_) && t[index_].type == type_ && t[index_].copy == copy_;
    }

    void set_entry_keys() {
        reset_keys(scr_);
        for (KeyCode k : ENTRY_EXIT_KEYS) add_exit_key(scr_, k);
        constexpr uint8_t LABELS[11] = {
            0,           label::HELP,  label::SAVE,  label::PRIME,  label::RECALC, label::MENU,
            label::SUPP, label::PRINT, label::FORMS, label::OVRIDE, label::RETURN};
        for (int f = 1; f <= 10; ++f) set_key_label(scr_, f, LABELS[f]);
        s_.editor.navigation_mode = true;
    }

    void draw(bool full) {
        if (full) {
            scr_.current_attr = scr_.roles.normal;
            clear_window(scr_, 0, 1, 1, 23, 80);
            clear_window(scr_, 0, 25, 1, 25, 80);
            if (!scr_.message_showing) {
                scr_.current_attr = scr_.roles.line_clear;
                clear_window(scr_, 0, 24, 1, 24, 80);
            }
            scr_.last_time_shown.clear();
            set_entry_keys();
            draw_key_bar(scr_);
        }
        select_screen(scr_, type_);
        // Every page of a form carries the header, not only the first one,
        // whose texts draw it.
        draw_header(scr_);
        show_page(scr_, type_, page_, 1);
        const std::string& title = s_.forms.entry(type_).title;
        scr_.current_attr = scr_.roles.title;
        put_text(scr_, 1, (80 - static_cast<int>(title.size())) / 2, title);
        put_text(scr_, 1, 55, "[");
        put_text(scr_, 1, 56, s_.shell.return_name);
        put_text(scr_, 1, 64, "]");
        scr_.current_attr = scr_.roles.normal;
        put_text(scr_, 24, 69, "PG ");
        put_text(scr_, 24, 72, format_int(static_cast<int16_t>(page_), 2));
        put_text(scr_, 24, 74, " of ");
        put_text(scr_, 24, 78, format_int(static_cast<int16_t>(page_count()), 2));
        if (!scr_.message_showing) show_tax_summary(s_);
        show_lock_state(scr_, true);
    }

    int page_count() const { return scr_.store.info[static_cast<size_t>(type_)].page_count; }

    int edit() {
        if (field_ < 0) {
            // A page without an enterable field still takes the form's keys.
            KeyCode k = read_key(scr_);
            return is_active_key(scr_, k) ? -static_cast<int>(k) : k;
        }
        // A value that the edit changed is recalculated and shown with the
        // page, whatever key ended the edit.
        const ScreenField& f = field_ref(field_);
        const size_t size = value_bytes(f);
        std::array<uint8_t, 130> before{};
        if (f.value != nullptr) std::copy(f.value, f.value + size, before.begin());
        const int result = edit_field(s_, field_);
        if (f.value != nullptr && !std::equal(f.value, f.value + size, before.begin())) {
            redraw_ = true;
        } else {
            // The value stayed, but the editor left its own text: the field
            // shows its value as the page does, so an empty field has its
            // underscores and mask back after Del or Backspace over them.
            show_page(scr_, type_, page_, 0);
        }
        return result;
    }

    static size_t value_bytes(const ScreenField& f) {
        switch (field_kind_letter(f.kind)) {
            case 'A': return static_cast<size_t>(f.length) + 1;
            case 'B':
            case 'Y': return 1;
            case 'I': return 2;
            default: return 4;
        }
    }

    ScreenField& field_ref(int i) { return scr_.store.arrays(type_).fields[static_cast<size_t>(i)]; }

    bool validate() {
        const char status = static_cast<char>(s_.forms.main_area[f1::filing_status.offset]);
        if (validate_field(scr_, field_ref(field_), status) != 1) return false;
        return !is_main_type(type_) ||
               validate_residence_period(scr_, s_.forms.main_area.data(), field_) == 1;
    }

    void write_statement_heading() {
        write_value(s_.forms.work_area.data(), f13::heading, statement_heading(s_, index_));
    }

    void show_statement_total() {
        const ScreenField& total = field_ref(f13::total.index);
        scr_.current_attr = scr_.roles.field;
        put_text(scr_, total.row, total.col, format_amount(statement_total(s_), total.length, 2));
    }

    void go_to_page(int page) {
        page_ = page;
        field_ = first_field(scr_, type_, page_);
        redraw_ = full_ = true;
    }

    void leave_request(int request) {
        s_.entry.return_to_main = request;
        recalc_chain(s_, index_);
    }

    void enter_nested(int index) {
        form_entry(s_, index);
        redraw_ = full_ = true;
    }

    bool run_action(const std::function<void(Session&)>& action) {
        if (!action) {
            show_message(scr_, 2);
            return false;
        }
        action(s_);
        return true;
    }

    int save() {
        if (!s_.entry.actions.save) {
            show_message(scr_, 2);
            return 0;
        }
        recalc_all(s_, index_);
        int ok = s_.entry.actions.save(s_);
        s_.forms.saved = ok == 1;
        return ok;
    }

    Next act(KeyCode k) {
        const bool changed = redraw_;
        redraw_ = true;
        switch (k) {
            case key::TAB:
            case key::ENTER:
                field_ = next_field(scr_, type_, page_, field_);
                redraw_ = changed;
                return Next::Stay;
            case key::SHIFT_TAB:
            case key::UP:
                field_ = previous_field(scr_, type_, page_, field_);
                redraw_ = changed;
                return Next::Stay;
            case key::DOWN:
                field_ = field_below(scr_, type_, page_, field_);
                redraw_ = changed;
                return Next::Stay;
            case key::HOME:
                field_ = first_field(scr_, type_, page_);
                redraw_ = changed;
                return Next::Stay;
            case key::END:
                field_ = last_field(scr_, type_, page_);
                redraw_ = changed;
                return Next::Stay;
            case key::PGDN: go_to_page(page_ >= page_count() ? 1 : page_ + 1); return Next::Stay;
            case key::PGUP: go_to_page(page_ <= 1 ? page_count() : page_ - 1); return Next::Stay;
            case key::ESC:
            case key::F10: return leave();
            case key::F1:
                s_.entry.help_page = page_;
                run_action(s_.entry.actions.help);
                full_ = true;
                return Next::Stay;
            case key::F2:
                save();
                full_ = true;
                return Next::Stay;
            case key::F3:
                if (run_action(s_.entry.actions.federal_import)) s_.forms.saved = false;
                full_ = true;
                return Next::Stay;
            case key::F4: return Next::Stay;
            case key::F5: return action_menu();
            case key::F6: supporting_form(); return Next::Stay;
            case key::F7:
                recalc_all(s_, index_);
                run_action(s_.entry.actions.print);
                full_ = true;
                return Next::Stay;
            case key::F8: return forms_list_key();
            case key::F9: override_toggle(); return Next::Stay;
            case '+': calculator(); return Next::Stay;
            case key::ALT_Q: leave_request(REQUEST_QUIT); return Next::Stay;
            case key::ALT_R:
                recalc_chain(s_, index_);
                review_list(s_);
                full_ = true;
                return Next::Stay;
            case key::ALT_D: return delete_key();
            case key::ALT_T:
                run_action(s_.entry.actions.summary);
                full_ = true;
                return Next::Stay;
            case key::ALT_S:
                run_action(s_.entry.actions.configuration);
                full_ = true;
                return Next::Stay;
            case key::ALT_F:
                run_action(s_.entry.actions.file_operations);
                full_ = true;
                return Next::Stay;
            case key::ALT_K:
                run_action(s_.entry.actions.audit);
                full_ = true;
                return Next::Stay;
            case key::ALT_L:
                recalc_all(s_, index_);
                run_action(s_.entry.actions.letters);
                full_ = true;
                return Next::Stay;
            case KEY_INSERT_LINE:
            case KEY_DELETE_LINE:
            case KEY_SORT_LINES: statement_key(k); return Next::Stay;
            default:
                if (k >= key::ALT_1 && k <= key::ALT_1 + 11) {
                    int page = k - key::ALT_1 + 1;
                    go_to_page(page > page_count() ? page_count() : page);
                    return Next::Stay;
                }
                redraw_ = false;
                s_.machine.bell();
                return Next::Stay;
        }
    }

    Next leave() {
        if (type_ == STATEMENT_TYPE && statement_is_empty()) {
            delete_instance(s_, index_, false);
            compact_instances(s_);
            return Next::Leave;
        }
        recalc_chain(s_, index_);
        refresh_description(s_, index_);
        if (is_supporting_type(type_) || s_.forms.saved) return Next::Leave;
        s_.entry.return_to_main = REQUEST_NONE;
        if (confirm(scr_, QUIT_QUESTION) == 1) return Next::Leave;
        if (save() == 1) return Next::Leave;
        full_ = true;
        return Next::Stay;
    }

    // Blank lines only, and no form attached to any line: removing the
    // statement removes nothing the preparer entered.
    bool statement_is_empty() const {
        const uint8_t* block = s_.forms.work_area.data();
        const auto& links = s_.forms.link_table(STATEMENT_TYPE);
        for (int n = 0; n < f13::LINES; ++n) {
            if (read_value(block, f13::line_amount(n)) != 0) return false;
            if ((links[static_cast<size_t>(f13::line_field(n) + 1)] & LINK_INSTANCE) != 0) return false;
            for (char c : read_value(block, f13::line_description(n)))
                if (c != ' ') return false;
        }
        return true;
    }

    Next action_menu() {
        reset_keys(scr_);
        set_key_label(scr_, 10, label::RETURN);
        set_key_label(scr_, 2, label::SAVE);
        set_key_label(scr_, 7, label::PRINT);
        set_key_label(scr_, 8, label::FORMS);
        set_key_label(scr_, 3, label::PRIME);
        for (KeyCode k : {KeyCode(key::ALT_D), KeyCode('+'), KeyCode(key::ALT_T), KeyCode(key::ALT_S),
                          KeyCode(key::ALT_F), KeyCode(key::ALT_R), KeyCode(key::ALT_L), KeyCode(key::ALT_K),
                          KeyCode(key::ESC)})
            add_exit_key(scr_, k);
        scr_.keys.hot_key_overrides[0] = {key::F3, 'P'};
        draw_key_bar(scr_);
        select_screen(scr_, 0);
        show_page(scr_, 0, ACTION_MENU_PAGE, 1);
        for (;;) {
            scr_.keys.menu_selection = 0;
            KeyCode choice = read_menu_choice(scr_, ACTION_MENU_PAGE);
            KeyCode as_key = 0;
            switch (choice) {
                case '1': as_key = key::F8; break;
                case '2': as_key = key::ALT_D; break;
                case '3': as_key = key::F2; break;
                case '4': as_key = key::F7; break;
                case '5': as_key = '+'; break;
                case '6': as_key = key::ALT_T; break;
                case '7': as_key = key::ALT_S; break;
                case '8': as_key = key::ALT_F; break;
                case '9': as_key = key::ALT_R; break;
                case 'C': as_key = key::ALT_L; break;
                case 'K': as_key = key::ALT_K; break;
                case 'P': as_key = key::F3; break;
                case 'Q': as_key = key::ALT_Q; break;
                case key::ESC:
                case key::F10: break;
                default: show_message(scr_, 2); continue;
            }
            reset_keys(scr_);
            redraw_ = full_ = true;
            if (as_key == 0) return Next::Stay;
            return act(as_key);
        }
    }

    void supporting_form() {
        for (;;) {
            recalc_chain(s_, index_);
            refresh_description(s_, index_);
            int chosen = open_supporting_form(s_, index_, field_);
            if (chosen < 1) {
                redraw_ = chosen != -2;
                return;
            }
            const int type = s_.forms.instances[chosen].type;
            enter_nested(chosen);
            const CatalogueEntry& e = s_.forms.entry(type);
            if (!e.multi_copy() || e.instance_count >= e.max_copies || type == STATEMENT_TYPE ||
                s_.entry.return_to_main != REQUEST_NONE)
                return;
            if (!find_again() || !load_form_screen(s_, type_)) return;
            select_copy(s_, type_, index_);
        }
    }

    // A return-to-main request that the list leaves behind is answered by
    // the loop, which then leaves this form as F10 would.
    Next forms_list_key() {
        recalc_chain(s_, index_);
        refresh_description(s_, index_);
        forms_list(s_, type_);
        full_ = true;
        return Next::Stay;
    }

    Next delete_key() {
        delete_forms(s_, index_);
        full_ = true;
        return still_here() ? Next::Stay : Next::Leave;
    }

    void override_toggle() {
        if (field_ < 0) return;
        const ScreenField& f = field_ref(field_);
        const uint8_t marker = read_char_at(scr_, f.row, f.col - 3);
        if (marker != 'C' && marker != 'O') {
            redraw_ = false;
            return;
        }
        auto& links = s_.forms.link_table(type_);
        uint8_t& link = links[static_cast<size_t>(field_)];
        link ^= LINK_OVERRIDE;
        s_.forms.saved = false;
        scr_.current_attr = (link & LINK_OVERRIDE) ? scr_.roles.title : scr_.roles.normal;
        put_char(scr_, f.row, f.col - 3, (link & LINK_OVERRIDE) ? 'O' : 'C');
    }

    void calculator() {
        if (field_ < 0) return;
        ScreenField& f = field_ref(field_);
        if (auto result = run_calculator(s_, f)) {
            if (store_calculator_result(s_, f, *result)) s_.forms.saved = false;
        }
        full_ = true;
    }

    void statement_key(KeyCode k) {
        if (type_ != STATEMENT_TYPE) {
            redraw_ = false;
            return;
        }
        const int line = field_ >= 0 ? f13::line_of_field(field_) : -1;
        if (k == KEY_SORT_LINES) {
            sort_dialog();
        } else if (line >= 0) {
            if (k == KEY_INSERT_LINE) insert_statement_line(s_, index_, line);
            else delete_statement_line(s_, index_, line);
        }
    }

    void sort_dialog() {
        std::string& flags = s_.options.flags;
        ScreenStore& st = scr_.store;
        const int first = st.page_field_begin(0, SORT_DIALOG_PAGE);
        uint8_t choice[2][2] = {{static_cast<uint8_t>(flags[4]), 0}, {static_cast<uint8_t>(flags[5]), 0}};
        for (int i = 0; i < 2 && first + i < st.page_field_end(0, SORT_DIALOG_PAGE); ++i)
            st.menu.fields[static_cast<size_t>(first + i)].value = choice[i];
        reset_keys(scr_);
        set_key_label(scr_, 2, label::SORT);
        set_key_label(scr_, 10, label::RETURN);
        add_exit_key(scr_, key::ESC);
        draw_key_bar(scr_);
        select_screen(scr_, 0);
        show_page(scr_, 0, SORT_DIALOG_PAGE, 1);
        const int k = input_screen(s_, 0, SORT_DIALOG_PAGE);
        for (int i = 0; i < 2 && first + i < st.page_field_end(0, SORT_DIALOG_PAGE); ++i)
            st.menu.fields[static_cast<size_t>(first + i)].value = nullptr;
        // The box and its key bar go whichever way the dialog was left.
        full_ = true;
        select_screen(scr_, type_);
        if (k != key::F2) return;
        flags[4] = static_cast<char>(std::toupper(choice[0][0]));
        flags[5] = static_cast<char>(std::toupper(choice[1][0]));
        sort_statement_lines(s_, index_, flags[4], flags[5]);
    }

    Session& s_;
    Screen& scr_;
    int index_;
    int type_ = 0;
    int copy_ = 0;
    int page_ = 1;
    int field_ = -1;
    bool redraw_ = true;
    bool full_ = true;
};

}  // namespace

int form_entry(Session& s, int index) {
    if (!s.forms.instances.valid(index)) return 0;
    FormEntry entry(s, index);
    return entry.run();
}

}  // namespace kestra
