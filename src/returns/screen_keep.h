// Rows 3 to 22 of the screen and the key context, taken when a dialog or
// list opens over a form or menu and put back when it closes.
#pragma once
#include <array>
#include <cstdint>

#include "screen/screen.h"

namespace kestra {

class ScreenKeep {
  public:
    explicit ScreenKeep(Screen& scr);
    ScreenKeep(const ScreenKeep&) = delete;
    ScreenKeep& operator=(const ScreenKeep&) = delete;
    ~ScreenKeep();

  private:
    Screen& scr_;
    KeyContext keys_;
    std::array<uint8_t, 3200> cells_{};
};

}  // namespace kestra
