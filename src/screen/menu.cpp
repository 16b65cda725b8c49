#include "screen/menu.h"

#include <cctype>
#include <cstring>

#include "screen/keyboard.h"
#include "screen/video.h"

namespace kestra {

namespace {

const ScreenText* item_at(Screen& s, int i) {
    ScreenStore& st = s.store;
    if (i < 0 || i > st.info[0].highest_text || i >= MAX_SCREEN_ITEMS) return nullptr;
    return &st.menu.texts[static_cast<size_t>(i)];
}

bool selectable(Screen& s, int i) {
    const ScreenText* t = item_at(s, i);
    return t != nullptr && t->is_menu() && t->text != nullptr;
}

uint8_t choice_char(Screen& s, int i) {
    const ScreenText* t = item_at(s, i);
    return (t != nullptr && t->text != nullptr) ? static_cast<uint8_t>(t->text[0]) : 0;
}

struct HotKey {
    KeyCode key;
    KeyCode becomes;
};

constexpr HotKey HOT_KEYS[] = {
    {key::F8, '1'},    {key::ALT_Q, 'Q'}, {key::ALT_D, '2'}, {key::F2, '3'},
    {key::F7, '4'},    {'+', '5'},        {key::F11, '5'},   {key::ALT_T, '6'},
    {key::ALT_S, '7'}, {key::ALT_F, '8'}, {key::ALT_A, 'A'}, {key::F3, 'C'},
    {key::ALT_L, 'C'}, {key::ALT_R, '9'}, {key::ALT_K, 'K'}, {key::F9, 'Y'},
};

void draw_item(Screen& s, int item, uint8_t attr) {
    const ScreenText* t = item_at(s, item);
    if (t != nullptr) draw_menu_item(s, item, attr, t->row(), t->col);
}

// The item without the bar: in the menu colour, its choice character in
// the menu key colour, as the page draws it.
void show_item_as_drawn(Screen& s, int item) {
    draw_item(s, item, s.roles.menu);
    const ScreenText* t = item_at(s, item);
    s.current_attr = s.roles.menu_key;
    if (t != nullptr) put_char(s, t->row(), t->col, choice_char(s, item));
}

KeyCode translate_in_context(const Screen& s, KeyCode k) {
    for (const auto& [from, to] : s.keys.hot_key_overrides)
        if (from != 0 && from == k) return to;
    return translate_hot_key(k);
}

}  // namespace

int first_item(Screen& s, int page) {
    int b = s.store.page_text_begin(0, page), e = s.store.page_text_end(0, page);
    for (int i = b; i < e; ++i)
        if (selectable(s, i)) return i;
    return -1;
}

int last_item(Screen& s, int page) {
    int b = s.store.page_text_begin(0, page), e = s.store.page_text_end(0, page);
    for (int i = e - 1; i >= b; --i)
        if (selectable(s, i)) return i;
    return -1;
}

int next_item(Screen& s, int page, int i) {
    int last_index = s.store.info[0].highest_text;
    if (last_index < 0) return -1;
    int b = s.store.page_text_begin(0, page), e = s.store.page_text_end(0, page);
    for (int steps = 0; steps <= last_index + 1; ++steps) {
        i = i >= last_index ? 0 : i + 1;
        if (selectable(s, i)) return (i >= b && i < e) ? i : first_item(s, page);
    }
    return first_item(s, page);
}

int previous_item(Screen& s, int page, int i) {
    int b = s.store.page_text_begin(0, page), e = s.store.page_text_end(0, page);
    for (;;) {
        --i;
        if (i < 0) return last_item(s, page);
        if (selectable(s, i)) return (i >= b && i < e) ? i : last_item(s, page);
    }
}

void draw_menu_item(Screen& s, int item, uint8_t attr, int row, int col) {
    const ScreenText* t = item_at(s, item);
    if (t == nullptr || t->text == nullptr) return;
    s.current_attr = attr;
    put_char(s, row, col - 1, ' ');
    const auto* p = reinterpret_cast<const uint8_t*>(t->text);
    while (*p != 0) {
        if (*p == 0xF2 && p[1] != 0 && p[2] != 0) {
            put_run(s, row, col, p[2], p[1]);
            col += p[1];
            p += 3;
            continue;
        }
        put_char(s, row, col++, *p++);
    }
    put_char(s, row, col, ' ');
}

KeyCode translate_hot_key(KeyCode k) {
    for (const HotKey& h : HOT_KEYS)
        if (h.key == k) return h.becomes;
    return k;
}

KeyCode read_menu_choice(Screen& s, int page) {
    // A remembered item that is no choice of this page (another menu file,
    // a selection kept from a longer screen, or the item that opened this
    // page from the one before) gives way to the first choice of the page:
    // the bar is drawn only over the page's own items.
    const int kept = s.keys.menu_selection;
    const bool on_page = kept >= s.store.page_text_begin(0, page) && kept < s.store.page_text_end(0, page);
    int current = kept != 0 && on_page && selectable(s, kept) ? kept : first_item(s, page);
    for (;;) {
        draw_item(s, current, s.roles.menu_bar);
        KeyCode k = read_key(s);
        if (is_active_key(s, k)) k = translate_in_context(s, k);
        if (k != key::ENTER && current >= 0) show_item_as_drawn(s, current);
        switch (k) {
            case key::TAB:
            case key::RIGHT:
            case key::DOWN: current = next_item(s, page, current); continue;
            case key::SHIFT_TAB:
            case key::UP:
            case key::LEFT: current = previous_item(s, page, current); continue;
            case key::HOME: current = first_item(s, page); continue;
            case key::END: current = last_item(s, page); continue;
            case key::ENTER:
                if (current < 0) continue;
                s.keys.menu_selection = current;
                return choice_char(s, current);
            case key::ESC:
            case key::F10: s.keys.menu_selection = current; return k;
            default: break;
        }
        if (k < 128 && std::islower(k)) k = static_cast<KeyCode>(std::toupper(k));
        int b = s.store.page_text_begin(0, page), e = s.store.page_text_end(0, page);
        for (int i = b; i < e; ++i) {
            if (selectable(s, i) && choice_char(s, i) == k) {
                draw_item(s, i, s.roles.menu_bar);
                s.keys.menu_selection = i;
                return k;
            }
        }
    }
}

int confirm(Screen& s, std::string_view question) {
    ScreenStore& st = s.store;
    int len = static_cast<int>(question.size());
    int b = st.page_text_begin(0, 6);
    if (b < st.page_text_end(0, 6)) {
        st.question_text.assign(question);
        ScreenText& t = st.menu.texts[static_cast<size_t>(b)];
        t.text = st.question_text.data();
        t.col = static_cast<uint8_t>(40 - len / 2);
    }
    draw_box(s, 9, 38 - len / 2, 13, 42 + len / 2);
    reset_keys(s);
    set_key_label(s, 9, label::YES);
    set_key_label(s, 10, label::NO);
    draw_key_bar(s);
    show_page(s, 0, 6, 1);
    s.keys.menu_selection = 0;
    KeyCode k = read_menu_choice(s, 6);
    if (k == 'Y' || k == 'y' || k == key::F9) return 1;
    if (k == 'N' || k == 'n' || k == key::ESC || k == key::F10) return 0;
    s.machine.bell();
    return 0;
}

void show_menu_frame(Screen& s, uint8_t f2_label, int page) {
    reset_keys(s);
    set_key_label(s, 2, f2_label);
    set_key_label(s, 10, label::RETURN);
    add_exit_key(s, key::ESC);
    select_screen(s, 0);
    draw_key_bar(s);
    show_page(s, 0, 1, 1);
    show_page(s, 0, page, 1);
}

}  // namespace kestra
