// The tax summary screen of the return in memory (Alt-T in form entry).
#pragma once

namespace kestra {

class Session;

// Shows the ten summary amounts of the main form until a key is pressed.
void show_summary(Session& s);

}  // namespace kestra
