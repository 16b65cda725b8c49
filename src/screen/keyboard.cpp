/*
 * Waits for keys while the clock and lock indicators stay current, and keeps the key context: exit
 * keys, label numbers and hot-key overrides. A dialog calls reset_keys, then sets its labels and
 * exit keys, then draws the bar. The labels also decide which function keys are active.
 */
#include "screen/keyboard.h"

#include "screen/video.h"

namespace kestra {

const std::array<std::string_view, 33> KEY_LABELS = {
    "      ", " Help ", "  Go  ", "ChgDir", "Return", " Save ", "Forms ", " Supp ", "Recalc",
    " Menu ", "Ovride", "  Yes ", "  No  ", "  ALL ", "C Mem ", "Color ", "Mono  ", "Mem - ",
    "R Mem ", "Save R", "NoSave", "Print ", "Prime ", " View ", "Print ", " Save ", "DEL Ln",
    "INS Ln", "Codes ", "Lettrs", " Sort ", "Abort ", " ",
};

namespace {

// How long one wait lasts before the indicators are looked at again.
constexpr int IDLE_POLL_MS = 250;

}  // namespace

void wait_key(Screen& s) {
    // A key already pending is not replaced; it stays until read_key takes it.
    while (!s.pending_key) {
        show_lock_state(s, false);
        show_clock(s);
        s.pending_key = s.machine.poll_key(IDLE_POLL_MS);
    }
    if (s.message_showing) {
        CursorState keep = get_cursor(s);
        // The cursor's place and shape are read before hide_cursor and written back after the
        // clear.
        uint8_t keep_end = s.video.cursor_end;
        hide_cursor(s, true);
        uint8_t attr = s.current_attr;
        s.current_attr = s.roles.line_clear;
        clear_window(s, 0, 24, 1, 24, 56);
        s.current_attr = attr;
        s.message_showing = false;
        // The clear reaches the first letter of NUM at column 56.
        show_lock_state(s, true);
        set_cursor(s, keep.row, keep.col);
        s.video.cursor_start = keep.start;
        s.video.cursor_end = keep_end;
    }
}

KeyCode read_key(Screen& s) {
    wait_key(s);
    KeyCode k = *s.pending_key;
    // Without this the next wait_key would return at once with the same key.
    s.pending_key.reset();
    return k;
}

void reset_keys(Screen& s) {
    s.keys.exit_keys.fill(0);
    s.keys.key_labels.fill(0);
    s.keys.hot_key_overrides.fill({0, 0});
}

void set_key_label(Screen& s, int fkey, uint8_t label_index) {
    if (fkey >= 1 && fkey <= 10 && label_index < KEY_LABELS.size())
        s.keys.key_labels[static_cast<size_t>(fkey)] = label_index;
}

void add_exit_key(Screen& s, KeyCode k) {
    // Slots fill from the front, so a key already listed is met before the first free slot and is
    // not entered twice. With no free slot the key is not added.
    for (KeyCode& slot : s.keys.exit_keys)
        if (slot == 0 || slot == k) {
            slot = k;
            return;
        }
}

void draw_key_bar(Screen& s) {
    uint8_t keep = s.current_attr;
    for (int i = 1; i <= 10; ++i) {
        // Ten cells of 8 columns fill the row: F3 starts at column 8 * 2 + 1 = 17, and the tenth
        // key shows as "F0".
        int col = 8 * (i - 1) + 1;
        s.current_attr = s.roles.key_name;
        put_char(s, 25, col, 'F');
        put_char(s, 25, col + 1, static_cast<uint8_t>('0' + i % 10));
        s.current_attr = s.roles.key_label;
        put_text(s, 25, col + 2, KEY_LABELS[s.keys.key_labels[static_cast<size_t>(i)]]);
    }
    s.current_attr = keep;
}

bool is_active_key(const Screen& s, KeyCode k) {
    // Zero marks a free exit slot, so it must not match one.
    if (k == 0) return false;
    for (KeyCode e : s.keys.exit_keys)
        if (e == k) return true;
    if (k >= key::F1 && k <= key::F10) return s.keys.key_labels[static_cast<size_t>(k - key::F1 + 1)] != 0;
    return false;
}

}  // namespace kestra
