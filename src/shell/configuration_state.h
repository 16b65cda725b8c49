// What the configuration and other-programs menus remember between visits.
#pragma once

namespace kestra {

struct ConfigurationState {
    int menu_item = 0;      // item the configuration menu reopens on
    int programs_item = 0;  // item the other-programs menu reopens on
};

}  // namespace kestra
