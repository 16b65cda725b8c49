#include "print/printed_pages_file.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kestra {

namespace {

constexpr std::string_view MARK = "KPAGES1";
constexpr size_t CHAR_BYTES = 3 * sizeof(float) + 2;

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_float(std::string& out, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    put_u32(out, v);
}

class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool take(size_t n, std::string_view& out) {
        if (bytes_.size() - at_ < n) return false;
        out = bytes_.substr(at_, n);
        at_ += n;
        return true;
    }
    bool u32(uint32_t& v) {
        std::string_view b;
        if (!take(4, b)) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
        return true;
    }
    bool real(float& f) {
        uint32_t v = 0;
        if (!u32(v)) return false;
        std::memcpy(&f, &v, sizeof f);
        return true;
    }
    bool byte(uint8_t& b) {
        std::string_view one;
        if (!take(1, one)) return false;
        b = static_cast<uint8_t>(one[0]);
        return true;
    }
    size_t left() const { return bytes_.size() - at_; }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// A character as a printer lays it out: a cell within the sheet's width, below the sheet's top edge and above the bottom of the
// longest form a printer can be set to. Anything else (an infinite or NaN
// place, a cell wider than the sheet) would scale the whole document out of shape
// and reach the font renderer with a matrix it refuses.
bool is_printable_place(const PrintedChar& c) {
    const auto within = [](float v, double low, double high) {
        return std::isfinite(v) && v >= low && v <= high;
    };
    return within(c.advance, 0, SHEET_WIDTH) && within(c.x, 0, SHEET_WIDTH) &&
           c.x + c.advance <= SHEET_WIDTH + 0.1 && within(c.baseline, 0, MAX_BASELINE);
}

}  // namespace

std::string encode_printed_pages(const PrintedPages& pages) {
    std::string out(MARK);
    out += static_cast<char>(pages.truncated ? 1 : 0);
    put_u32(out, static_cast<uint32_t>(pages.pages.size()));
    for (const PrintedPage& page : pages.pages) {
        put_u32(out, static_cast<uint32_t>(page.chars.size()));
        for (const PrintedChar& c : page.chars) {
            put_float(out, c.x);
            put_float(out, c.baseline);
            put_float(out, c.advance);
            out += static_cast<char>(c.ch);
            out += static_cast<char>(c.style);
        }
    }
    return out;
}

std::optional<PrintedPages> decode_printed_pages(std::string_view bytes) {
    Reader in(bytes);
    std::string_view mark;
    uint8_t truncated = 0;
    uint32_t page_count = 0;
    if (!in.take(MARK.size(), mark) || mark != MARK || !in.byte(truncated) || truncated > 1 ||
        !in.u32(page_count) || page_count > MAX_PRINTED_PAGES)
        return std::nullopt;
    PrintedPages pages;
    pages.truncated = truncated == 1;
    size_t total = 0;
    for (uint32_t p = 0; p < page_count; ++p) {
        uint32_t count = 0;
        if (!in.u32(count) || count > MAX_CHARS_PER_PAGE || count > in.left() / CHAR_BYTES)
            return std::nullopt;
        total += count;
        if (total > MAX_PRINTED_CHARS) return std::nullopt;
        PrintedPage& page = pages.pages.emplace_back();
        page.chars.resize(count);
        for (PrintedChar& c : page.chars) {
            if (!in.real(c.x) || !in.real(c.baseline) || !in.real(c.advance) || !in.byte(c.ch) ||
                !in.byte(c.style) || !is_printable_place(c))
                return std::nullopt;
        }
    }
    if (in.left() != 0) return std::nullopt;
    return pages;
}

}  // namespace kestra
