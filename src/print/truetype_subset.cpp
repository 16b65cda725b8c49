#include "print/truetype_subset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestra {

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

void put32(Bytes& out, uint32_t v) {
    put16(out, static_cast<int>(v >> 16));
    put16(out, static_cast<int>(v & 0xFFFF));
}

void set32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The sum of the table's big-endian 32-bit words, the last one padded.
uint32_t checksum(const Bytes& table) {
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < table.size() ? table[i + k] : 0);
        sum += word;
    }
    return sum;
}

constexpr int GLYPHS = 256;

bool has_outline(const MonospaceFace& face, const std::bitset<256>& shown, int g) {
    return shown[static_cast<size_t>(g)] && face.glyphs[static_cast<size_t>(g)].length > 0;
}

Bytes cmap_table() {
    Bytes t;
    put16(t, 0);  // version
    put16(t, 2);  // subtables
    // Macintosh roman: byte to glyph directly.
    put16(t, 1);
    put16(t, 0);
    put32(t, 20);
    // Windows symbol: U+F000 + byte to glyph.
    put16(t, 3);
    put16(t, 0);
    put32(t, 20 + 262);
    put16(t, 0);    // format 0
    put16(t, 262);  // length
    put16(t, 0);    // language
    for (int b = 0; b < GLYPHS; ++b) t.push_back(static_cast<uint8_t>(b));
    put16(t, 4);   // format 4
    put16(t, 32);  // length
    put16(t, 0);   // language
    put16(t, 4);   // two segments
    put16(t, 4);   // search range
    put16(t, 1);   // entry selector
    put16(t, 0);   // range shift
    put16(t, 0xF0FF);
    put16(t, 0xFFFF);  // end codes
    put16(t, 0);       // reserved
    put16(t, 0xF000);
    put16(t, 0xFFFF);  // start codes
    put16(t, 0x1000);
    put16(t, 1);  // deltas: U+F000 + b to glyph b, U+FFFF to glyph 0
    put16(t, 0);
    put16(t, 0);  // no range offsets
    return t;
}

Bytes head_table(const MonospaceFace& f, const GlyphBox& box) {
    Bytes t;
    put32(t, 0x00010000);  // version
    put32(t, 0x00010000);  // font revision
    put32(t, 0);           // checksum adjustment, set once the font is whole
    put32(t, 0x5F0F3CF5);  // magic number
    put16(t, 1);           // baseline at y = 0
    put16(t, f.units_per_em);
    for (int i = 0; i < 4; ++i) put32(t, 0);  // created, modified
    put16(t, box.x_min);
    put16(t, box.y_min);
    put16(t, box.x_max);
    put16(t, box.y_max);
    put16(t, f.mac_style);
    put16(t, 8);  // smallest readable size in pixels
    put16(t, 2);  // strongly left to right, with neutrals
    put16(t, 1);  // long glyph offsets
    put16(t, 0);
    return t;
}

Bytes hhea_table(const MonospaceFace& f) {
    Bytes t;
    put32(t, 0x00010000);
    put16(t, f.ascender);
    put16(t, f.descender);
    put16(t, f.line_gap);
    put16(t, f.advance);
    put16(t, f.min_left_bearing);
    put16(t, f.min_right_bearing);
    put16(t, f.max_extent);
    put16(t, 1);                              // caret slope rise
    put16(t, 0);                              // caret slope run
    put16(t, 0);                              // caret offset
    for (int i = 0; i < 5; ++i) put16(t, 0);  // reserved, metric data format
    put16(t, 1);                              // one advance for every glyph
    return t;
}

Bytes hmtx_table(const MonospaceFace& f, const std::bitset<256>& shown) {
    Bytes t;
    // One advance for all, then the left side bearing of each glyph.
    put16(t, f.advance);
    for (int g = 0; g < GLYPHS; ++g)
        put16(t, has_outline(f, shown, g) ? f.glyphs[static_cast<size_t>(g)].x_min : 0);
    return t;
}

