// Reads one screen (page marks, text items, fields) from a screen file into
// the arrays of its slot, the page-boundary tables and the tag area. Every
// count, length and table index is checked: a screen that does not fit is
// reported as not loadable and its slot is left empty.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "screen/message_line.h"
#include "screen/screen.h"
#include "screen/screen_file.h"

namespace kestra {

namespace {

constexpr int REC_PAGE = 0x2D;
constexpr int REC_END = 0x7E;
constexpr int REC_STOP = 0xFF;
constexpr uint8_t KIND_TEXT = 10;
constexpr uint8_t KIND_MENU = 11;
constexpr uint8_t POS_MENU = 0x20;
constexpr int MAX_ROW = 25;

// A bounded area that texts are copied into, each followed by NUL.
struct TextArea {
    char* base;
    size_t capacity;
    size_t used = 0;
};

// The bytes of a screen, one after another; -1 once they are used up.
class ByteSource {
  public:
    explicit ByteSource(std::span<const uint8_t> bytes) : rest_(bytes) {}
    int next() {
        if (rest_.empty()) return -1;
        const int b = rest_.front();
        rest_ = rest_.subspan(1);
        return b;
    }
    // Appends the bytes before the next `stop` to out[n...], leaving n at
    // most `limit`, and takes the stop too; false when the bytes end first
    // or would pass the limit.
    bool copy_until(uint8_t stop, char* out, size_t& n, size_t limit) {
        const auto* found = static_cast<const uint8_t*>(std::memchr(rest_.data(), stop, rest_.size()));
        if (found == nullptr) return false;
        const auto chunk = static_cast<size_t>(found - rest_.data());
        if (chunk > limit - n) return false;
        std::memcpy(out + n, rest_.data(), chunk);
        n += chunk;
        rest_ = rest_.subspan(chunk + 1);
        return true;
    }

  private:
    std::span<const uint8_t> rest_;
};

// The whole of a file; false when it cannot be opened or read to its end.
bool read_whole_file(Dos& dos, const std::string& dos_path, std::vector<uint8_t>& bytes) {
    const auto file = dos.open(dos_path, OpenMode::Read);
    if (!file) return false;
    const long size = file->size();
    if (size < 0) return false;
    bytes.resize(static_cast<size_t>(size));
    const bool whole = file->read(bytes.data(), bytes.size()) == bytes.size();
    return file->close() && whole;
}

class RecordReader {
  public:
    RecordReader(Screen& s, int type, std::span<const uint8_t> bytes)
        : st_(s.store), f_(bytes), a_(st_.arrays(type)) {}

    bool read_all(int base, int page_limit, TextArea text, TextArea& tags) {
        base_ = base;
        page_limit_ = page_limit;
        current_ = base;
        // Entry base is the end of the last page of the type read before.
        next_unset_ = base + 1;
        text_ = text;
        tags_ = &tags;
        for (;;) {
            int b = f_.next();
            if (b < 0 || b == REC_END) return true;
            bool ok = b == REC_PAGE ? page_mark() : item(b);
            if (!ok) return false;
        }
    }

    int texts = 0;
    int fields = 0;
    int highest_page = 0;

  private:
    bool page_mark() {
        int p = f_.next();
        if (p < 0 || p > page_limit_ || base_ + p + 1 >= PAGE_TABLE_SIZE) return false;
        current_ = base_ + p;
        // Entries of skipped pages get the same counts, so that a page the
        // screen leaves out is empty rather than spanning other pages.
        for (int k = std::min(next_unset_, current_); k <= current_ + 1; ++k) {
            st_.page_text_start[static_cast<size_t>(k)] = static_cast<uint8_t>(texts);
            st_.page_field_start[static_cast<size_t>(k)] = static_cast<uint8_t>(fields);
        }
        next_unset_ = std::max(next_unset_, current_ + 2);
        highest_page = std::max(highest_page, p);
        return true;
    }

    bool item(int row) {
        int col = f_.next();
        int kind = f_.next();
        if (row < 1 || row > MAX_ROW || col < 0 || kind < 0) return false;
        uint8_t low = kind & 0x0F;
        uint8_t cls = static_cast<uint8_t>(kind >> 4);
        if (low == KIND_TEXT || low == KIND_MENU) return text_item(row, col, low == KIND_MENU, cls);
        return field(row, col, low, cls);
    }

    bool text_item(int row, int col, bool menu, uint8_t cls) {
        if (texts >= MAX_SCREEN_ITEMS) return false;
        char* text = copy_text(text_, f_.next());
        if (text == nullptr) return false;
        ScreenText& t = a_.texts[static_cast<size_t>(texts)];
        uint8_t keep = cls <= 3 ? cls : 0;
        t.pos = static_cast<uint8_t>(row | (menu ? POS_MENU : 0) | (keep << 6));
        t.col = static_cast<uint8_t>(col);
        t.text = text;
        ++texts;
        st_.page_text_start[static_cast<size_t>(current_ + 1)] = static_cast<uint8_t>(texts);
        next_unset_ = std::max(next_unset_, current_ + 2);
        return true;
    }

