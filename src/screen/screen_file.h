// Screen definition files: the records of one screen (page marks, text items,
// fields) read into the arrays of its slot, the page-boundary tables, the
// screen cache for form screens, and the drawing of a page.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

class Screen;

constexpr int SCREEN_SLOTS = 15;       // slot 0 menus, 1..14 form types
constexpr int MAX_SCREEN_ITEMS = 255;  // text items and fields per screen
constexpr int PAGE_TABLE_SIZE = 1000;
constexpr int FIRST_FORM_PAGE_BASE = 50;
constexpr size_t WORK_TEXT_SIZE = 7000;   // work screen text buffer
constexpr size_t TAG_POOL_SIZE = 6000;    // tag texts of form screens
constexpr size_t MENU_TEXT_SIZE = 16000;  // slot 0 text buffer (menus, help, audit report)
constexpr size_t MENU_TAG_SIZE = 2000;

// FieldType numbers (low four bits of the kind code).
enum FieldKind : uint8_t { FK_A = 0, FK_B, FK_Y, FK_I, FK_N, FK_DOLLAR, FK_PERCENT, FK_Z, FK_AT, FK_X };
constexpr uint8_t KIND_EMPHASISED = 0x40;
constexpr uint8_t KIND_PROTECTED = 0x80;
// The kind letter of a kind code: A B Y I N $ % Z @ X by FieldType, A for
// a type beyond them.
constexpr char field_kind_letter(uint8_t kind_code) {
    constexpr std::string_view KIND_LETTERS = "ABYIN$%Z@X";
    const uint8_t k = kind_code & 0x0F;
    return k < KIND_LETTERS.size() ? KIND_LETTERS[k] : 'A';
}

struct ScreenField {
    uint8_t row = 0;
    uint8_t col = 0;
    uint8_t kind = 0;           // FieldKind | KIND_EMPHASISED | KIND_PROTECTED
    uint8_t length = 0;         // 0..127
    uint8_t support_type = 0;   // form type attachable with F6, 0 none
    const char* tag = nullptr;  // NUL-terminated, or null
    uint8_t* value = nullptr;   // bound after loading
    uint8_t type() const { return kind & 0x0F; }
    bool is_protected() const { return (kind & KIND_PROTECTED) != 0; }
    bool has_tag(const char* t) const;
};

struct ScreenText {
    uint8_t pos = 0;  // bits 0-4 row, bit 5 menu choice, bits 6-7 class
    uint8_t col = 0;
    char* text = nullptr;  // NUL-terminated, in the slot's text buffer
    int row() const { return pos & 0x1F; }
    bool is_menu() const { return (pos & 0x20) != 0; }
    int cls() const { return pos >> 6; }
};

// Per-type screen data (kept with the catalogue entry of each form type).
struct ScreenInfo {
    uint32_t screen_offset = 0;
    int page_count = 0;  // highest page number read
    int page_base = -1;  // -1 until the first read
    int highest_field = -1;
    int highest_text = -1;
    size_t text_size = 0;   // bytes of screen text in the cache block
    long cache_block = -1;  // byte offset in the screen cache, -1 none
    size_t cache_size = 0;  // bytes of the cache block
    long strings = -1;      // position of the tag texts in the tag pool
    size_t tag_size = 0;    // bytes of the tag pool the type holds
    bool present = false;
    int reads = 0;  // times the screen was read from its file
};

// An allocator whose new values keep whatever the memory held: a vector
// of it grows without clearing what it adds.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    // A value made without a start value is left as the memory held it;
    // one made from a value is made as std::allocator makes it.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
};

struct ScreenArrays {
    std::array<ScreenField, MAX_SCREEN_ITEMS> fields{};
    std::array<ScreenText, MAX_SCREEN_ITEMS> texts{};
    std::vector<char, UnsetAllocator<char>> text_buffer;
};

// Hooks through which the forms engine serves the screen reader without the
// reader knowing it.
struct ScreenHooks {
    // Points the value references of a freshly read screen of the type.
    std::function<void(int type)> bind_fields;
    // Link byte of a field of the current form (0 when none).
    std::function<uint8_t(int field)> link_byte;
    // Called when a page shows the "*" of a field attached to an instance.
    std::function<void(int instance, const char* tag)> attached_label;
};

struct ScreenStore {
    ScreenStore();
    ScreenArrays menu;  // slot 0
    ScreenArrays work;  // slots 1..14 share it
    std::vector<char, UnsetAllocator<char>> menu_tags;
    std::vector<char, UnsetAllocator<char>> tag_pool;
    size_t tag_pool_free = 0;
    std::array<ScreenInfo, SCREEN_SLOTS> info{};
    std::array<uint8_t, PAGE_TABLE_SIZE + 1> page_text_start{};
    std::array<uint8_t, PAGE_TABLE_SIZE + 1> page_field_start{};
    int page_counter = FIRST_FORM_PAGE_BASE;
    int work_type = 0;         // form type in the work screen, 0 none
    int current_slot = 0;      // selected by select_screen
    bool menu_loaded = false;  // slot 0 loaded mark
    std::string menu_file = "NJSCRN1.S94";
    std::string program_dir = "C:\\KESTRA94";
    bool program_disk_in_b = false;
    // The screen cache (tail of the form data region). Its blocks are written
    // before they are read, so its bytes are left unset: the ones no screen
    // reaches cost no memory.
    std::vector<uint8_t, UnsetAllocator<uint8_t>> cache;
    size_t cache_free = 0;
    ScreenHooks hooks;
    std::string question_text;  // the question that the question box shows
    // The form screen file, read whole at the first form screen read from
    // it: every form type's screen is taken from these bytes.
    std::vector<uint8_t> form_file;
    std::string form_file_path;  // its DOS path, empty before it is read

    ScreenArrays& arrays(int slot) { return slot == 0 ? menu : work; }
    ScreenArrays& current() { return arrays(current_slot); }
    // Text items and fields of page p of the slot: [first, end).
    int page_text_begin(int slot, int page) const;
    int page_text_end(int slot, int page) const;
    int page_field_begin(int slot, int page) const;
    int page_field_end(int slot, int page) const;
};

int load_screen(Screen& s, int type);
// Makes the named file the menu screen file and reads it afresh (help and
// dialogs overwrite the loaded menu texts); 1 when it was read.
int use_menu_file(Screen& s, std::string_view name);
int read_screen_file(Screen& s, int type, const std::string& dos_path);
void select_screen(Screen& s, int type);
void cache_screen(Screen& s, int type);
void uncache_screen(Screen& s, int type);
// Field `field` of form type `type` as the work screen or the cache holds
// it, without moving any screen; none when the type is in neither.
std::optional<ScreenField> held_screen_field(const Screen& s, int type, int field);
void show_page(Screen& s, int slot, int page, int texts);
void draw_page_texts(Screen& s, int slot, int page);
// Row 1's header, as the texts of page 1 draw it: columns 20 to 65 cleared,
// the version tag at column 1 and the identification value at column 14.
void draw_header(Screen& s);

// The display text of a field's value (the formatting rules of show_page,
// template included); for B and Y the one character.
std::string format_field_value(const Screen& s, int slot, int page, const ScreenField& f);

}  // namespace kestra
