// Draws printed pages with cairo into a PDF held in memory. Characters go
// out in runs of one look on one line, each glyph at its own printed place,
// so the columns of the printed forms stay exact at any pitch. The printed
// sheet is laid inside the margin an office printer can print.
#include "print/pdf_renderer.h"
#include "platform/cp437.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/machine.h"

// Fontconfig keeps a little of its parsed configuration for the life of the
// process without a reference to it; the leak checker of the sanitizer
// builds is told so.
#if defined(__SANITIZE_ADDRESS__)
#define KESTRA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRA_LEAK_CHECKED 1
#endif
#endif
#ifdef KESTRA_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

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

struct FaceRelease {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using FacePtr = std::unique_ptr<cairo_font_face_t, FaceRelease>;

// Glyph widths as the font draws them, not rounded to whole device units.
cairo_font_options_t* unhinted_options() {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    return options;
}

// The files of the monospace faces fonts-dejavu-core installs, by look
// (emphasis, italic): opened straight away, without fontconfig reading its
// configuration and font cache.
constexpr const char* KNOWN_FONT_DIRECTORY = "/usr/share/fonts/truetype/dejavu/";
constexpr std::array<const char*, 4> KNOWN_FONT_FILES = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                                         "DejaVuSansMono-Oblique.ttf",
                                                         "DejaVuSansMono-BoldOblique.ttf"};

const cairo_user_data_key_t FT_FACE_KEY{};

void release_ft_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// The face of one look from its file; null when the file is missing or not a
// font. The cairo face owns the FreeType face and closes it when cairo is
// done with it.
FacePtr open_known_face(FT_Library library, int look) {
    const std::string path = std::string(KNOWN_FONT_DIRECTORY) + KNOWN_FONT_FILES[static_cast<size_t>(look)];
    FT_Face ft_face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &ft_face) != 0) return nullptr;
    if (!FT_IS_FIXED_WIDTH(ft_face)) {
        FT_Done_Face(ft_face);
        return nullptr;
    }
    FacePtr face(cairo_ft_font_face_create_for_ft_face(ft_face, 0));
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(face.get(), &FT_FACE_KEY, ft_face, release_ft_face) !=
            CAIRO_STATUS_SUCCESS) {
        face.reset();
        FT_Done_Face(ft_face);
        return nullptr;
    }
    return face;
}

// The monospace face of one look (emphasis, italic), matched by fontconfig:
// the way to a font when the usual one is not installed.
FacePtr match_monospace_face(bool bold, bool italic, std::string& error) {
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
    if (want == nullptr) {
        error = "the font configuration cannot be read";
        return nullptr;
    }
    FcPatternAddInteger(want, FC_SPACING, FC_MONO);
    FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    int spacing = 0;
    if (found == nullptr || FcPatternGetInteger(found, FC_SPACING, 0, &spacing) != FcResultMatch ||
        spacing != FC_MONO) {
        if (found != nullptr) FcPatternDestroy(found);
        error = "no monospace font is installed (fonts-dejavu-core has one)";
        return nullptr;
    }
    FacePtr face(cairo_ft_font_face_create_for_pattern(found));
    FcPatternDestroy(found);
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) {
        error = "the monospace font cannot be loaded";
        return nullptr;
    }
    return face;
}

// The four faces of the text and the advance of each at one point.
class Faces {
  public:
    // The known font files where they are installed, else fontconfig's
    // match for every look.
    bool load(std::string& error) {
        if (!open_known_faces()) {
            for (int look = 0; look < 4; ++look) {
                faces_[look] = match_monospace_face(look & 1, look & 2, error);
                if (!faces_[look]) return false;
            }
        }
        for (int look = 0; look < 4; ++look) {
            advances_[look] = unit_advance(faces_[look].get());
            const cairo_font_extents_t extents = unit_extents(faces_[look].get());
            ascent_ = std::max(ascent_, extents.ascent);
            descent_ = std::max(descent_, extents.descent);
        }
        return true;
    }
    cairo_font_face_t* face(uint8_t style) const { return faces_[look(style)].get(); }
    double advance(uint8_t style) const { return advances_[look(style)]; }
    // How far the glyphs of any look reach above and below the baseline, at
    // one point.
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }

  private:
    bool open_known_faces() {
        if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return false;
        }
        for (int look = 0; look < 4; ++look) {
            faces_[look] = open_known_face(library_, look);
            if (!faces_[look]) return false;
        }
        return true;
    }
    static int look(uint8_t style) {
        return ((style & STYLE_EMPHASIS) ? 1 : 0) | ((style & STYLE_ITALIC) ? 2 : 0);
    }
    static cairo_scaled_font_t* unit_font(cairo_font_face_t* face) {
        cairo_matrix_t unit, identity;
        cairo_matrix_init_identity(&unit);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = unhinted_options();
        cairo_scaled_font_t* font = cairo_scaled_font_create(face, &unit, &identity, options);
        cairo_font_options_destroy(options);
        return font;
    }
    // The width of one character of the face at one point.
    static double unit_advance(cairo_font_face_t* face) {
        cairo_scaled_font_t* font = unit_font(face);
        cairo_text_extents_t extents{};
        cairo_scaled_font_text_extents(font, "M", &extents);
        cairo_scaled_font_destroy(font);
        return extents.x_advance > 0.1 ? extents.x_advance : 0.6;
    }
    static cairo_font_extents_t unit_extents(cairo_font_face_t* face) {
        cairo_scaled_font_t* font = unit_font(face);
        cairo_font_extents_t extents{};
        cairo_scaled_font_extents(font, &extents);
        cairo_scaled_font_destroy(font);
        return extents;
    }

    // Never closed: cairo may keep a face of it in its font cache for the
    // life of the process.
    FT_Library library_ = nullptr;
    std::array<FacePtr, 4> faces_;
    std::array<double, 4> advances_{};
    double ascent_ = 0;
    double descent_ = 0;
};