Bytes maxp_table(const MonospaceFace& f) {
    Bytes t;
    put32(t, 0x00010000);
    put16(t, GLYPHS);
    put16(t, f.max_points);
    put16(t, f.max_contours);
    put16(t, 0);                              // composite points
    put16(t, 0);                              // composite contours
    put16(t, 2);                              // zones
    for (int i = 0; i < 9; ++i) put16(t, 0);  // no instructions, no components
    return t;
}

Bytes post_table(const MonospaceFace& f) {
    Bytes t;
    put32(t, 0x00030000);  // no glyph names
    put32(t, static_cast<uint32_t>(f.italic_angle));
    put16(t, 0);  // underline position
    put16(t, 0);  // underline thickness
    put32(t, 1);  // fixed pitch
    for (int i = 0; i < 4; ++i) put32(t, 0);
    return t;
}

}  // namespace

GlyphBox shown_glyph_box(const MonospaceFace& face, const std::bitset<256>& shown) {
    GlyphBox box;
    bool any = false;
    for (int g = 0; g < GLYPHS; ++g) {
        if (!has_outline(face, shown, g)) continue;
        const MonospaceGlyph& glyph = face.glyphs[static_cast<size_t>(g)];
        box.x_min = any ? std::min<int>(box.x_min, glyph.x_min) : glyph.x_min;
        box.y_min = any ? std::min<int>(box.y_min, glyph.y_min) : glyph.y_min;
        box.x_max = any ? std::max<int>(box.x_max, glyph.x_max) : glyph.x_max;
        box.y_max = any ? std::max<int>(box.y_max, glyph.y_max) : glyph.y_max;
        any = true;
    }
    return box;
}

std::string truetype_subset(const MonospaceFace& face, const std::bitset<256>& shown) {
    Bytes glyf, loca;
    for (int g = 0; g < GLYPHS; ++g) {
        put32(loca, static_cast<uint32_t>(glyf.size()));
        if (!has_outline(face, shown, g)) continue;
        const MonospaceGlyph& glyph = face.glyphs[static_cast<size_t>(g)];
        glyf.insert(glyf.end(), face.glyph_data + glyph.offset,
                    face.glyph_data + glyph.offset + glyph.length);
    }
    put32(loca, static_cast<uint32_t>(glyf.size()));

    struct Table {
        const char* tag;
        Bytes bytes;
    };
    // In the order of their tags.
    std::array<Table, 8> tables = {{{"cmap", cmap_table()},
                                    {"glyf", std::move(glyf)},
                                    {"head", head_table(face, shown_glyph_box(face, shown))},
                                    {"hhea", hhea_table(face)},
                                    {"hmtx", hmtx_table(face, shown)},
                                    {"loca", std::move(loca)},
                                    {"maxp", maxp_table(face)},
                                    {"post", post_table(face)}}};
    Bytes font;
    put32(font, 0x00010000);
    put16(font, static_cast<int>(tables.size()));
    put16(font, 128);  // search range: 16 x the largest power of two <= 8
    put16(font, 3);    // entry selector
    put16(font, 0);    // range shift
    size_t offset = 12 + 16 * tables.size();
    size_t head_at = 0;
    for (const Table& t : tables) {
        for (int i = 0; i < 4; ++i) font.push_back(static_cast<uint8_t>(t.tag[i]));
        put32(font, checksum(t.bytes));
        put32(font, static_cast<uint32_t>(offset));
        put32(font, static_cast<uint32_t>(t.bytes.size()));
        if (t.tag == std::string_view("head")) head_at = offset;
        offset += (t.bytes.size() + 3) / 4 * 4;
    }
    for (const Table& t : tables) {
        font.insert(font.end(), t.bytes.begin(), t.bytes.end());
        while (font.size() % 4 != 0) font.push_back(0);
    }
    set32(font, head_at + 8, 0xB1B0AFBA - checksum(font));
    return std::string(font.begin(), font.end());
}

}  // namespace kestra
