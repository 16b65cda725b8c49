// Drawing one page of a screen: its text items (header rule, box directive,
// runs, word codes, menu colours) and its fields (markers, value formats and
// the templates of blank-led texts).
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "screen/screen.h"
#include "screen/screen_file.h"
#include "screen/video.h"
#include "text/conversions.h"
#include "text/word_table.h"

namespace kestra {

namespace {

constexpr uint8_t BYTE_RUN = 0xF2;
constexpr uint8_t BOX_MARK = '@';
constexpr size_t BOX_DIRECTIVE_SIZE = 13;
constexpr int MENU_COLOUR_EXCEPTION_PAGE = 17;
constexpr std::string_view ZERO_TEXT = "0.00";

// The shape a tag's template shows in its first width characters: the
// employer identification number's 99-9999999 in a field of 11 characters
// leaves the last one blank.
struct Separators {
    std::string_view tag;
    char mark;
    int first;
    int second;  // -1 for one separator
    size_t width;
};

constexpr Separators TEMPLATES[] = {
    {"SSN", '-', 3, 6, 11}, {"MDY", '/', 2, 5, 8}, {"DT1", '/', 2, 5, 8},   {"DT2", '/', 2, 5, 8},
    {"MY", '/', 2, -1, 5},  {"PH", '-', 3, 7, 12}, {"EID", '-', 2, -1, 10},
};

int32_t read_int32(const uint8_t* p) {
    int32_t v = 0;
    if (p != nullptr) std::memcpy(&v, p, sizeof v);
    return v;
}

int16_t read_int16(const uint8_t* p) {
    int16_t v = 0;
    if (p != nullptr) std::memcpy(&v, p, sizeof v);
    return v;
}

// The stored text of an A field: up to length bytes, ending at a NUL; a field
// with no value is all blanks.
std::string stored_text(const ScreenField& f) {
    if (f.value == nullptr) return std::string(f.length, ' ');
    std::string text(f.length, '\0');
    std::memcpy(text.data(), f.value, f.length);
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool template_suppressed(const Screen& s, int slot, int page) {
    const std::string& menu = s.store.menu_file;
    return (menu == "NJSCRN4.S94" && page == 9) || (slot == 0 && menu == "NJSCRN1.S94" && page == 12);
}

void apply_template(std::string& text, const ScreenField& f) {
    size_t width = text.size();
    const Separators* shape = nullptr;
    for (const Separators& t : TEMPLATES)
        if (f.tag != nullptr && t.tag == f.tag) shape = &t;
    if (shape != nullptr) width = std::min(width, shape->width);
    for (size_t i = width; i > 0 && text[i - 1] == ' '; --i) text[i - 1] = '_';
    if (shape == nullptr) return;
    for (int pos : {shape->first, shape->second})
        if (pos >= 0 && static_cast<size_t>(pos) < width) text[static_cast<size_t>(pos)] = shape->mark;
}

uint8_t class_attr(const Screen& s, int cls) {
    switch (cls) {
        case 1: return s.roles.title;
        case 2: return s.roles.menu;
        case 3: return s.roles.menu_key;
        default: return s.roles.normal;
    }
}

int two_digits(const uint8_t* p) {
    bool digits = p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9';
    return digits ? (p[0] - '0') * 10 + (p[1] - '0') : -1;
}

// "@" and four two-digit numbers at byte positions 2, 5, 8 and 11: draws the
// box and returns true; a directive cut short or without digits is text.
bool box_directive(Screen& s, const uint8_t* text) {
    if (std::strlen(reinterpret_cast<const char*>(text)) < BOX_DIRECTIVE_SIZE) return false;
    int top = two_digits(text + 2);
    int left = two_digits(text + 5);
    int bottom = two_digits(text + 8);
    int right = two_digits(text + 11);
    if (top < 0 || left < 0 || bottom < 0 || right < 0) return false;
    draw_box(s, top, left, bottom, right);
    return true;
}

void draw_text_item(Screen& s, const ScreenText& t, int page, bool first_of_page) {
    const auto* p = reinterpret_cast<const uint8_t*>(t.text);
    if (p == nullptr) return;
    int row = t.row();
    int col = t.col;
    uint8_t attr = class_attr(s, t.cls());
    if (first_of_page && p[0] == BOX_MARK && box_directive(s, p)) p += BOX_DIRECTIVE_SIZE;
    bool menu_colours = t.is_menu() && page != MENU_COLOUR_EXCEPTION_PAGE;
    bool first = true;
    while (*p != 0) {
        s.current_attr = menu_colours ? (first ? s.roles.menu_key : s.roles.menu) : attr;
        first = false;
        uint8_t b = *p++;
        if (b == BYTE_RUN) {
            if (p[0] == 0 || p[1] == 0) break;
            put_run(s, row, col, p[1], p[0]);
            col += p[0];
            p += 2;
        } else if (b == WORD_ESCAPE || (b >= WORD_FIRST && b <= WORD_LAST)) {
            uint8_t code = b;
            if (b == WORD_ESCAPE) {
                if (*p == 0) break;
                code = *p++;
            }
            std::string_view word = expand_word_code(code);
            put_text(s, row, col, word);
            col += static_cast<int>(word.size());
        } else {
            put_char(s, row, col, b);
            ++col;
        }
    }
}

}  // namespace

std::string format_field_value(const Screen& s, int slot, int page, const ScreenField& f) {
    int width = f.length;
    switch (f.type()) {
        case FK_B:
        case FK_Y: {
            char c = f.value != nullptr && *f.value != 0 ? static_cast<char>(*f.value) : ' ';
            return std::string(1, c);
        }
        case FK_I: {
            std::string text = format_int(read_int16(f.value), width);
            for (size_t i = text.size(); i > 0 && text[i - 1] == ' '; --i) text[i - 1] = '_';
            return text;
        }
        case FK_N: return format_amount(read_int32(f.value), width, 0);
        case FK_DOLLAR:
        case FK_PERCENT: {
            int32_t v = read_int32(f.value);
            return v == 0 ? std::string(static_cast<size_t>(width), ' ') : format_amount(v, width, 2);
        }
        case FK_Z:
        case FK_AT: {
            int32_t v = read_int32(f.value);
            if (v != 0) return format_amount(v, width, 2);
            // A field too short for "0.00" shows what fits of it.
            if (static_cast<size_t>(width) < ZERO_TEXT.size())
                return std::string(ZERO_TEXT.substr(0, static_cast<size_t>(width)));
            return std::string(static_cast<size_t>(width) - ZERO_TEXT.size(), ' ') + std::string(ZERO_TEXT);
        }
        case FK_X: {
            int32_t v = read_int32(f.value);
            return v == 0 ? std::string(static_cast<size_t>(width), ' ') : format_whole_units(v, width);
        }
        default: {
            std::string text = stored_text(f);
            if (!text.empty() && text[0] == ' ' && !template_suppressed(s, slot, page))
                apply_template(text, f);
            return text;
        }
    }
}

void draw_header(Screen& s) {
    s.current_attr = s.roles.line_clear;
    clear_window(s, 0, 1, 20, 1, 65);
    s.current_attr = s.roles.title;
    put_text(s, 1, 1, std::string_view(s.version_tag).substr(0, 12));
    put_text(s, 1, 14, std::string_view(s.identification).substr(0, 5));
}

void draw_page_texts(Screen& s, int slot, int page) {
    if (slot < 0 || slot >= SCREEN_SLOTS) return;
    ScreenStore& st = s.store;
    const ScreenArrays& a = st.arrays(slot);
    int begin = st.page_text_begin(slot, page);
    int end = st.page_text_end(slot, page);
    for (int i = begin; i < end; ++i) {
        if (page == 1) draw_header(s);
        draw_text_item(s, a.texts[static_cast<size_t>(i)], page, i == begin);
    }
}

void show_page(Screen& s, int slot, int page, int texts) {
    if (slot < 0 || slot >= SCREEN_SLOTS) return;
    if (texts == 1) draw_page_texts(s, slot, page);
    ScreenStore& st = s.store;
    const ScreenArrays& a = st.arrays(slot);
    int end = st.page_field_end(slot, page);
    for (int i = st.page_field_begin(slot, page); i < end; ++i) {
        const ScreenField& f = a.fields[static_cast<size_t>(i)];
        // Menu pages have no link table: markers belong to form fields.
        uint8_t link = slot != 0 && st.hooks.link_byte ? st.hooks.link_byte(i) : 0;
        if (link != 0) {
            s.current_attr = s.roles.title;
            put_char(s, f.row, f.col - 3, link < 128 ? '*' : 'O');
            if (link < 128 && st.hooks.attached_label)
                st.hooks.attached_label(link, f.tag != nullptr ? f.tag : "");
        }
        s.current_attr = (f.kind & KIND_EMPHASISED) != 0 ? s.roles.menu_key : s.roles.field;
        put_text(s, f.row, f.col, format_field_value(s, slot, page, f));
    }
}

}  // namespace kestra