    bool field(int row, int col, uint8_t low, uint8_t cls) {
        if (fields >= MAX_SCREEN_ITEMS) return false;
        int length = f_.next();
        int support = length < 0 ? -1 : f_.next();
        if (support < 0) return false;
        const char* tag = nullptr;
        if (support == REC_STOP) {
            support = 0;
        } else {
            int first = f_.next();
            if (first < 0) return false;
            if (first != REC_STOP) {
                tag = copy_text(*tags_, first);
                if (tag == nullptr) return false;
            }
        }
        ScreenField& f = a_.fields[static_cast<size_t>(fields)];
        uint8_t number = low <= FK_X ? low : static_cast<uint8_t>(FK_A);
        f.row = static_cast<uint8_t>(row);
        f.col = static_cast<uint8_t>(col);
        f.kind = static_cast<uint8_t>(number | (cls == 1 ? KIND_EMPHASISED : 0) |
                                      (length & 0x80 ? KIND_PROTECTED : 0));
        f.length = static_cast<uint8_t>(length & 0x7F);
        f.support_type = static_cast<uint8_t>(support);
        f.tag = tag;
        f.value = nullptr;
        ++fields;
        st_.page_field_start[static_cast<size_t>(current_ + 1)] = static_cast<uint8_t>(fields);
        next_unset_ = std::max(next_unset_, current_ + 2);
        return true;
    }

    // Copies bytes from `first` up to 0xFF into the area, NUL-terminated;
    // null when the record ends early or the area is full.
    char* copy_text(TextArea& area, int first) {
        char* start = area.base + area.used;
        size_t n = area.used;
        if (first != REC_STOP) {
            if (first < 0 || n + 1 >= area.capacity) return nullptr;
            area.base[n++] = static_cast<char>(first);
            if (!f_.copy_until(REC_STOP, area.base, n, area.capacity - 1)) return nullptr;
        }
        if (n >= area.capacity) return nullptr;
        area.base[n++] = '\0';
        area.used = n;
        return start;
    }

    ScreenStore& st_;
    ByteSource f_;
    ScreenArrays& a_;
    int base_ = 0;
    int page_limit_ = 0;
    int current_ = 0;
    int next_unset_ = 0;  // first boundary entry this read has not set
    TextArea text_{nullptr, 0};
    TextArea* tags_ = nullptr;
};

}  // namespace

int read_screen_file(Screen& s, int type, const std::string& dos_path) {
    if (type < 0 || type >= SCREEN_SLOTS) return 0;
    ScreenStore& st = s.store;
    ScreenInfo& info = st.info[static_cast<size_t>(type)];
    // A form type without an offset has no screen in the file.
    if (type != 0 && info.screen_offset == 0) return 0;
    std::vector<uint8_t> menu_bytes;
    const std::vector<uint8_t>* bytes = &menu_bytes;
    if (type == 0) {
        if (!read_whole_file(s.machine.dos, dos_path, menu_bytes)) return 0;
    } else {
        if (st.form_file_path != dos_path) {
            st.form_file_path.clear();
            if (!read_whole_file(s.machine.dos, dos_path, st.form_file)) return 0;
            st.form_file_path = dos_path;
        }
        bytes = &st.form_file;
    }
    if (static_cast<uint64_t>(info.screen_offset) > bytes->size()) return 0;
    show_status(s, "Working. Please wait...");
    ++info.reads;

    bool new_tags = info.strings < 0;
    TextArea tags{nullptr, 0};
    if (type == 0) {
        tags = {st.menu_tags.data(), st.menu_tags.size()};
    } else if (new_tags) {
        size_t start = std::min(st.tag_pool_free, st.tag_pool.size());
        tags = {st.tag_pool.data() + start, st.tag_pool.size() - start};
    } else {
        tags = {st.tag_pool.data() + info.strings, info.tag_size};
    }
    ScreenArrays& arrays = st.arrays(type);
    TextArea text{arrays.text_buffer.data(), arrays.text_buffer.size()};

    // Menu pages stay below the first form base; a form type read before
    // keeps to the pages it had, so that no other type's entries move.
    bool from_counter = type != 0 && info.page_base < 0;
    int base = type == 0 ? 0 : from_counter ? st.page_counter : info.page_base;
    int page_limit = type == 0 ? FIRST_FORM_PAGE_BASE - 2 : from_counter ? 255 : info.page_count;

    RecordReader reader(s, type,
                        std::span<const uint8_t>(*bytes).subspan(static_cast<size_t>(info.screen_offset)));
    bool ok = reader.read_all(base, page_limit, text, tags);
    if (!ok) {
        info.highest_field = -1;
        info.highest_text = -1;
        if (type == 0 || from_counter) info.page_count = 0;
        if (type != 0 && new_tags) info.strings = -1;
        clear_status(s);
        return 0;
    }
    if (type == 0) {
        info.strings = 0;
    } else if (new_tags) {
        info.strings = static_cast<long>(st.tag_pool_free);
        info.tag_size = tags.used;
        st.tag_pool_free += tags.used;
    }
    info.highest_field = reader.fields - 1;
    info.highest_text = reader.texts - 1;
    info.page_count = reader.highest_page;
    if (from_counter) {
        info.page_base = base;
        st.page_counter += reader.highest_page + 1;
    }
    if (type != 0 && st.hooks.bind_fields) st.hooks.bind_fields(type);
    clear_status(s);
    return 1;
}

}  // namespace kestra
