// The screen subsystem's state: the current attribute and the colour roles,
// the cursor shape, the indicators, the key context, the message line and the
// screen store. One per Session.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/machine.h"
#include "screen/screen_file.h"

namespace kestra {

// Attribute bytes of the colour scheme (colour defaults).
struct AttributeRoles {
    uint8_t normal = 0x17;
    uint8_t title = 0x1F;
    uint8_t field = 0x17;
    uint8_t message = 0x1B;
    uint8_t key_name = 0x1B;
    uint8_t line_clear = 0x17;
    uint8_t menu = 0x30;
    uint8_t menu_key = 0x3F;
    uint8_t frame = 0x3F;
    uint8_t key_label = 0x71;
    uint8_t menu_bar = 0x0F;
};

constexpr int EXIT_KEY_COUNT = 30;

// A lock state no keyboard gives: the indicators are drawn at the next look.
constexpr uint16_t LOCK_STATE_UNSHOWN = 0xFFFF;

struct KeyContext {
    std::array<KeyCode, EXIT_KEY_COUNT> exit_keys{};
    std::array<uint8_t, 11> key_labels{};  // index 1..10 for F1..F10
    int menu_selection = 0;
    // Hot keys of this context that mean another choice than the menu
    // reader's table gives them (key, choice); empty slots are 0.
    std::array<std::pair<KeyCode, KeyCode>, 2> hot_key_overrides{};
};

class Screen {
  public:
    explicit Screen(Machine& m) : machine(m), video(m.video) {}
    Machine& machine;
    VideoBuffer& video;

    uint8_t current_attr = 0x17;
    AttributeRoles roles;
    uint8_t saved_cursor_start = 6;
    uint8_t saved_cursor_end = 7;
    uint16_t last_lock_state = 0;  // LOCK_STATE_UNSHOWN after a clear of row 24
    std::string last_time_shown;   // empty after a reset

    KeyContext keys;
    std::optional<KeyCode> pending_key;  // a key that wait_key saw arrive
    bool message_showing = false;

    std::string version_tag = "RI94PRO.mmdd";
    std::string identification = "     ";  // five characters, row 1 column 14

    ScreenStore store;
    // The shared save buffer for rows 3 to 22 by 80 columns.
    std::array<uint8_t, 3200> save_buffer{};
};

}  // namespace kestra