// Where the printed sheet lands on the PDF page: each axis of the sheet is
// moved, and scaled only when its text is wider or taller than the printable
// area, so a page of 80 columns keeps its 10 characters per inch.
struct Placement {
    double x_scale = 1, x_offset = 0;
    double y_scale = 1, y_offset = 0;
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
Placement place_on_sheet(const PrintedPages& pages, const Faces& faces) {
    const double above = faces.ascent() * FONT_SIZE, below = faces.descent() * FONT_SIZE;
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

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Characters that follow each other on one line in one look.
bool same_run(const PrintedChar& a, const PrintedChar& b) {
    return a.style == b.style && a.baseline == b.baseline && a.advance == b.advance;
}

void draw_run(cairo_t* cr, const Faces& faces, const Placement& at, const PrintedChar* first, size_t count) {
    cairo_set_font_face(cr, faces.face(first->style));
    const double width = first->advance * at.x_scale / faces.advance(first->style);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, width, FONT_SIZE * at.y_scale);
    cairo_set_font_matrix(cr, &m);
    const auto x_of = [&at](double x) { return at.x_offset + x * at.x_scale; };
    const double baseline = at.y_offset + first->baseline * at.y_scale;

    std::string text;
    for (size_t i = 0; i < count; ++i) text += cp437_to_utf8(first[i].ch);
    cairo_glyph_t* glyphs = nullptr;
    int glyph_count = 0;
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_text_to_glyphs(font, x_of(first->x), baseline, text.data(),
                                         static_cast<int>(text.size()), &glyphs, &glyph_count, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < glyph_count && static_cast<size_t>(i) < count; ++i)
            glyphs[i].x = x_of(first[i].x);
        cairo_show_glyphs(cr, glyphs, glyph_count);
        cairo_glyph_free(glyphs);
    }
    if (first->style & STYLE_UNDERLINE) {
        // One stroke under each stretch of adjoining characters.
        size_t from = 0;
        for (size_t i = 1; i <= count; ++i) {
            if (i < count && std::abs(first[i].x - (first[i - 1].x + first[i - 1].advance)) < 0.01f) continue;
            const double left = x_of(first[from].x);
            const double right = x_of(first[i - 1].x + first[i - 1].advance);
            cairo_rectangle(cr, left, baseline + UNDERLINE_DROP * at.y_scale, right - left,
                            UNDERLINE_WIDTH * at.y_scale);
            from = i;
        }
        cairo_fill(cr);
    }
}

void draw_page(cairo_t* cr, const Faces& faces, const Placement& at, const PrintedPage& page) {
    const std::vector<PrintedChar>& chars = page.chars;
    size_t start = 0;
    while (start < chars.size()) {
        size_t end = start + 1;
        while (end < chars.size() && same_run(chars[start], chars[end])) ++end;
        draw_run(cr, faces, at, &chars[start], end - start);
        start = end;
    }
    cairo_show_page(cr);
}

// The faces are found and opened once for the process: every PDF it draws
// uses the same four, as read-only as the font files themselves.
const Faces* loaded_faces(std::string& error) {
    static Faces faces;
    static bool loaded = false;
    if (!loaded) loaded = faces.load(error);
    return loaded ? &faces : nullptr;
}

}  // namespace

bool render_pdf(const PrintedPages& pages, std::string& pdf, std::string& error) {
    const Faces* loaded = loaded_faces(error);
    if (loaded == nullptr) return false;
    const Faces& faces = *loaded;
    pdf.clear();
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(append_to_string, &pdf, SHEET_WIDTH, SHEET_HEIGHT);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Kestra");
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_font_options_t* options = unhinted_options();
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    if (pages.pages.empty()) cairo_show_page(cr);
    const Placement at = place_on_sheet(pages, faces);
    for (const PrintedPage& page : pages.pages) draw_page(cr, faces, at, page);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished);
        pdf.clear();
        return false;
    }
    return true;
}

}  // namespace kestra
