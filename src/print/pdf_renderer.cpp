// Draws printed pages into a PDF held in memory, in the monospace type
// compiled into the program. Each glyph stands at its own printed place:
// characters that follow each other at the advance of their cell are shown
// as one string, a gap of whole cells is filled with blanks, any other
// place is reached with a move. The printed sheet is laid inside the margin
// an office printer can print.
#include "print/pdf_renderer.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/cp437.h"
#include "print/monospace_font.h"
#include "print/pdf_file.h"
#include "print/truetype_subset.h"

namespace kestra {

namespace {

// The point size of the text: a line at 6 lines per inch is 12 points
// high, and the type a hair smaller, so that a reader of the PDF that counts
// the lines between two texts by the type size counts each line once even
// when the sheet is scaled to fit.
constexpr double FONT_SIZE = 11.99;
constexpr double UNDERLINE_DROP = 1.8;
constexpr double UNDERLINE_WIDTH = 0.7;
// Office laser and inkjet printers print nothing in the outer quarter inch.
constexpr double UNPRINTABLE_MARGIN = 18.0;
// Places are written in thousandths of a point; a glyph within that of the
// place the one before it leaves needs no move.
constexpr double PLACE_TOLERANCE = 0.001;
// The widest gap between two characters of a line filled with blanks
// rather than reached with a move.
constexpr long MAX_BLANKS = 8;
constexpr int LOOKS = 4;

int look_of(uint8_t style) { return ((style & STYLE_EMPHASIS) ? 1 : 0) | ((style & STYLE_ITALIC) ? 2 : 0); }

// Appends value / 10^decimals without trailing zeros.
void append_fixed(std::string& out, long long value, int decimals) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    long long unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value / unit).ptr);
    long long fraction = value % unit;
    if (fraction == 0) return;
    out += '.';
    for (long long place = unit / 10; fraction != 0; place /= 10) {
        out += static_cast<char>('0' + fraction / place);
        fraction %= place;
    }
}

long long thousandths(double v) { return std::llround(v * 1000); }

// The width a face's glyphs are written with, in hundredths of a
// thousandth of the type size: a hair under their advance, so that a reader
// that measures the text by the widths sees each word end just short of the
// cell that follows it, never on its edge, where rounding would decide.
long long width_hundredths(const MonospaceFace& f) {
    return (static_cast<long long>(f.advance) * 100000 - 1) / f.units_per_em;
}

// Where the printed sheet lands on the PDF page: each axis of the sheet is
// moved, and scaled only when its text is wider or taller than the printable
// area, so a page of 80 columns keeps its 10 characters per inch.
struct Placement {
    double x_scale = 1, x_offset = 0;
    double y_scale = 1, y_offset = 0;
    double x_of(double x) const { return x_offset + x * x_scale; }
    // From the sheet's top edge to the PDF page's bottom edge.
    double y_of(double y) const { return SHEET_HEIGHT - (y_offset + y * y_scale); }
};

struct Span {
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    void take(double from, double to) {
        low = std::min(low, from);
        high = std::max(high, to);
    }
};

// The scale and offset that bring [low, high] inside the printable part of a
// sheet side of the given length.
void fit_axis(const Span& span, double length, double& scale, double& offset) {
    const double first = UNPRINTABLE_MARGIN, last = length - UNPRINTABLE_MARGIN;
    if (span.low > span.high) return;  // nothing printed
    if (span.high - span.low > last - first) {
        scale = (last - first) / (span.high - span.low);
        offset = first - span.low * scale;
        return;
    }
    scale = 1;
    offset = span.low < first ? first - span.low : (span.high > last ? last - span.high : 0);
}

