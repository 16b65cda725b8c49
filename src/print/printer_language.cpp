// Lays a printer byte stream out on US Letter sheets as the printer of each
// shipped driver would: Epson ESC/P (9 and 24 pins), the IBM Proprinter set
// (9 pins and the X24) and HP PCL 5.
#include "print/printer_language.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kestra {

// Models '1' to '4' each have a language of their own. '5', '6' and any other character reach the
// default and are read as PCL 5, so a new dot-matrix model needs its own case here.
PrinterLanguage printer_language(char model) {
    switch (model) {
        case '1': return PrinterLanguage::EscP9;
        case '2': return PrinterLanguage::EscP24;
        case '3': return PrinterLanguage::Proprinter9;
        case '4': return PrinterLanguage::Proprinter24;
        default: return PrinterLanguage::Pcl5;
    }
}

// Turns a stored x back into a text column by rounding to the nearest one, so a character up to
// half a column off the grid still counts for that column. A character left of PRINT_ORIGIN_X by
// more than half a column gives a negative result.
int printed_column(const PrintedChar& c) {
    return static_cast<int>(std::floor((c.x - PRINT_ORIGIN_X) / COLUMN_WIDTH + 0.5));
}

// The stored baseline lies BASELINE_OFFSET below the top of its line, as print() adds it. Taking
// it off first makes a character on the top line of the sheet row 0.
int printed_row(const PrintedChar& c) {
    return static_cast<int>(std::floor((c.baseline - BASELINE_OFFSET) / LINE_HEIGHT + 0.5));
}

namespace {

constexpr uint8_t ESC = 27;
constexpr int TAB_EVERY = 8;  // default tab stops, in columns
constexpr int MAX_TABS = 32;

// A reader of the stream that never reads past its end.
class ByteReader {
  public:
    // The reader keeps two pointers into the caller's bytes and copies nothing, so the bytes must
    // outlive it. Copying a reader copies just the position, which skip_job_language() uses to
    // look ahead.
    explicit ByteReader(std::string_view bytes)
        : p_(reinterpret_cast<const uint8_t*>(bytes.data())), end_(p_ + bytes.size()) {}
    bool at_end() const { return p_ >= end_; }
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    // The next byte; false at the end of the stream.
    bool take(uint8_t& b) {
        if (p_ >= end_) return false;
        b = *p_++;
        return true;
    }
    bool peek(uint8_t& b) const {
        if (p_ >= end_) return false;
        b = *p_;
        return true;
    }
    // A little-endian 16-bit count.
    bool take_word(size_t& n) {
        // When one byte is left, it is consumed and the call still fails; n then keeps the
        // caller's value.
        uint8_t lo = 0, hi = 0;
        if (!take(lo) || !take(hi)) return false;
        n = lo + 256u * hi;
        return true;
    }
    // A count larger than the rest of the stream stops at the end and is not reported. The next
    // take() fails instead, so a graphics block cut short ends the run quietly.
    void skip(size_t n) { p_ += std::min(n, left()); }
    // Valid only right after a take() that succeeded; at the start of the stream it would step in
    // front of the data.
    void back() { --p_; }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// What every language shares: the sheet being filled, the print position and
// the pages made so far.
class SheetWriter {
  public:
    virtual ~SheetWriter() = default;

    // Reads the whole stream: escape sequences, control bytes and text.
    void run(ByteReader& in) {
        uint8_t b = 0;
        // The truncation test comes before the read, so once a page or character limit is hit no
        // further byte is interpreted. Both ways out leave the pages made so far for finish().
        while (!stopped() && in.take(b)) {
            if (b == ESC) {
                if (!escape(in)) return;
            } else {
                control_or_text(b);
            }
        }
    }

    // Keeps a last page that no form feed ended, provided something was stored on it. After
    // truncation the unfinished page is dropped. The result is moved out, so this is called once,
    // after run().
    PrintedPages finish() {
        if (!page_.chars.empty() && !out_.truncated) out_.pages.push_back(std::move(page_));
        return std::move(out_);
    }
    bool stopped() const { return out_.truncated; }

  protected:
    // The page ends, printed or blank; the position moves to the top of the next.
    void end_page() {
        // At the page limit the current page is not added and the run is marked truncated. Callers
        // that go on to place text must test out_.truncated afterwards, as move_onto_sheet() does.
        if (out_.pages.size() >= MAX_PRINTED_PAGES) {
            out_.truncated = true;
            return;
        }
        out_.pages.push_back(std::move(page_));
        // The moved-from page is replaced by a new one, so the next sheet starts with no
        // characters. The position is left to the caller, because the top of a sheet differs
        // between the languages.
        page_ = PrintedPage{};
    }
    bool page_has_chars() const { return !page_.chars.empty(); }

