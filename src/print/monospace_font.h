// The monospace type the PDF of printed pages is drawn in: four faces
// (regular, bold, oblique, bold oblique), each holding one glyph for every
// byte of code page 437, with the glyph ids equal to the bytes. The glyph
// outlines are compiled into the program when it is built, so drawing a
// PDF opens no font file and loads no font library.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kestra {

// One glyph: its outline as a TrueType simple glyph (header, contours,
// points; no instructions), empty for a glyph that draws nothing. The box
// is in font units; the data lies at [offset, offset + length) of its
// face's glyph_data.
struct MonospaceGlyph {
    uint32_t offset;
    uint16_t length;
    int16_t x_min, y_min, x_max, y_max;
};

struct MonospaceFace {
    const char* postscript_name;
    uint16_t units_per_em;
    uint16_t advance;  // of every glyph, in font units
    int16_t ascender, descender, line_gap;
    int16_t x_min, y_min, x_max, y_max;  // the box of all its glyphs
    int16_t cap_height;
    int32_t italic_angle;  // degrees in 16.16 fixed point, counterclockwise
    uint16_t mac_style;    // bit 0 bold, bit 1 italic
    uint16_t max_points, max_contours;
    int16_t min_left_bearing, min_right_bearing, max_extent;
    const uint8_t* glyph_data;
    std::array<MonospaceGlyph, 256> glyphs;
};

// The faces by look: bit 0 emphasis (bold), bit 1 italic (oblique).
extern const std::array<MonospaceFace, 4> MONOSPACE_FACES;

}  // namespace kestra