// One placement for the whole document, so every page of a return is laid
// out alike: the text of all pages, glyphs to their full height, fitted in.
Placement place_on_sheet(const PrintedPages& pages) {
    double ascent = 0, descent = 0;
    for (const MonospaceFace& f : MONOSPACE_FACES) {
        ascent = std::max(ascent, static_cast<double>(f.ascender) / f.units_per_em);
        descent = std::max(descent, -static_cast<double>(f.descender) / f.units_per_em);
    }
    const double above = ascent * FONT_SIZE, below = descent * FONT_SIZE;
    Span across, down;
    for (const PrintedPage& page : pages.pages)
        for (const PrintedChar& c : page.chars) {
            across.take(c.x, c.x + c.advance);
            down.take(c.baseline - above, c.baseline + below);
        }
    Placement p;
    fit_axis(across, SHEET_WIDTH, p.x_scale, p.x_offset);
    fit_axis(down, SHEET_HEIGHT, p.y_scale, p.y_offset);
    return p;
}

// The bytes each look shows in the document; a look that shows nothing is
// not embedded. The blank is in every face used, for the gaps it fills.
struct Shown {
    std::array<std::bitset<256>, LOOKS> by_look;
    std::bitset<256> all;
    explicit Shown(const PrintedPages& pages) {
        for (const PrintedPage& page : pages.pages)
            for (const PrintedChar& c : page.chars) by_look[static_cast<size_t>(look_of(c.style))].set(c.ch);
        for (std::bitset<256>& b : by_look) {
            if (b.any()) b.set(' ');
            all |= b;
        }
    }
};

// The drawing operators of one page: text in one text object, then the
// underlines as filled rectangles.
class PageContent {
  public:
    explicit PageContent(const Placement& at)
        : at_(at),
          size_(thousandths(FONT_SIZE * at.y_scale)),
          leading_(thousandths(LINE_HEIGHT * at.y_scale)) {
        out_ = "BT\n";
        append_fixed(out_, leading_, 3);
        out_ += " TL\n";
    }

    void add(const PrintedChar& c) {
        underline(c);
        use(look_of(c.style), c.advance);
        const double x = at_.x_of(c.x);
        const long long y = thousandths(at_.y_of(c.baseline));
        if (!placed_ || y != line_y_ || !follow(x)) move_to(x, y);
        show(c.ch);
        previous_ = &c;
    }

    std::string finish() {
        close_string();
        close_underline();
        out_ += "ET\n";
        if (!rectangles_.empty()) {
            out_ += rectangles_;
            out_ += "f\n";
        }
        return std::move(out_);
    }

  private:
    // The face and the horizontal scaling that make the glyphs' outlines as
    // wide as their printed cells; the text moves on by the written widths.
    void use(int look, float advance) {
        const MonospaceFace& face = MONOSPACE_FACES[static_cast<size_t>(look)];
        const double em_per_percent = (size_ / 1000.0) / 100.0;
        const double glyph_width = static_cast<double>(face.advance) / face.units_per_em;
        const long long scaling =
            std::llround(advance * at_.x_scale / (glyph_width * em_per_percent) * 10000);
        if (look == look_ && scaling == scaling_) return;
        close_string();
        if (look != look_) {
            out_ += "/F";
            out_ += static_cast<char>('0' + look);
            out_ += ' ';
            append_fixed(out_, size_, 3);
            out_ += " Tf\n";
        }
        if (scaling != scaling_) {
            append_fixed(out_, scaling, 4);
            out_ += " Tz\n";
        }
        look_ = look;
        scaling_ = scaling;
        advance_ = static_cast<double>(width_hundredths(face)) / 100000.0 * em_per_percent *
                   (static_cast<double>(scaling) / 10000.0);
    }

    // Whether the glyph at x can follow the text shown so far on the line:
    // at the place it leaves, or after a few blanks.
    bool follow(double x) {
        const double gap = x - x_;
        if (std::abs(gap) < PLACE_TOLERANCE) return true;
        if (advance_ <= 0) return false;
        const long blanks = std::lround(gap / advance_);
        if (blanks < 1 || blanks > MAX_BLANKS || std::abs(gap - blanks * advance_) >= PLACE_TOLERANCE)
            return false;
        for (long i = 0; i < blanks; ++i) show(' ');
        return true;
    }