    // A character at the print position; the position moves by its width.
    // A character past the right edge of the sheet is cut off.
    void print(uint8_t ch, double advance, uint8_t style) {
        // The sheet's left edge is the limit here, not the left margin: relative moves may end
        // left of the margin, and text may be printed there.
        if (x_ < 0) x_ = 0;
        // Plain spaces move the position but are not stored, so a page holding nothing else counts
        // as empty. An underlined space is stored because its line is visible. The 0.01 absorbs
        // rounding from many added advances, which could otherwise cut off a character that ends
        // exactly at the edge.
        if (x_ + advance <= SHEET_WIDTH + 0.01 && (ch != ' ' || (style & STYLE_UNDERLINE))) {
            // The sheet change waits until a character is about to be stored. Line feeds past the
            // bottom with nothing printed after them therefore make no extra pages.
            if (!move_onto_sheet()) return;
            if (page_.chars.size() < MAX_CHARS_PER_PAGE && total_chars_ < MAX_PRINTED_CHARS) {
                page_.chars.push_back({static_cast<float>(x_), static_cast<float>(y_ + BASELINE_OFFSET),
                                       static_cast<float>(advance), ch, style});
                ++total_chars_;
            } else {
                out_.truncated = true;
            }
        }
        // The position moves even when the character was a space or was cut off at the edge, so
        // whatever follows keeps its column.
        x_ += advance;
    }

    // The top of the first text line of a sheet, and the line top at which
    // the printer goes on to the next sheet by itself.
    virtual double first_line_top() const = 0;
    // Asked anew for each stored character, because form length, margins and line spacing can
    // change in the middle of a page.
    virtual double sheet_bottom() const = 0;
    // One escape sequence after its ESC; false when the stream ends inside it.
    virtual bool escape(ByteReader& in) = 0;
    // Gets every byte outside an escape sequence except ESC itself, including the values from 128
    // up, which both printers print as characters.
    virtual void control_or_text(uint8_t b) = 0;

    // Left edge of the next character, in points from the sheet's left edge. It may run past the
    // right edge, where print() drops characters until a return or a move brings it back.
    double x_ = PRINT_ORIGIN_X;
    double y_ = 0;  // top of the current text line, points from the sheet's top

  private:
    // Lines fed past the bottom of a sheet continue on the next sheets.
    bool move_onto_sheet() {
        // The distance past the bottom is carried over rather than lost. With a 792 point form and
        // its top at 0, a line at 800 ends the page and lands at 8 on the next sheet. A line at
        // 1600 ends two pages and lands at 16.
        while (y_ >= sheet_bottom() - 0.01) {
            const double area = std::max(sheet_bottom() - first_line_top(), LINE_HEIGHT);
            end_page();
            // The page limit also bounds this loop: when end_page() refuses another page, the
            // character is not printed.
            if (out_.truncated) return false;
            y_ = first_line_top() + std::max(0.0, y_ - first_line_top() - area);
        }
        if (y_ < 0) y_ = 0;
        return true;
    }

    PrintedPages out_;
    PrintedPage page_;
    // Counted over the whole run, next to the per-page limit, so that many full pages cannot grow
    // the result without bound.
    size_t total_chars_ = 0;
};

// Epson ESC/P and IBM Proprinter: dot-matrix printers on continuous forms
// whose form length starts out at 11 inches.
class DotMatrixPrinter : public SheetWriter {
  public:
    // Two independent facts are drawn from the language: the IBM flag picks the command set, and
    // the pin count picks the units of spacing and movement. The language is not looked at again.
    explicit DotMatrixPrinter(PrinterLanguage language)
        : ibm_(language == PrinterLanguage::Proprinter9 || language == PrinterLanguage::Proprinter24),
          pins24_(language == PrinterLanguage::EscP24 || language == PrinterLanguage::Proprinter24) {
        reset();
    }

  private:
    double first_line_top() const override { return 0; }
    double sheet_bottom() const override { return form_length_; }

    // Used at the start and by ESC @. It leaves the print position and the page alone, so a reset
    // in the middle of a line goes on from the same spot. Setting tab_count_ to 0 brings back the
    // default stops; the old values in tabs_ are then not read.
    void reset() {
        cpi_ = 10;
        condensed_ = double_width_ = line_double_width_ = false;
        underline_ = emphasis_ = double_strike_ = italic_ = false;
        extra_space_ = 0;
        line_spacing_ = stored_spacing_ = LINE_HEIGHT;
        form_length_ = SHEET_HEIGHT;
        left_ = PRINT_ORIGIN_X;
        tab_count_ = 0;
    }

    // The width of one character in points, worked out from the current modes at each use. At 10
    // cpi it is 7.2; condensed makes it 72 / 17.14, about 4.2, and double width turns 7.2 into
    // 14.4. Condensed has no effect at 15 cpi. The extra space is added after the doubling, so it
    // is not doubled itself.
    double advance() const {
        double cpi = cpi_;
        if (condensed_ && cpi_ < 15) cpi = cpi_ >= 12 ? 20 : 17.14;
        double a = 72.0 / cpi;
        if (double_width_ || line_double_width_) a *= 2;
        return a + extra_space_;
    }
    // Emphasis and double strike give the same look but are switched separately: after ESC E and
    // ESC G, an ESC F still leaves the text emphasized until ESC H.
    uint8_t style() const {
        return static_cast<uint8_t>((underline_ ? STYLE_UNDERLINE : 0) |
                                    (emphasis_ || double_strike_ ? STYLE_EMPHASIS : 0) |
                                    (italic_ ? STYLE_ITALIC : 0));
    }
    // A vertical unit of the fine spacing commands, in points.
    double fine_unit() const { return 72.0 / (pins24_ ? 180 : 216); }

