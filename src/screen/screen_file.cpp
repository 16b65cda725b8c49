// The screen store: slot arrays, page-boundary lookups, and making the screen
// of a form type available (menu file, work screen, cache or RI94.S94).
#include "screen/screen_file.h"

#include <algorithm>
#include <cstring>

#include "screen/screen.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr std::string_view FORM_SCREEN_FILE = "RI94.S94";

// Entry (base + page + offset) of a boundary table, limited to the items the
// slot holds; a page the slot has not read is empty.
int boundary(const ScreenStore& st, bool fields, int slot, int page, int offset) {
    if (slot < 0 || slot >= SCREEN_SLOTS) return 0;
    const ScreenInfo& info = st.info[static_cast<size_t>(slot)];
    int base = slot == 0 ? 0 : info.page_base;
    if (base < 0 || page < 0 || page > info.page_count) return 0;
    int index = base + page + offset;
    if (index > PAGE_TABLE_SIZE) return 0;
    const auto& table = fields ? st.page_field_start : st.page_text_start;
    int highest = fields ? info.highest_field : info.highest_text;
    return std::min<int>(table[static_cast<size_t>(index)], highest + 1);
}

int read_from(Screen& s, int type, std::string_view directory, std::string_view name) {
    return read_screen_file(s, type, join_path(directory, name, ""));
}

}  // namespace

bool ScreenField::has_tag(const char* t) const {
    return tag != nullptr && t != nullptr && std::strcmp(tag, t) == 0;
}

ScreenStore::ScreenStore() {
    // Texts and tags are copied in before anything points at them, so the
    // areas start unset.
    menu.text_buffer.resize(MENU_TEXT_SIZE);
    work.text_buffer.resize(WORK_TEXT_SIZE);
    menu_tags.resize(MENU_TAG_SIZE);
    tag_pool.resize(TAG_POOL_SIZE);
    info[0].page_base = 0;
}

int ScreenStore::page_text_begin(int slot, int page) const { return boundary(*this, false, slot, page, 0); }
int ScreenStore::page_text_end(int slot, int page) const { return boundary(*this, false, slot, page, 1); }
int ScreenStore::page_field_begin(int slot, int page) const { return boundary(*this, true, slot, page, 0); }
int ScreenStore::page_field_end(int slot, int page) const { return boundary(*this, true, slot, page, 1); }

void select_screen(Screen& s, int type) {
    if (type >= 0 && type < SCREEN_SLOTS) s.store.current_slot = type;
}

int use_menu_file(Screen& s, std::string_view name) {
    s.store.menu_file = std::string(name);
    s.store.menu_loaded = false;
    return load_screen(s, 0);
}

int load_screen(Screen& s, int type) {
    if (type < 0 || type >= SCREEN_SLOTS) return 0;
    ScreenStore& st = s.store;
    select_screen(s, type);
    if (type == 0) {
        if (st.menu_loaded) return 1;
        int result = read_from(s, 0, st.program_dir, st.menu_file);
        if (result == 0) {
            result = read_from(s, 0, "B:", st.menu_file);
            if (result == 1) st.program_disk_in_b = true;
        }
        st.menu_loaded = result == 1;
        return result;
    }
    ScreenInfo& info = st.info[static_cast<size_t>(type)];
    if (type == 1 || type == 2) info.present = true;
    if (type == st.work_type) return 1;
    if (st.work_type != 0) cache_screen(s, st.work_type);
    if (info.cache_block >= 0) {
        uncache_screen(s, type);
        st.work_type = type;
        return 1;
    }
    int result =
        read_from(s, type, st.program_disk_in_b ? std::string_view("B:") : std::string_view(st.program_dir),
                  FORM_SCREEN_FILE);
    if (result == 0) {
        result = read_from(s, type, "A:", FORM_SCREEN_FILE);
        st.program_disk_in_b = true;
    }
    // A failed read leaves the work screen holding no type, so the next
    // request reads again instead of finding a half-read screen.
    st.work_type = result == 1 ? type : 0;
    return result;
}

}  // namespace kestra
