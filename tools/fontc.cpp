// kestra-fontc: compiles the four faces of a monospace TrueType font into
// the C++ source of the type the PDF renderer draws in (print/monospace_font.h):
// for each byte of code page 437 the outline of the glyph that shows it, in
// font units, composites flattened, unhinted, as a TrueType simple glyph;
// with the advance, the boxes and the metrics of each face.
//   kestra-fontc -o OUT.cpp REGULAR.ttf BOLD.ttf OBLIQUE.ttf BOLD-OBLIQUE.ttf
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Failure {
    std::string text;
};

struct Glyph {
    std::vector<uint8_t> data;
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    int points = 0, contours = 0;
};

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

// TrueType point flags.
constexpr uint8_t ON_CURVE = 1, X_SHORT = 2, Y_SHORT = 4, REPEAT = 8, X_SAME_OR_POSITIVE = 16,
                  Y_SAME_OR_POSITIVE = 32;

// The flag bits and coordinate bytes of one delta of one axis.
uint8_t encode_delta(long delta, uint8_t short_bit, uint8_t same_bit, std::vector<uint8_t>& bytes) {
    if (delta == 0) return same_bit;
    if (delta > -256 && delta < 256) {
        bytes.push_back(static_cast<uint8_t>(delta < 0 ? -delta : delta));
        return static_cast<uint8_t>(short_bit | (delta > 0 ? same_bit : 0));
    }
    if (delta < -32768 || delta > 32767) throw Failure{"a glyph point lies outside the font's range"};
    put16(bytes, static_cast<int>(delta));
    return 0;
}

// The outline FreeType loaded as a TrueType simple glyph.
Glyph encode_outline(const FT_Outline& outline) {
    Glyph g;
    g.points = outline.n_points;
    g.contours = outline.n_contours;
    if (outline.n_contours <= 0 || outline.n_points <= 0) return g;
    for (int i = 0; i < outline.n_points; ++i)
        if (FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_CUBIC)
            throw Failure{"a glyph has cubic curves, which a TrueType glyph cannot hold"};
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    g.x_min = static_cast<int>(box.xMin);
    g.y_min = static_cast<int>(box.yMin);
    g.x_max = static_cast<int>(box.xMax);
    g.y_max = static_cast<int>(box.yMax);
    std::vector<uint8_t>& out = g.data;
    put16(out, outline.n_contours);
    put16(out, g.x_min);
    put16(out, g.y_min);
    put16(out, g.x_max);
    put16(out, g.y_max);
    for (int c = 0; c < outline.n_contours; ++c) put16(out, outline.contours[c]);
    put16(out, 0);  // no instructions
    std::vector<uint8_t> flags, xs, ys;
    long x = 0, y = 0;
    for (int i = 0; i < outline.n_points; ++i) {
        uint8_t flag = (outline.tags[i] & FT_CURVE_TAG_ON) ? ON_CURVE : 0;
        flag |= encode_delta(outline.points[i].x - x, X_SHORT, X_SAME_OR_POSITIVE, xs);
        flag |= encode_delta(outline.points[i].y - y, Y_SHORT, Y_SAME_OR_POSITIVE, ys);
        x = outline.points[i].x;
        y = outline.points[i].y;
        flags.push_back(flag);
    }
    // Runs of one flag are written once with a repeat count.
    for (size_t i = 0; i < flags.size();) {
        size_t n = 1;
        while (i + n < flags.size() && flags[i + n] == flags[i] && n < 256) ++n;
        if (n >= 2) {
            out.push_back(static_cast<uint8_t>(flags[i] | REPEAT));
            out.push_back(static_cast<uint8_t>(n - 1));
        } else {
            out.push_back(flags[i]);
        }
        i += n;
    }
    out.insert(out.end(), xs.begin(), xs.end());
    out.insert(out.end(), ys.begin(), ys.end());
    while (out.size() % 4 != 0) out.push_back(0);
    return g;
}

struct Face {
    std::string postscript_name;
    int units_per_em = 0, advance = 0, ascender = 0, descender = 0, line_gap = 0;
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    int cap_height = 0;
    long italic_angle = 0;
    int mac_style = 0;
    std::vector<Glyph> glyphs;
};