    void line_feed(double amount) {
        y_ += amount;
        // The one-line double width ends with the line. ESC W is held in a field of its own and
        // carries on.
        line_double_width_ = false;
    }

    void tab() {
        const double column = advance();
        // The position in columns of the current character width. Stops are stored as column
        // numbers, so the same stop moves across the paper when the pitch changes.
        const double at = (x_ - left_) / column;
        for (int i = 0; i < tab_count_; ++i)
            if (tabs_[i] > at + 0.01) {
                x_ = left_ + tabs_[i] * column;
                return;
            }
        // With stops set but all of them passed, the tab does nothing; the default stops apply
        // only when no list is set.
        if (tab_count_ > 0) return;
        // Moves to the next multiple of 8 columns: from column 5 to 8, and from 8 to 16. The 0.01
        // keeps a position rounded to just under a stop from being sent to that same stop.
        x_ = left_ + (std::floor(at / TAB_EVERY + 0.01) + 1) * TAB_EVERY * column;
    }

    void control_or_text(uint8_t b) override {
        switch (b) {
            case '\r': x_ = left_; return;
            case '\n':
            case 11: line_feed(line_spacing_); return;
            case 12:
                // Ends the page even when it is blank. The horizontal position is kept, so text
                // after a form feed without a carriage return starts in the same column.
                end_page();
                y_ = 0;
                line_double_width_ = false;
                return;
            case 8: x_ = std::max(left_, x_ - advance()); return;
            case 9: tab(); return;
            case 14: line_double_width_ = true; return;
            case 15: condensed_ = true; return;
            case 18:
                condensed_ = false;
                // Leaving condensed also returns the IBM printers to 10 cpi; the Epson ones keep
                // the pitch chosen before.
                if (ibm_) cpi_ = 10;
                return;
            case 20: line_double_width_ = false; return;
            case 127: return;
            default:
                if (b < 32) return;
                print(b, advance(), style());
        }
    }

    // Switch arguments may come as the binary value 1 or as the digit '1'. Any other value turns
    // the mode off.
    static bool flag(uint8_t n) { return n == 1 || n == '1'; }

    // The list of a tab-setting command: ascending values ended by NUL.
    void read_tabs(ByteReader& in, bool keep) {
        int count = 0;
        uint8_t v = 0, last = 0;
        while (in.take(v) && v != 0) {
            // A value that does not rise ends the list without a NUL and is put back to be read as
            // ordinary data. In 8, 16, 5 the stops are 8 and 16, and the 5 is left for run().
            if (count > 0 && v <= last) {
                in.back();
                break;
            }
            if (keep && count < MAX_TABS) tabs_[count] = v;
            last = v;
            // After 32 stops the reading ends. A NUL left behind is harmless, since
            // control_or_text() ignores it.
            if (++count >= MAX_TABS) break;
        }
        // An empty list sets the count to 0, which brings back the stops at every 8 columns. With
        // keep false the list is just read past.
        if (keep) tab_count_ = std::min(count, MAX_TABS);
    }

    // A column graphics block: a 16-bit column count, each column so many bytes.
    static bool skip_columns(ByteReader& in, size_t bytes_per_column) {
        size_t n = 0;
        if (!in.take_word(n)) return false;
        in.skip(n * bytes_per_column);
        return true;
    }

    // Characters taken as glyphs whatever their value.
    void print_glyphs(ByteReader& in, size_t n) {
        uint8_t b = 0;
        while (n-- > 0 && in.take(b)) print(b, advance(), style());
    }

