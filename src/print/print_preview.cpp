// The print preview: the job printed into memory, laid out as the printer
// model prints it, and paged through on the screen.
#include "print/print_preview.h"

#include <algorithm>
#include <string>
#include <vector>

#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/printer_language.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {

namespace {

// A US Letter sheet in text cells at 10 characters and 6 lines per inch.
constexpr int SHEET_ROWS = 66;
constexpr int SHEET_COLS = 85;
constexpr int WINDOW_ROWS = 23;
constexpr int STATUS_ROW = 24;

struct SheetCell {
    uint8_t ch = ' ';
    uint8_t style = 0;
};

// The printed page as text cells; of characters printed on one cell the
// last one shows, as the last one struck covers the paper there.
std::vector<SheetCell> sheet_cells(const PrintedPage& page) {
    std::vector<SheetCell> cells(static_cast<size_t>(SHEET_ROWS * SHEET_COLS));
    for (const PrintedChar& c : page.chars) {
        const int row = printed_row(c), col = printed_column(c);
        if (row < 0 || row >= SHEET_ROWS || col < 0 || col >= SHEET_COLS) continue;
        cells[static_cast<size_t>(row * SHEET_COLS + col)] = {c.ch, c.style};
    }
    return cells;
}

// Underline and emphasis as the display shows them: the underline
// attribute of a monochrome display, a colour of its own on a colour one,
// emphasis in the bright foreground.
uint8_t cell_attribute(const Session& s, uint8_t style) {
    const uint8_t normal = s.screen.roles.normal;
    uint8_t attr = normal;
    if (style & STYLE_UNDERLINE)
        attr = s.shell.display_type == 'M' ? 0x01 : static_cast<uint8_t>((normal & 0xF0) | 0x03);
    if (style & STYLE_EMPHASIS) attr |= 0x08;
    return attr;
}

void draw_window(Session& s, const std::vector<SheetCell>& cells, int top, int left) {
    for (int r = 0; r < WINDOW_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) {
            const SheetCell& cell = cells[static_cast<size_t>((top + r) * SHEET_COLS + left + c)];
            fill_rect(s.screen, r + 1, c + 1, r + 1, c + 1, cell.ch, cell_attribute(s, cell.style));
        }
}

void draw_status(Session& s, size_t page, size_t pages) {
    clear_window(s.screen, 0, STATUS_ROW, 1, STATUS_ROW, SCREEN_COLS);
    const std::string where = "Page " + std::to_string(page) + " of " + std::to_string(pages);
    put_text(s.screen, STATUS_ROW, 3, where);
    put_text(s.screen, STATUS_ROW, 24, "PgDn/PgUp  Home/End  \x18\x19\x1b\x1a scroll  Esc back");
}

}  // namespace

void show_printed_pages(Session& s, const PrintedPages& pages) {
    const uint8_t saved_attr = s.screen.current_attr;
    s.screen.current_attr = s.screen.roles.normal;
    hide_cursor(s.screen, true);
    const size_t count = std::max<size_t>(pages.pages.size(), 1);
    const PrintedPage blank;
    size_t page = 0;
    int top = 0, left = 0;
    std::vector<SheetCell> cells;
    size_t drawn = count;  // the page whose cells are made
    for (;;) {
        if (drawn != page) {
            cells = sheet_cells(pages.pages.empty() ? blank : pages.pages[page]);
            drawn = page;
        }
        draw_window(s, cells, top, left);
        draw_status(s, page + 1, count);
        const KeyCode k = read_key(s.screen);
        switch (k) {
            case key::PGDN:
                if (page + 1 < count) ++page, top = left = 0;
                break;
            case key::PGUP:
                if (page > 0) --page, top = left = 0;
                break;
            case key::HOME: page = 0, top = left = 0; break;
            case key::END: page = count - 1, top = left = 0; break;
            case key::DOWN: top = std::min(top + 1, SHEET_ROWS - WINDOW_ROWS); break;
            case key::UP: top = std::max(top - 1, 0); break;
            case key::RIGHT: left = std::min(left + 1, SHEET_COLS - SCREEN_COLS); break;
            case key::LEFT: left = std::max(left - 1, 0); break;
            case key::ESC:
            case key::F10:
                hide_cursor(s.screen, false);
                s.screen.current_attr = saved_attr;
                clear_status(s.screen);
                clear_screen(s.screen);
                return;
            default: break;
        }
    }
}

void print_preview(Session& s) {
    show_status(s.screen, "Preview:  5 Whole Return  6 Selected Forms  7 Letters Only  8 Blank Forms");
    const KeyCode k = read_key(s.screen);
    clear_status(s.screen);
    if (k < '5' || k > '8') return;
    // The pages are built without the pauses for the paper.
    const char selection = print_flag(s.options, PrintFlag::Selection);
    const char pause = print_flag(s.options, PrintFlag::Pause);
    set_print_flag(s.options, PrintFlag::Selection, static_cast<char>('1' + (k - '5')));
    set_print_flag(s.options, PrintFlag::Pause, 'N');
    PdfOutput& out = s.print.pdf;
    out.preview = true;
    out.bytes.clear();
    s.print.output_lost = false;
    print_job_pages(s, out.job_returns);
    out.preview = false;
    set_print_flag(s.options, PrintFlag::Pause, pause);
    const PrintedPages pages = lay_out_printer_bytes(out.bytes, printer_language(printer_model(s.options)));
    out.bytes.clear();
    out.bytes.shrink_to_fit();
    set_print_flag(s.options, PrintFlag::Selection, selection);
    show_printed_pages(s, pages);
}

}  // namespace kestra
