// Row 24: messages by number from the fixed table, and status texts.
#pragma once
#include <array>
#include <string_view>

#include "screen/screen.h"

namespace kestra {

constexpr int MESSAGE_COUNT = 58;
// Each text begins with its level digit; an empty entry is a number not used.
extern const std::array<std::string_view, MESSAGE_COUNT> MESSAGES;

// The text of a message without its level digit (empty for an unused number).
std::string_view message_text(int number);
void show_message(Screen& s, int number);
// A message without a number of the table, shown like one of level 1 (with
// the bell); it must fit the message area, 51 characters.
void show_message_text(Screen& s, std::string_view text);
// A text that tells what was done, shown like a message of level 0 (no
// bell) until the next key; it must fit the message area, 51 characters.
void show_notice(Screen& s, std::string_view text);
int show_status(Screen& s, std::string_view text);
void clear_status(Screen& s);

}  // namespace kestra