    // A move of the line's start to (x, y): to the next line with the
    // leading when it is just below, else by the distance.
    void move_to(double x, long long y) {
        close_string();
        const long long mx = thousandths(x);
        const long long dx = mx - line_x_, dy = y - line_y_;
        next_line_ = placed_ && dx == 0 && dy == -leading_;
        if (!next_line_) {
            append_fixed(out_, dx, 3);
            out_ += ' ';
            append_fixed(out_, dy, 3);
            out_ += " Td\n";
        }
        line_x_ = mx;
        line_y_ = y;
        x_ = static_cast<double>(mx) / 1000.0;
        placed_ = true;
    }

    void show(uint8_t ch) {
        if (ch == '(' || ch == ')' || ch == '\\') {
            string_ += '\\';
            string_ += static_cast<char>(ch);
        } else if (ch == '\r') {
            string_ += "\\r";
        } else if (ch == '\n') {
            string_ += "\\n";
        } else {
            string_ += static_cast<char>(ch);
        }
        open_ = true;
        x_ += advance_;
    }

    void close_string() {
        if (!open_) return;
        out_ += '(';
        out_ += string_;
        out_ += next_line_ ? ")'\n" : ")Tj\n";
        string_.clear();
        open_ = false;
        next_line_ = false;
    }

    // One stroke under each stretch of adjoining underlined characters of
    // one look on one line.
    void underline(const PrintedChar& c) {
        const bool joins = previous_ != nullptr && c.style == previous_->style &&
                           c.baseline == previous_->baseline && c.advance == previous_->advance &&
                           std::abs(c.x - (previous_->x + previous_->advance)) < 0.01f;
        if (!joins) close_underline();
        if (!(c.style & STYLE_UNDERLINE)) return;
        if (underline_from_ == nullptr) underline_from_ = &c;
        underline_to_ = &c;
    }

    void close_underline() {
        if (underline_from_ == nullptr) return;
        const double left = at_.x_of(underline_from_->x);
        const double right = at_.x_of(underline_to_->x + underline_to_->advance);
        const double height = UNDERLINE_WIDTH * at_.y_scale;
        const double bottom = at_.y_of(underline_from_->baseline) - UNDERLINE_DROP * at_.y_scale - height;
        for (const double v : {left, bottom, right - left, height}) {
            append_fixed(rectangles_, thousandths(v), 3);
            rectangles_ += ' ';
        }
        rectangles_ += "re\n";
        underline_from_ = underline_to_ = nullptr;
    }

    const Placement& at_;
    const long long size_, leading_;  // thousandths of a point
    std::string out_, string_, rectangles_;
    int look_ = -1;
    long long scaling_ = -1;             // ten-thousandths of a percent
    double advance_ = 0;                 // of the glyphs in the current face and scaling, in points
    bool placed_ = false;                // the line's start has been set on this page
    long long line_x_ = 0, line_y_ = 0;  // the line's start, thousandths of a point
    double x_ = 0;                       // where the next glyph stands
    bool open_ = false, next_line_ = false;
    const PrintedChar* previous_ = nullptr;
    const PrintedChar *underline_from_ = nullptr, *underline_to_ = nullptr;
};

// Six capitals naming the subset, as a PDF marks an embedded subset font.
std::string subset_tag(int look, const std::bitset<256>& shown) {
    uint64_t hash = 1469598103934665603ull ^ static_cast<uint64_t>(look);
    for (size_t b = 0; b < shown.size(); ++b) hash = (hash ^ (shown[b] ? b + 1 : 0)) * 1099511628211ull;
    std::string tag;
    for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
    return tag;
}

// Thousandths of an em in a font's units, cut toward zero.
long long per_mille(int units, const MonospaceFace& f) {
    return static_cast<long long>(units) * 1000 / f.units_per_em;
}

