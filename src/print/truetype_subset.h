// The font file a PDF embeds for one face of the monospace type: a TrueType
// font holding the outlines of only the bytes a document shows (the other
// glyphs are empty), each byte mapped to the glyph of the same id.
#pragma once
#include <bitset>
#include <string>

#include "print/monospace_font.h"

namespace kestra {

// The box, in font units, that holds the outlines of the bytes shown (all
// zero when none has one).
struct GlyphBox {
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};
GlyphBox shown_glyph_box(const MonospaceFace& face, const std::bitset<256>& shown);

std::string truetype_subset(const MonospaceFace& face, const std::bitset<256>& shown);

}  // namespace kestra
