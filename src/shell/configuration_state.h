// What the configuration and other-programs menus remember between visits,
// and what this copy of the program knows of the settings file.
#pragma once
#include <functional>
#include <optional>

#include "shell/options.h"

namespace kestra {

class Session;

struct ConfigurationState {
    int menu_item = 0;      // item the configuration menu reopens on
    int programs_item = 0;  // item the other-programs menu reopens on
    // The settings as the settings file held them when this copy last read
    // or wrote it; none when it started from the defaults. A write puts in
    // the file only what changed here since, so that two copies sharing the
    // file never undo each other's changes.
    std::optional<Options> options_on_disk;
    // Writes the settings file at once (installed at start-up): a settings
    // screen left with F2 keeps its settings, however this copy ends.
    std::function<void(Session&)> write_settings;
};

}  // namespace kestra
