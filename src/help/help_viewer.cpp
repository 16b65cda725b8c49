#include "help/help_viewer.h"

#include <algorithm>

#include "help/help_text.h"
#include "help/print_help.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int TOP = 2, LEFT = 22, BOTTOM = 23, RIGHT = 80;
constexpr int FIRST_ROW = 3, LAST_ROW = 22;
constexpr int TEXT_COL = 24;
constexpr int WINDOW_LINES = LAST_ROW - FIRST_ROW + 1;
constexpr uint8_t MARK_UP = 0x1E, MARK_DOWN = 0x1F, MARK_POSITION = 0xB2;

void draw_line(Session& s, int row, std::string_view line, bool& highlight) {
    Screen& scr = s.screen;
    int col = TEXT_COL;
    for (const HelpCell& c : expand_help_line(line, highlight)) {
        // A line wider than the window stops at the frame.
        if (col >= RIGHT) break;
        scr.current_attr = c.highlight ? scr.roles.menu_key : scr.roles.menu;
        put_char(scr, row, col++, c.ch);
    }
    scr.current_attr = highlight ? scr.roles.menu_key : scr.roles.menu;
}

int position_row(const HelpState& help, size_t first, size_t end) {
    const size_t top = help.topic[1];
    if (first <= top || help.text_end <= top) return FIRST_ROW + 1;
    const double rest = static_cast<double>(help.text_end - end);
    const double total = static_cast<double>(help.text_end - top);
    const int row = FIRST_ROW + static_cast<int>(21.0 * (1.0 - rest / total));
    return std::clamp(row, FIRST_ROW + 1, LAST_ROW - 1);
}

// Back up to count lines, not before the first line of topic 1.
size_t back_lines(const HelpState& help, size_t at, int count) {
    const size_t top = help.topic[1];
    for (int i = 0; i < count && at > top; ++i) at = std::max(top, previous_help_line(help, at));
    return at;
}

}  // namespace

size_t draw_help_window(Session& s, size_t first) {
    Screen& scr = s.screen;
    const HelpState& help = s.help;
    draw_box(scr, TOP, LEFT, BOTTOM, RIGHT);
    scr.current_attr = scr.roles.menu;
    size_t line = std::min(first, help.text_end);
    bool highlight = false;
    for (int row = FIRST_ROW; row <= LAST_ROW && line < help.text_end; ++row) {
        draw_line(s, row, help_line_at(help, line), highlight);
        line = next_help_line(help, line);
    }
    const uint8_t keep = scr.current_attr;
    scr.current_attr = scr.roles.menu;
    put_char(scr, FIRST_ROW, LEFT, MARK_UP);
    put_char(scr, LAST_ROW, LEFT, MARK_DOWN);
    put_char(scr, position_row(help, first, line), LEFT, MARK_POSITION);
    if (line >= help.text_end) {
        scr.current_attr = scr.roles.frame;
        put_text(scr, BOTTOM, 42, " END OF HELP TOPIC ");
    }
    scr.current_attr = keep;
    return line;
}

void view_help(Session& s, int topic) {
    Screen& scr = s.screen;
    const HelpState& help = s.help;
    const size_t top = help.topic[1];
    size_t current = help.topic[static_cast<size_t>(std::clamp(topic, 0, HELP_TOPICS - 1))];
    size_t shown_end = draw_help_window(s, current);
    for (;;) {
        wait_key(scr);
        const KeyCode k = read_key(scr);
        bool redraw = true;
        switch (k) {
            case key::ESC:
            case key::F10: return;
            case key::F2:
                print_help_text(s);
                redraw = false;
                break;
            case key::HOME: current = top; break;
            case key::UP:
                if (current <= top) {
                    s.machine.bell();
                    redraw = false;
                } else {
                    current = back_lines(help, current, 1);
                }
                break;
            case key::PGUP:
                if (current <= top) {
                    s.machine.bell();
                    redraw = false;
                } else {
                    current = back_lines(help, current, WINDOW_LINES);
                }
                break;
            case key::END:
                if (help.text_end <= top) s.machine.bell();
                current = back_lines(help, help.text_end, WINDOW_LINES);
                break;
            case key::DOWN: {
                const size_t next = next_help_line(help, current);
                if (current < help.text_end && next < help.text_end) {
                    current = next;
                } else {
                    s.machine.bell();
                    redraw = false;
                }
                break;
            }
            case key::PGDN:
                if (shown_end < help.text_end) {
                    current = shown_end;
                } else {
                    s.machine.bell();
                    redraw = false;
                }
                break;
            default:
                s.machine.bell();
                redraw = false;
                break;
        }
        if (redraw) shown_end = draw_help_window(s, current);
    }
}

}  // namespace kestra
