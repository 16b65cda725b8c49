// What the help targets do with a loaded help text: each line expanded as
// printed and stepped back from, and the window drawn at every topic start.
#pragma once
#include <cstdlib>
#include <set>

#include "help/help_text.h"
#include "help/help_viewer.h"
#include "session.h"

namespace kestra::fuzz {

inline void walk_help_text(Session& s) {
    const HelpState& h = s.help;
    for (size_t at = 0; at < h.text_end; at = next_help_line(h, at)) {
        (void)help_line_text(help_line_at(h, at));
        if (previous_help_line(h, at) > at) std::abort();
    }
    std::set<size_t> starts(h.topic.begin(), h.topic.end());
    starts.insert(h.text_end);
    for (size_t t : starts) draw_help_window(s, t);
}

}  // namespace kestra::fuzz