Face compile_face(FT_Library library, const std::string& path) {
    FT_Face ft = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &ft) != 0) throw Failure{path + ": not a font file"};
    struct Closer {
        FT_Face f;
        ~Closer() { FT_Done_Face(f); }
    } closer{ft};
    if (!FT_IS_SFNT(ft) || !FT_IS_SCALABLE(ft) || !FT_IS_FIXED_WIDTH(ft))
        throw Failure{path + ": not a monospace TrueType font"};
    Face face;
    const char* name = FT_Get_Postscript_Name(ft);
    face.postscript_name = name ? name : "Monospace";
    face.units_per_em = ft->units_per_EM;
    face.ascender = ft->ascender;
    face.descender = ft->descender;
    face.line_gap = ft->height - (ft->ascender - ft->descender);
    face.x_min = static_cast<int>(ft->bbox.xMin);
    face.y_min = static_cast<int>(ft->bbox.yMin);
    face.x_max = static_cast<int>(ft->bbox.xMax);
    face.y_max = static_cast<int>(ft->bbox.yMax);
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST)))
        face.italic_angle = post->italicAngle;
    face.mac_style =
        ((ft->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0) | ((ft->style_flags & FT_STYLE_FLAG_ITALIC) ? 2 : 0);
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t cp = kestra::CP437_TO_UNICODE[static_cast<size_t>(byte)];
        // Byte 0 and the blanks draw nothing; a character the font lacks
        // draws the font's own missing-glyph shape, as a text renderer would.
        const FT_UInt index = cp == 0 ? 0 : FT_Get_Char_Index(ft, cp);
        if (FT_Load_Glyph(ft, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            throw Failure{path + ": the glyph of byte " + std::to_string(byte) + " cannot be loaded"};
        const int advance = static_cast<int>(ft->glyph->metrics.horiAdvance);
        if (face.advance == 0) face.advance = advance;
        if (advance != face.advance && cp != 0)
            throw Failure{path + ": the glyph of byte " + std::to_string(byte) + " has another width"};
        face.glyphs.push_back(cp == 0 ? Glyph{} : encode_outline(ft->glyph->outline));
    }
    // The height of the capitals is the top of the H.
    const Glyph& h = face.glyphs['H'];
    face.cap_height = h.data.empty() ? face.ascender : h.y_max;
    return face;
}

void write_face(std::ostream& out, const Face& f, int look) {
    out << "const uint8_t GLYPH_DATA_" << look << "[] = {";
    size_t n = 0;
    for (const Glyph& g : f.glyphs)
        for (const uint8_t b : g.data) out << (n++ % 24 == 0 ? "\n    " : "") << static_cast<int>(b) << ',';
    if (n == 0) out << "0";
    out << "\n};\n\n";
}

void write_face_entry(std::ostream& out, const Face& f, int look) {
    int max_points = 0, max_contours = 0;
    int min_left = 0x7FFF, min_right = 0x7FFF, max_extent = -0x7FFF;
    for (const Glyph& g : f.glyphs) {
        max_points = std::max(max_points, g.points);
        max_contours = std::max(max_contours, g.contours);
        if (g.data.empty()) continue;
        min_left = std::min(min_left, g.x_min);
        min_right = std::min(min_right, f.advance - g.x_max);
        max_extent = std::max(max_extent, g.x_max);
    }
    if (max_extent < min_left) min_left = min_right = max_extent = 0;
    out << "    MonospaceFace{\"" << f.postscript_name << "\", " << f.units_per_em << ", " << f.advance
        << ", " << f.ascender << ", " << f.descender << ", " << f.line_gap << ", " << f.x_min << ", "
        << f.y_min << ", " << f.x_max << ", " << f.y_max << ", " << f.cap_height << ", " << f.italic_angle
        << ", " << f.mac_style << ", " << max_points << ", " << max_contours << ", " << min_left << ", "
        << min_right << ", " << max_extent << ", GLYPH_DATA_" << look << ",\n        {{";
    size_t offset = 0;
    for (size_t i = 0; i < f.glyphs.size(); ++i) {
        const Glyph& g = f.glyphs[i];
        out << (i % 4 == 0 ? "\n         " : " ") << "{" << offset << ", " << g.data.size() << ", " << g.x_min
            << ", " << g.y_min << ", " << g.x_max << ", " << g.y_max << "},";
        offset += g.data.size();
    }
    out << "}}},\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string out_path;
    std::vector<std::string> fonts;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) out_path = argv[++i];
        else fonts.push_back(a);
    }
    if (out_path.empty() || fonts.size() != 4) {
        std::cerr << "usage: kestra-fontc -o OUT.cpp REGULAR BOLD OBLIQUE BOLD-OBLIQUE\n";
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::cerr << "kestra-fontc: FreeType cannot be started\n";
        return 1;
    }
    try {
        std::vector<Face> faces;
        for (const std::string& path : fonts) faces.push_back(compile_face(library, path));
        std::ostringstream out;
        out << "// Made by kestra-fontc from the font files; not to be edited.\n"
               "#include \"print/monospace_font.h\"\n\nnamespace kestra {\n\nnamespace {\n\n";
        for (int look = 0; look < 4; ++look) write_face(out, faces[static_cast<size_t>(look)], look);
        out << "}  // namespace\n\nconst std::array<MonospaceFace, 4> MONOSPACE_FACES = {\n";
        for (int look = 0; look < 4; ++look) write_face_entry(out, faces[static_cast<size_t>(look)], look);
        out << "};\n\n}  // namespace kestra\n";
        std::ofstream file(out_path, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file) throw Failure{out_path + ": cannot be written"};
    } catch (const Failure& f) {
        std::cerr << "kestra-fontc: " << f.text << "\n";
        FT_Done_FreeType(library);
        return 1;
    }
    FT_Done_FreeType(library);
    return 0;
}
