/*
 * Takes the screen area and keys on construction and restores them on destruction, whichever way
 * the dialog ends.
 */
#include "returns/screen_keep.h"

#include "screen/keyboard.h"
#include "screen/video.h"

namespace kestra {

ScreenKeep::ScreenKeep(Screen& scr) : scr_(scr), keys_(scr.keys) {
    save_rect(scr, 3, 1, 22, 80, cells_.data(), cells_.size());
}

ScreenKeep::~ScreenKeep() {
    restore_rect(scr_, 3, 1, 22, 80, cells_.data(), cells_.size());
    // draw_key_bar reads these keys, so they go back first.
    scr_.keys = keys_;
    draw_key_bar(scr_);
}

}  // namespace kestra