// The text each byte stands for, to copy and search: runs of bytes whose
// characters follow each other in Unicode as ranges, the rest one by one.
std::string to_unicode_cmap(const std::bitset<256>& shown) {
    struct Range {
        int first, last;
        char32_t cp;
    };
    std::vector<Range> ranges, singles;
    for (int b = 0; b < 256; ++b) {
        if (!shown[static_cast<size_t>(b)]) continue;
        const char32_t cp = cp437_to_unicode(static_cast<uint8_t>(b));
        if (!ranges.empty() && ranges.back().last == b - 1 &&
            ranges.back().cp + static_cast<char32_t>(b - ranges.back().first) == cp)
            ranges.back().last = b;
        else ranges.push_back({b, b, cp});
    }
    std::vector<Range> spans;
    for (const Range& r : ranges) (r.first == r.last ? singles : spans).push_back(r);
    static const char HEX[] = "0123456789ABCDEF";
    const auto code = [](std::string& out, int b) {
        out += '<';
        out += HEX[b >> 4];
        out += HEX[b & 15];
        out += '>';
    };
    const auto unicode = [](std::string& out, char32_t cp) {
        out += '<';
        for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(cp >> shift) & 15];
        out += '>';
    };
    std::string out =
        "/CIDInit/ProcSet findresource begin 12 dict begin begincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def/CMapType 2 def\n"
        "1 begincodespacerange <00><FF> endcodespacerange\n";
    // At most 100 entries to a block.
    for (size_t from = 0; from < spans.size(); from += 100) {
        const size_t to = std::min(spans.size(), from + 100);
        out += std::to_string(to - from) + " beginbfrange\n";
        for (size_t i = from; i < to; ++i) {
            code(out, spans[i].first);
            code(out, spans[i].last);
            unicode(out, spans[i].cp);
            out += '\n';
        }
        out += "endbfrange\n";
    }
    for (size_t from = 0; from < singles.size(); from += 100) {
        const size_t to = std::min(singles.size(), from + 100);
        out += std::to_string(to - from) + " beginbfchar\n";
        for (size_t i = from; i < to; ++i) {
            code(out, singles[i].first);
            unicode(out, singles[i].cp);
            out += '\n';
        }
        out += "endbfchar\n";
    }
    out += "endcmap CMapName currentdict/CMap defineresource pop end end\n";
    return out;
}

// The font, its descriptor and its file for one look.
bool write_font(PdfFile& file, int number, int look, const std::bitset<256>& shown, int to_unicode) {
    const MonospaceFace& face = MONOSPACE_FACES[static_cast<size_t>(look)];
    const std::string name = subset_tag(look, shown) + "+" + face.postscript_name;
    int first = 0, last = 255;
    while (!shown[static_cast<size_t>(first)]) ++first;
    while (!shown[static_cast<size_t>(last)]) --last;
    std::string width;
    append_fixed(width, width_hundredths(face), 2);
    std::string font = "<</Type/Font/Subtype/TrueType/BaseFont/" + name + "/FirstChar " +
                       std::to_string(first) + "/LastChar " + std::to_string(last) + "/Widths[";
    for (int b = first; b <= last; ++b) {
        if (b > first) font += ' ';
        font += shown[static_cast<size_t>(b)] ? width : std::string("0");
    }
    font += "]/FontDescriptor " + std::to_string(number + 1) + " 0 R/ToUnicode " +
            std::to_string(to_unicode) + " 0 R>>";
    file.object(number, font);

    const GlyphBox box = shown_glyph_box(face, shown);
    std::string angle;
    append_fixed(angle, std::llround(face.italic_angle / 65536.0 * 100), 2);
    const int flags = 1 | 4 | ((face.mac_style & 2) ? 64 : 0);  // fixed pitch, symbolic, italic
    file.object(number + 1, "<</Type/FontDescriptor/FontName/" + name + "/Flags " + std::to_string(flags) +
                                "/FontBBox[" + std::to_string(per_mille(box.x_min, face)) + ' ' +
                                std::to_string(per_mille(box.y_min, face)) + ' ' +
                                std::to_string(per_mille(box.x_max, face)) + ' ' +
                                std::to_string(per_mille(box.y_max, face)) + "]/ItalicAngle " + angle +
                                "/Ascent " + std::to_string(per_mille(face.ascender, face)) + "/Descent " +
                                std::to_string(per_mille(face.descender, face)) + "/CapHeight " +
                                std::to_string(per_mille(face.cap_height, face)) + "/StemV 80/FontFile2 " +
                                std::to_string(number + 2) + " 0 R>>");
    const std::string program = truetype_subset(face, shown);
    return file.stream(number + 2, "/Length1 " + std::to_string(program.size()), program);
}

}  // namespace