    // One escape sequence after its ESC; false when the stream ends inside it.
    bool escape(ByteReader& in) override {
        uint8_t c = 0, n = 0, m = 0;
        if (!in.take(c)) return false;
        // Codes common to both command sets are settled here, and the two language methods see
        // only what is left. A case added there for a letter listed here would never be reached.
        switch (c) {
            case '@':
                // The IBM printers do not reset on this code; its two bytes are read past.
                if (ibm_) return true;
                reset();
                return true;
            case '-':
                if (!in.take(n)) return false;
                underline_ = flag(n);
                return true;
            case 'E': emphasis_ = true; return true;
            case 'F': emphasis_ = false; return true;
            case 'G': double_strike_ = true; return true;
            case 'H': double_strike_ = false; return true;
            case 'W':
                if (!in.take(n)) return false;
                double_width_ = flag(n);
                return true;
            case 14: line_double_width_ = true; return true;
            case 15: condensed_ = true; return true;
            case '0': line_spacing_ = 9; return true;
            case '1': line_spacing_ = 7; return true;
            // For IBM this is what puts the spacing from ESC A into force; for Epson it returns to
            // the standard line height.
            case '2': line_spacing_ = ibm_ ? stored_spacing_ : LINE_HEIGHT; return true;
            case '3':
                if (!in.take(n)) return false;
                line_spacing_ = n * fine_unit();
                return true;
            case 'A':
                if (!in.take(n)) return false;
                // The IBM printers hold the new spacing back until ESC 2, while the Epson ones use
                // it at once. With 24 pins the unit is 1/60 inch, so 10 gives 12 points; with 9
                // pins the same value gives 10.
                if (ibm_) stored_spacing_ = n;
                else line_spacing_ = n * 72.0 / (pins24_ ? 60 : 72);
                return true;
            case 'J':
                if (!in.take(n)) return false;
                // Feeds the paper at once without line_feed(), so one-line double width stays on.
                y_ += n * fine_unit();
                return true;
            case 'C':
                if (!in.take(n)) return false;
                // A zero announces the length in inches in the next byte: 0, 11 gives 792 points.
                // Otherwise the length is counted in lines at the spacing in force now, and a
                // later spacing change does not alter it.
                if (n == 0) {
                    if (!in.take(m)) return false;
                    if (m > 0) form_length_ = m * 72.0;
                } else {
                    form_length_ = n * line_spacing_;
                }
                // A line count taken at zero or very small spacing could leave a form with no room
                // for text, so the length is held to at least one line.
                if (form_length_ < LINE_HEIGHT) form_length_ = LINE_HEIGHT;
                return true;
            case 'D': read_tabs(in, true); return true;
            case 'B': read_tabs(in, false); return true;
            case 'K':
            case 'L':
            case 'Y':
            case 'Z': return skip_columns(in, 1);
            case '*': {
                if (!in.take(m)) return false;
                // The mode decides the bytes per column, and a wrong size would make the rest of
                // the picture print as text. Mode 33 with 100 columns skips 300 bytes.
                return skip_columns(in, m < 32 ? 1 : m < 64 ? 3 : 6);
            }
            case '[': {  // an extended command: letter, 16-bit length, data
                size_t len = 0;
                if (!in.take(m) || !in.take_word(len)) return false;
                in.skip(len);
                return true;
            }
            case 'S':
            case 'N':
            case 'U':
            case 'I':
            case 25: in.skip(1); return true;
            default: return ibm_ ? ibm_escape(in, c) : escp_escape(in, c);
        }
    }

    bool escp_escape(ByteReader& in, uint8_t c) {
        uint8_t n = 0, m = 0;
        size_t len = 0;
        switch (c) {
            case 'P': cpi_ = 10; return true;
            case 'M': cpi_ = 12; return true;
            case 'g': cpi_ = 15; return true;
            case '4': italic_ = true; return true;
            case '5': italic_ = false; return true;
            case '!':
                if (!in.take(n)) return false;
                // One byte replaces pitch and look together, so bits that are clear switch their
                // modes off. The value 137 is 128 + 8 + 1: underline, emphasis and 12 cpi, with
                // the rest off.
                cpi_ = (n & 1) ? 12 : 10;
                condensed_ = n & 4;
                emphasis_ = n & 8;
                double_strike_ = n & 16;
                double_width_ = n & 32;
                italic_ = n & 64;
                underline_ = n & 128;
                return true;
            case ' ':
                if (!in.take(n)) return false;
                extra_space_ = n * 72.0 / (pins24_ ? 180 : 120);
                return true;
            case 'l':
                if (!in.take(n)) return false;
                // The margin is measured at the plain pitch, without regard to condensed or double
                // width, and stays put when the pitch changes later. The print position moves
                // there at the next carriage return.
                left_ = PRINT_ORIGIN_X + n * 72.0 / cpi_;
                return true;
            case '$':
                if (!in.take_word(len)) return false;
                // Absolute from the left margin in 1/60 inch: a value of 60 lies one inch to the
                // right of it.
                x_ = left_ + len * 72.0 / 60;
                return true;
            case '\\': {
                if (!in.take_word(len)) return false;
                // The word holds a signed step, so 65416 becomes -120, one inch to the left with 9
                // pins. The result is held at the left margin.
                const auto step = static_cast<int16_t>(static_cast<uint16_t>(len));
                x_ = std::max(left_, x_ + step * 72.0 / (pins24_ ? 180 : 120));
                return true;
            }
            case '+':
                if (!in.take(n)) return false;
                line_spacing_ = n * 72.0 / 360;
                return true;
            case 'j':
                if (!in.take(n)) return false;
                // Feeds backwards but not above the top of the current sheet; a page already ended
                // cannot be reached again.
                y_ = std::max(0.0, y_ - n * 72.0 / 216);
                return true;
            case '^':
                if (!in.take(m)) return false;
                return skip_columns(in, 2);
            case 'b':
                if (!in.take(n)) return false;
                read_tabs(in, false);
                return true;
            case 'e':
            case 'f':
            case '?':
            case 'c': in.skip(2); return true;
            case ':':
            case 'X': in.skip(3); return true;
            case '&': {  // user-defined characters: NUL, first, last, then each pattern
                // The first take() into n reads the leading NUL and the second overwrites it with
                // the first character code.
                if (!in.take(n) || !in.take(n) || !in.take(m)) return false;
                // The counter is an int because a last code of 255 would make a byte counter wrap
                // around and never end the loop. Testing for the end of the stream stops a range
                // whose patterns are cut short.
                for (int ch = n; ch <= m && !in.at_end(); ++ch) {
                    if (pins24_) {
                        uint8_t a0 = 0, width = 0, a2 = 0;
                        if (!in.take(a0) || !in.take(width) || !in.take(a2)) return false;
                        // The 24-pin pattern is three header bytes, the middle one its width, then
                        // three bytes per column. A width of 30 skips 90 bytes.
                        in.skip(width * 3u);
                    } else {
                        in.skip(12);
                    }
                }
                return true;
            }
            case '(':  // an extended command: letter, 16-bit length, data
                if (!in.take(m) || !in.take_word(len)) return false;
                in.skip(len);
                return true;
            case '.': return skip_raster(in);
            case 'x':
            case 'k':
            case 't':
            case 'R':
            case 'p':
            case 's':
            case 'i':
            case 'r':
            case 'q':
            case 'a':
            case 'h':
            case 'm':
            case 'w':
            case 'Q':
            case '/':
            case '%':
            case 'y': in.skip(1); return true;
            default: return true;  // an unknown code: the two bytes are read past
        }
    }

