#include "screen/message_line.h"

#include "screen/video.h"

namespace kestra {

namespace {

void put_message(Screen& s, std::string_view text, bool bell) {
    s.current_attr = s.roles.line_clear;
    clear_window(s, 0, 24, 1, 24, 53);
    s.current_attr = s.roles.message;
    put_text(s, 24, 3, text);
    if (bell) s.machine.bell();
    s.message_showing = true;
}

}  // namespace

void show_message(Screen& s, int number) {
    bool bell = false;
    if (number >= 0 && number < MESSAGE_COUNT) {
        std::string_view entry = MESSAGES[static_cast<size_t>(number)];
        bell = !entry.empty() && entry[0] != '0';
    }
    put_message(s, message_text(number), bell);
}

void show_message_text(Screen& s, std::string_view text) { put_message(s, text, true); }

void show_notice(Screen& s, std::string_view text) { put_message(s, text, false); }

int show_status(Screen& s, std::string_view text) {
    if (s.message_showing) return 0;
    uint8_t keep = s.current_attr;
    s.current_attr = static_cast<uint8_t>(s.roles.message ^ 0x80);
    put_text(s, 24, 3, text);
    s.current_attr = keep;
    return 1;
}

void clear_status(Screen& s) {
    if (s.message_showing) return;
    uint8_t keep = s.current_attr;
    s.current_attr = s.roles.line_clear;
    clear_window(s, 0, 24, 1, 24, 79);
    s.current_attr = keep;
    // The clear covers the CAPS and NUM indicators; they show the locks again.
    show_lock_state(s, true);
}

}  // namespace kestra
