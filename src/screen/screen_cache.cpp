// The screen cache: form screens leaving the work screen are copied into
// blocks carved from the cache in 16-byte paragraphs, front to back, never
// freed, so that coming back to a form costs a copy instead of a read.
#include <cstring>
#include <type_traits>

#include "screen/screen.h"
#include "screen/screen_file.h"

namespace kestra {

namespace {

constexpr size_t PARAGRAPH = 16;

static_assert(std::is_trivially_copyable_v<ScreenText> && std::is_trivially_copyable_v<ScreenField>,
              "cache blocks hold the records as bytes");

size_t item_count(int highest) { return highest < 0 ? 0 : static_cast<size_t>(highest) + 1; }

// Bytes of work screen text up to the end of the last text item's text.
size_t work_text_size(const ScreenStore& st, const ScreenInfo& info) {
    size_t n = item_count(info.highest_text);
    if (n == 0) return 0;
    const char* base = st.work.text_buffer.data();
    const char* last = st.work.texts[n - 1].text;
    size_t size = st.work.text_buffer.size();
    if (last == nullptr || last < base || last >= base + size) return 0;
    size_t offset = static_cast<size_t>(last - base);
    const void* nul = std::memchr(last, '\0', size - offset);
    return nul == nullptr ? size : static_cast<size_t>(static_cast<const char*>(nul) - base) + 1;
}

}  // namespace

void cache_screen(Screen& s, int type) {
    if (type < 1 || type >= SCREEN_SLOTS) return;
    ScreenStore& st = s.store;
    ScreenInfo& info = st.info[static_cast<size_t>(type)];
    info.text_size = work_text_size(st, info);
    size_t text_bytes = item_count(info.highest_text) * sizeof(ScreenText);
    size_t field_bytes = item_count(info.highest_field) * sizeof(ScreenField);
    size_t need = (info.text_size + text_bytes + field_bytes + PARAGRAPH - 1) / PARAGRAPH * PARAGRAPH;
    if (info.cache_block >= 0 && need > info.cache_size) {
        // The screen grew since its block was carved (read again by hand):
        // the old block no longer holds it, so the type is read next time.
        info.cache_block = -1;
        return;
    }
    if (info.cache_block < 0) {
        if (st.cache_free > st.cache.size() || st.cache.size() - st.cache_free < need) return;
        info.cache_block = static_cast<long>(st.cache_free);
        info.cache_size = need;
        st.cache_free += need;
    }
    uint8_t* block = st.cache.data() + info.cache_block;
    std::memcpy(block, st.work.text_buffer.data(), info.text_size);
    std::memcpy(block + info.text_size, st.work.texts.data(), text_bytes);
    std::memcpy(block + info.text_size + text_bytes, st.work.fields.data(), field_bytes);
}

void uncache_screen(Screen& s, int type) {
    if (type < 1 || type >= SCREEN_SLOTS) return;
    ScreenStore& st = s.store;
    const ScreenInfo& info = st.info[static_cast<size_t>(type)];
    if (info.cache_block < 0) return;
    size_t text_bytes = item_count(info.highest_text) * sizeof(ScreenText);
    size_t field_bytes = item_count(info.highest_field) * sizeof(ScreenField);
    const uint8_t* block = st.cache.data() + info.cache_block;
    std::memcpy(st.work.text_buffer.data(), block, info.text_size);
    std::memcpy(st.work.texts.data(), block + info.text_size, text_bytes);
    std::memcpy(st.work.fields.data(), block + info.text_size + text_bytes, field_bytes);
}

std::optional<ScreenField> held_screen_field(const Screen& s, int type, int field) {
    const ScreenStore& st = s.store;
    if (type < 1 || type >= SCREEN_SLOTS) return std::nullopt;
    const ScreenInfo& info = st.info[static_cast<size_t>(type)];
    if (field < 0 || field > info.highest_field) return std::nullopt;
    if (type == st.work_type) return st.work.fields[static_cast<size_t>(field)];
    if (info.cache_block < 0) return std::nullopt;
    const size_t text_bytes = item_count(info.highest_text) * sizeof(ScreenText);
    const size_t offset = static_cast<size_t>(info.cache_block) + info.text_size + text_bytes +
                          static_cast<size_t>(field) * sizeof(ScreenField);
    if (offset + sizeof(ScreenField) > st.cache.size()) return std::nullopt;
    ScreenField f;
    std::memcpy(&f, st.cache.data() + offset, sizeof f);
    return f;
}

}  // namespace kestra