    // Raster graphics: mode, two densities, band height, a 16-bit dot width,
    // then the rows, plain or run-length coded.
    static bool skip_raster(ByteReader& in) {
        uint8_t mode = 0, v = 0, h = 0, rows = 0;
        size_t dots = 0;
        if (!in.take(mode) || !in.take(v) || !in.take(h) || !in.take(rows) || !in.take_word(dots))
            return false;
        // Dots are rounded up to whole bytes in each row: 10 dots take 2 bytes, so 24 rows take
        // 48.
        size_t bytes = rows * ((dots + 7) / 8);
        if (mode == 0) {
            in.skip(bytes);
            return true;
        }
        uint8_t counter = 0;
        while (bytes > 0 && in.take(counter)) {
            // A counter below 128 announces one more literal byte than its value, so 2 is followed
            // by 3 bytes. From 128 on, one byte is repeated 257 minus the counter times, so 254
            // stands for 3 copies.
            const size_t run = counter < 128 ? counter + 1u : 257u - counter;
            in.skip(counter < 128 ? run : 1);
            // The count falls by the unpacked size, not by the bytes read. Taking the smaller
            // value keeps an overlong last run from wrapping the unsigned count.
            bytes -= std::min(bytes, run);
        }
        return true;
    }

    bool ibm_escape(ByteReader& in, uint8_t c) {
        uint8_t n = 0, m = 0;
        size_t len = 0;
        switch (c) {
            case ':': cpi_ = 12; return true;
            case 'P':
            case '5':
            case '_':
            case 'Q': in.skip(1); return true;
            case 'X':
                if (!in.take(n) || !in.take(m)) return false;
                // Margin columns count from 1, so column 1 is the print origin, and 0 keeps the
                // present margin. The right margin in m is read but has no effect on the layout.
                if (n > 0) left_ = PRINT_ORIGIN_X + (n - 1) * 72.0 / cpi_;
                return true;
            case 'R': tab_count_ = 0; return true;
            case '\\':
                if (!in.take_word(len)) return false;
                // The counted bytes go straight to print(), so control values and even ESC among
                // them are printed as characters instead of being obeyed.
                print_glyphs(in, len);
                return true;
            case '^': print_glyphs(in, 1); return true;
            case 'd':
                if (!in.take_word(len)) return false;
                x_ += len * 72.0 / 120;
                return true;
            case '=':
                if (!in.take_word(len)) return false;
                in.skip(len);
                return true;
            default: return true;  // an unknown code: the two bytes are read past
        }
    }

    const bool ibm_;
    const bool pins24_;
    double cpi_ = 10;
    // Condensed and double width are kept apart from cpi_, so switching them off returns to the
    // chosen pitch without having to remember it.
    bool condensed_ = false, double_width_ = false, line_double_width_ = false;
    bool underline_ = false, emphasis_ = false, double_strike_ = false, italic_ = false;
    double extra_space_ = 0;
    double line_spacing_ = LINE_HEIGHT;
    double stored_spacing_ = LINE_HEIGHT;  // the Proprinter's ESC A, taken up by ESC 2
    double form_length_ = SHEET_HEIGHT;
    double left_ = PRINT_ORIGIN_X;
    // Column numbers in ascending order, counted from the left margin. Just the first tab_count_
    // entries are valid.
    std::array<uint8_t, MAX_TABS> tabs_{};
    int tab_count_ = 0;
};

// HP PCL 5: a page printer with a logical page a quarter inch in from the
// sheet's left edge, a top margin and a text length, and two selected fonts.
class PclPrinter : public SheetWriter {
  public:
    // The reset also sets the starting position, since text begins below the top margin and not at
    // the sheet's top as in the base class.
    PclPrinter() { reset(); }