bool render_pdf(const PrintedPages& pages, std::string& pdf, std::string& error) {
    const Placement at = place_on_sheet(pages);
    const Shown shown(pages);
    PdfFile file;
    const int catalog = file.reserve(), tree = file.reserve(), info = file.reserve();
    const int to_unicode = shown.all.any() ? file.reserve() : 0;
    std::array<int, LOOKS> fonts{};
    for (int look = 0; look < LOOKS; ++look)
        if (shown.by_look[static_cast<size_t>(look)].any()) {
            fonts[static_cast<size_t>(look)] = file.reserve();
            file.reserve();
            file.reserve();
        }
    const size_t page_count = std::max<size_t>(pages.pages.size(), 1);
    std::vector<int> page_objects;
    for (size_t p = 0; p < page_count; ++p) {
        page_objects.push_back(file.reserve());
        if (p < pages.pages.size() && !pages.pages[p].chars.empty()) file.reserve();
    }

    file.object(catalog, "<</Type/Catalog/Pages " + std::to_string(tree) + " 0 R>>");
    std::string kids, font_names;
    for (const int page : page_objects) kids += (kids.empty() ? "" : " ") + std::to_string(page) + " 0 R";
    for (int look = 0; look < LOOKS; ++look)
        if (fonts[static_cast<size_t>(look)] != 0)
            font_names +=
                "/F" + std::to_string(look) + ' ' + std::to_string(fonts[static_cast<size_t>(look)]) + " 0 R";
    file.object(tree, "<</Type/Pages/Count " + std::to_string(page_count) +
                          "/MediaBox[0 0 612 792]/Resources<</Font<<" + font_names + ">>>>/Kids[" + kids +
                          "]>>");
    file.object(info, "<</Creator(Kestra)/Producer(Kestra)>>");
    bool written = true;
    if (to_unicode != 0) written = file.stream(to_unicode, "", to_unicode_cmap(shown.all));
    for (int look = 0; look < LOOKS && written; ++look)
        if (fonts[static_cast<size_t>(look)] != 0)
            written = write_font(file, fonts[static_cast<size_t>(look)], look,
                                 shown.by_look[static_cast<size_t>(look)], to_unicode);
    const std::string parent = "<</Type/Page/Parent " + std::to_string(tree) + " 0 R";
    for (size_t p = 0; p < page_count && written; ++p) {
        const int page = page_objects[p];
        if (p >= pages.pages.size() || pages.pages[p].chars.empty()) {
            file.object(page, parent + ">>");
            continue;
        }
        file.object(page, parent + "/Contents " + std::to_string(page + 1) + " 0 R>>");
        PageContent content(at);
        for (const PrintedChar& c : pages.pages[p].chars) content.add(c);
        written = file.stream(page + 1, "", content.finish());
    }
    if (!written) {
        error = "the PDF cannot be compressed";
        pdf.clear();
        return false;
    }
    pdf = file.finish(catalog, info);
    return true;
}

}  // namespace kestra