  private:
    struct Font {
        double pitch = 10;
        bool bold = false;
        bool italic = false;
    };

    double first_line_top() const override { return top_margin_; }
    double sheet_bottom() const override {
        // With the perforation skip on, the text area ends after its lines, by default 3 + 60 = 63
        // lines down the sheet. A large top margin can bring the computed line count to zero or
        // below, so at least one line is assumed.
        return perforation_skip_ ? top_margin_ + std::max(text_lines_, 1) * vmi_ : SHEET_HEIGHT;
    }

    void reset() {
        primary_ = secondary_ = Font{};
        secondary_on_ = false;
        hmi_ = 72.0 / primary_.pitch;
        underline_ = false;
        vmi_ = LINE_HEIGHT;
        top_margin_ = 3 * LINE_HEIGHT;
        text_lines_ = 60;
        perforation_skip_ = true;
        left_ = PRINT_ORIGIN_X;
        line_termination_ = 0;
        // Forgets the saved positions; later pops do nothing until a new push.
        pushed_ = 0;
        x_ = left_;
        y_ = top_margin_;
    }

    const Font& font() const { return secondary_on_ ? secondary_ : primary_; }
    uint8_t style() const {
        return static_cast<uint8_t>((underline_ ? STYLE_UNDERLINE : 0) | (font().bold ? STYLE_EMPHASIS : 0) |
                                    (font().italic ? STYLE_ITALIC : 0));
    }
    void select(bool secondary) {
        secondary_on_ = secondary;
        // Choosing a font also sets the character width from its pitch, so a width given earlier
        // by ESC &k#H does not survive a shift-out or shift-in.
        hmi_ = 72.0 / font().pitch;
    }

    void carriage_return() { x_ = left_; }
    void line_feed() { y_ += vmi_; }
    void form_feed() {
        end_page();
        y_ = top_margin_;
    }

    void control_or_text(uint8_t b) override {
        switch (b) {
            case '\r':
                carriage_return();
                // Bit 0 adds a line feed to each carriage return; bit 1 adds a carriage return to
                // line feeds and form feeds. A value of 3 does both.
                if (line_termination_ & 1) line_feed();
                return;
            case '\n':
                if (line_termination_ & 2) carriage_return();
                line_feed();
                return;
            case 12:
                if (line_termination_ & 2) carriage_return();
                form_feed();
                return;
            case 8: x_ = std::max(left_, x_ - hmi_); return;
            case 9: {
                const double span = TAB_EVERY * hmi_;
                // The character width may have been set to zero, and the test on span then keeps
                // the division from being reached.
                if (span > 0) x_ = left_ + (std::floor((x_ - left_) / span + 0.01) + 1) * span;
                return;
            }
            case 14: select(true); return;
            case 15: select(false); return;
            case 127: return;
            default:
                if (b < 32) return;
                print(b, hmi_, style());
        }
    }

    bool escape(ByteReader& in) override {
        uint8_t c = 0;
        if (!in.take(c)) return false;
        // These characters open a command with values; the others that follow ESC are complete
        // two-byte codes.
        if (c >= 0x21 && c <= 0x2F) return parameterized(in, c);
        switch (c) {
            case 'E':
                // A reset ends the page only if something was stored on it, so a reset at the
                // start of a job or right after a form feed adds no blank sheet.
                if (page_has_chars()) end_page();
                reset();
                return true;
            case '9': left_ = PRINT_ORIGIN_X; return true;
            case '=': y_ += vmi_ / 2; return true;
            default: return true;  // display functions and unknown codes: read past
        }
    }

    // A value field: optional sign, digits, optional fraction.
    struct Value {
        double number = 0;
        bool sign = false;
    };
    static Value read_value(ByteReader& in) {
        Value v;
        uint8_t b = 0;
        bool negative = false;
        if (in.peek(b) && (b == '+' || b == '-')) {
            // The sign is kept apart from the number because it makes a position relative: "+0"
            // stays in place, while "0" goes to the origin.
            v.sign = true;
            negative = b == '-';
            in.skip(1);
        }
        while (in.peek(b) && b >= '0' && b <= '9') {
            // Further digits are consumed but ignored once the number reaches a million, so
            // 12345678 is read as 1234567. This keeps the later conversions to int in range.
            if (v.number < 1e6) v.number = v.number * 10 + (b - '0');
            in.skip(1);
        }
        if (in.peek(b) && b == '.') {
            in.skip(1);
            double scale = 0.1;
            while (in.peek(b) && b >= '0' && b <= '9') {
                v.number += (b - '0') * scale;
                scale /= 10;
                in.skip(1);
            }
        }
        if (negative) v.number = -v.number;
        return v;
    }

    // ESC, a parameterized character, a group character, then one or more
    // value and parameter pairs; a lower-case parameter joins the next pair.
    bool parameterized(ByteReader& in, uint8_t param) {
        uint8_t group = 0, b = 0;
        if (!in.peek(b)) return false;
        // The group character is optional; without one, group stays 0 and matches none of the
        // group tests in command().
        if (b >= 0x60 && b <= 0x7E) {
            group = b;
            in.skip(1);
        }
        for (;;) {
            const Value v = read_value(in);
            uint8_t t = 0;
            if (!in.take(t)) return false;
            const bool last = t >= 0x40 && t <= 0x5E;
            if (!last && !(t >= 0x60 && t <= 0x7E)) {
                // Pairs that came before this byte have already taken effect and stay in force.
                in.back();  // not a command after all: the byte is read as itself
                return true;
            }
            // A lower-case parameter is folded to its capital, so command() knows one form. In ESC
            // &l6d3E the pair 6d sets 6 lines per inch, then 3E sets the top margin at 3 of those
            // lines, 36 points. Pairs act in the order given.
            if (!command(in, param, group, v, static_cast<uint8_t>(last ? t : t - 0x20))) return false;
            if (last) return true;
        }
    }

    // An absolute position from the origin, or a signed move from where it is.
    static void move_to(const Value& v, double unit, double& at, double origin) {
        at = v.sign ? at + v.number * unit : origin + v.number * unit;
    }

    // One command; false when the stream ends inside its data.
    bool command(ByteReader& in, uint8_t param, uint8_t group, const Value& v, uint8_t t) {
        const double n = v.number;
        if (t == 'W') {  // fonts, raster rows, patterns, configuration: binary data
            // This stands ahead of the group tests so that binary data is passed over for any
            // group; otherwise its bytes would be printed. A negative count is taken as zero,
            // since converting it to an unsigned size is not defined.
            in.skip(static_cast<size_t>(std::max(0.0, n)));
            return true;
        }
        if (param == '&' && group == 'p' && t == 'X') {  // transparent print data
            for (size_t k = static_cast<size_t>(std::max(0.0, n)); k > 0; --k) {
                uint8_t b = 0;
                if (!in.take(b)) return false;
                // Each byte is printed whatever its value, so an ESC or a line feed in this data
                // does not act as one.
                print(b, hmi_, style());
            }
            return true;
        }
        if (param == '%') {
            // What follows here is not PCL, so it is consumed at once, before run() can take it
            // for text.
            if (t == 'B') skip_vector_graphics(in);
            if (t == 'X') skip_job_language(in);
            return true;
        }
        if ((param == '(' || param == ')') && group == 's') {
            Font& f = param == '(' ? primary_ : secondary_;
            // The limits keep the pitch above zero, as it is used as a divisor, and the width
            // between 0.72 and 144 points.
            if (t == 'H' && n > 0) f.pitch = std::clamp(n, 0.5, 100.0);
            if (t == 'B') f.bold = n > 0;
            if (t == 'S') f.italic = (static_cast<int>(n) & 1) != 0;
            // The width follows at once only when the changed font is the one in use. For the
            // other font, select() picks up the new pitch later.
            if (t == 'H' && (param == '(') != secondary_on_) hmi_ = 72.0 / font().pitch;
            return true;
        }
        if (param == '&' && group == 'k') {
            // Counted in 1/120 inch: 12 gives 7.2 points, the width at 10 characters per inch. It
            // overrides the pitch until a font or pitch command sets the width again.
            if (t == 'H' && n >= 0) hmi_ = std::min(n, 1000.0) * 72.0 / 120;
            if (t == 'S') {
                primary_.pitch = n == 2 ? 16.67 : n == 4 ? 12 : 10;
                if (!secondary_on_) hmi_ = 72.0 / primary_.pitch;
            }
            if (t == 'G') line_termination_ = static_cast<int>(n) & 3;
            return true;
        }
        if (param == '&' && group == 'd') {
            underline_ = t == 'D';
            return true;
        }
        if (param == '&' && group == 'l') {
            line_command(v, t);
            return true;
        }
        if (param == '&' && group == 'a') {
            if (t == 'C') move_to(v, hmi_, x_, PRINT_ORIGIN_X);
            if (t == 'H') move_to(v, 0.1, x_, PRINT_ORIGIN_X);
            if (t == 'R') move_to(v, vmi_, y_, top_margin_);
            // The position given is a baseline while y_ is the top of a line, so the absolute
            // origin is raised by BASELINE_OFFSET. Rows, just above, name whole lines and need no
            // such shift.
            if (t == 'V') move_to(v, 0.1, y_, top_margin_ - BASELINE_OFFSET);
            // The margin is fixed in points at the current width; later width changes do not move
            // it, and the print position stays where it is.
            if (t == 'L') left_ = PRINT_ORIGIN_X + std::max(0.0, n) * hmi_;
            clamp_position();
            return true;
        }
        if (param == '*' && group == 'p') {
            // Dots of 1/300 inch, so 300 moves by 72 points.
            if (t == 'X') move_to(v, 72.0 / 300, x_, PRINT_ORIGIN_X);
            if (t == 'Y') move_to(v, 72.0 / 300, y_, top_margin_ - BASELINE_OFFSET);
            clamp_position();
            return true;
        }
        if (param == '&' && group == 'f' && t == 'S') {
            // pushed_ is the next free slot. A push onto a full stack of 20 and a pop from an
            // empty one are both ignored.
            if (n == 0 && pushed_ < static_cast<int>(stack_.size())) stack_[pushed_++] = {x_, y_};
            if (n == 1 && pushed_ > 0) {
                --pushed_;
                x_ = stack_[pushed_][0];
                y_ = stack_[pushed_][1];
            }
            return true;
        }
        return true;  // a code that does not change the printed text
    }

    void line_command(const Value& v, uint8_t t) {
        const double n = v.number;
        switch (t) {
            case 'D':
                // Lines per inch: 8 gives 9 points. Zero is refused because it would divide by
                // zero. The number of text lines stays as it was, so the text area shrinks or
                // grows with the spacing.
                if (n > 0 && n <= 48) vmi_ = 72.0 / n;
                return;
            case 'C':
                // The same spacing in 1/48 inch: 8 gives 12 points.
                if (n >= 0 && n <= 1000) vmi_ = n * 72.0 / 48;
                return;
            case 'E':
                if (n >= 0 && n * vmi_ < SHEET_HEIGHT) {
                    // On a page not yet begun the text starts at the new margin.
                    if (!page_has_chars() && y_ == top_margin_) y_ = n * vmi_;
                    top_margin_ = n * vmi_;
                    // The text fills the rest of the sheet down to half an inch from the bottom:
                    // at 12 points and a margin of 3 lines, (792 - 36 - 36) / 12 = 60. It replaces
                    // an earlier text length, so a length command takes effect only after the
                    // margin command.
                    text_lines_ = vmi_ > 0 ? static_cast<int>((SHEET_HEIGHT - top_margin_ - 36) / vmi_) : 1;
                }
                return;
            case 'F':
                if (n >= 1 && n <= 1000) text_lines_ = static_cast<int>(n);
                return;
            case 'L': perforation_skip_ = n != 0; return;
            default: return;
        }
    }

    void clamp_position() {
        // Positions may lie up to a second sheet beyond the edges. A line below the bottom is thus
        // still carried over by move_onto_sheet(), while huge values are cut down.
        x_ = std::clamp(x_, 0.0, SHEET_WIDTH * 2);
        y_ = std::clamp(y_, 0.0, SHEET_HEIGHT * 2);
    }

    // Vector graphics run until the printer is sent back to PCL or reset.
    static void skip_vector_graphics(ByteReader& in) {
        uint8_t b = 0;
        while (in.take(b)) {
            uint8_t next = 0;
            if (b == ESC && in.peek(next) && (next == '%' || next == 'E')) {
                // The ESC is put back so that run() reads the whole sequence; a reset found here
                // still ends the page and restores the defaults.
                in.back();
                return;
            }
        }
    }

    // After the universal exit, job language lines ("@PJL ...") are read past.
    static void skip_job_language(ByteReader& in) {
        static constexpr std::string_view PJL = "@PJL";
        for (;;) {
            // The comparison runs on a copy, so when the next bytes are not job language nothing
            // has been consumed and they are read as print data.
            ByteReader probe = in;
            bool match = probe.left() >= PJL.size();
            for (size_t i = 0; match && i < PJL.size(); ++i) {
                uint8_t b = 0;
                probe.take(b);
                // Clearing bit 5 turns lower-case letters into capitals and leaves '@' as it is,
                // so "@pjl" matches too.
                match = (b & 0xDF) == static_cast<uint8_t>(PJL[i]);
            }
            if (!match) return;
            uint8_t b = 0;
            while (in.take(b) && b != '\n') {}
        }
    }

    Font primary_, secondary_;
    bool secondary_on_ = false;
    double hmi_ = COLUMN_WIDTH;
    bool underline_ = false;
    double vmi_ = LINE_HEIGHT;
    double top_margin_ = 3 * LINE_HEIGHT;
    int text_lines_ = 60;
    bool perforation_skip_ = true;
    double left_ = PRINT_ORIGIN_X;
    int line_termination_ = 0;
    // Saved x and y pairs, in points, as they were when pushed; later margin changes do not shift
    // them.
    std::array<std::array<double, 2>, 20> stack_{};
    int pushed_ = 0;
};

}  // namespace

PrintedPages lay_out_printer_bytes(std::string_view bytes, PrinterLanguage language) {
    // Each call builds a new reader and a new printer, so no margin, font or position carries over
    // from one stream to the next.
    ByteReader in(bytes);
    if (language == PrinterLanguage::Pcl5) {
        PclPrinter printer;
        printer.run(in);
        return printer.finish();
    }
    DotMatrixPrinter printer(language);
    printer.run(in);
    return printer.finish();
}

}  // namespace kestra
