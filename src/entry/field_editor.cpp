// Editing one field in place and storing its text by kind.
#include "entry/field_editor.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "screen/video.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

// Separators placed while a field with one of these tags is typed: after the
// positions first and second (-1: none) the separator fills the next
// position; the characters in removed are not kept when typed. The shape is
// width characters long: the employer identification number's 99-9999999
// stands in a field of 11 characters, whose last one stays blank.
struct Mask {
    std::string_view tag;
    int first;
    int second;
    char separator;
    std::string_view removed;
    int width;
};

constexpr Mask MASKS[] = {
    {"SSN", 2, 5, '-', "-", 11},  {"MDY", 1, 4, '/', "-/", 8}, {"DT1", 1, 4, '/', "-/", 8},
    {"DT2", 1, 4, '/', "-/", 8},  {"MY", 1, -1, '/', "-/", 5}, {"PH", 2, 6, '-', "-/", 12},
    {"EID", 1, -1, '-', "-", 10},
};

constexpr int MSG_INVALID_VALUE = 2;

constexpr int INSERT_ROW = 24;
constexpr int INSERT_COL = 65;
constexpr int LONG_FIELD_STEP = 5;

bool is_digit(KeyCode k) { return k >= '0' && k <= '9'; }
bool is_letter(KeyCode k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z'); }
bool is_printable(KeyCode k) { return k > ' ' && k < 127; }
bool is_amount_kind(char kind) {
    return kind == '$' || kind == '%' || kind == 'Z' || kind == '@' || kind == 'X';
}

const Mask* mask_for(const ScreenField& f) {
    if (f.tag == nullptr) {
        return nullptr;
    }
    for (const Mask& m : MASKS) {
        if (m.tag == f.tag) {
            return &m;
        }
    }
    return nullptr;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

ScreenField& field_ref(Session& s, int field) {
    return s.screen.store.current().fields[static_cast<size_t>(std::clamp(field, 0, MAX_SCREEN_ITEMS - 1))];
}

// Right-aligns a text in its width: trailing blanks move to the front.
void right_align(std::string& t) {
    const size_t end = t.find_last_not_of(' ');
    if (end == std::string::npos) {
        return;
    }
    const size_t trailing = t.size() - 1 - end;
    t.resize(end + 1);
    t.insert(0, trailing, ' ');
}

// Moves the text n left into leading blanks; false when they are not there.
bool move_left(std::string& t, size_t n) {
    if (n > t.size() || t.find_first_not_of(' ') < n) {
        return false;
    }
    t.erase(0, n);
    return true;
}

// Moves the text n right, dropping its last n characters.
void move_right(std::string& t, size_t n) {
    const size_t w = t.size();
    t.insert(0, std::min(n, w), ' ');
    t.resize(w);
}

// Whole-dollar rounding of a text ending in two decimals; false when the
// carry does not fit.
bool round_to_dollars(std::string& t) {
    const size_t w = t.size();
    if (w < 4) {
        return false;
    }
    if (t[w - 2] >= '5' && t[w - 2] <= '9') {
        size_t i = w - 4;
        for (;;) {
            if (t[i] == '9') {
                t[i] = '0';
                if (i == 0) {
                    return false;
                }
                --i;
            } else if (t[i] >= '0' && t[i] <= '8') {
                ++t[i];
                break;
            } else if (t[i] == ' ') {
                t[i] = '1';
                break;
            } else {
                // A sign before the digits moves left to make room.
                const size_t start = t.find_first_not_of(' ');
                if (start == 0) {
                    return false;
                }
                t.erase(start - 1, 1);
                t.insert(i, 1, '1');
                break;
            }
        }
    }
    t[w - 2] = '0';
    t[w - 1] = '0';
    return true;
}

void write_value(ScreenField& f, const void* bytes, size_t n) {
    if (f.value != nullptr) {
        std::memcpy(f.value, bytes, n);
    }
}

// The edit open now, as the editor's state names it while the edit lasts
// (an edit opened inside it names its own until it ends).
class OpenEdit {
  public:
    OpenEdit(EditorState& editor, std::function<void()> keep)
        : editor_(editor), outer_(std::exchange(editor.keep_open_edit, std::move(keep))) {}
    ~OpenEdit() { editor_.keep_open_edit = std::move(outer_); }
    OpenEdit(const OpenEdit&) = delete;
    OpenEdit& operator=(const OpenEdit&) = delete;

  private:
    EditorState& editor_;
    std::function<void()> outer_;
};

// One edit of one field.
class FieldEdit {
  public:
    FieldEdit(Session& s, int index)
        : s_(s),
          index_(index),
          f_(field_ref(s, index)),
          len_(f_.length & 0x7F),
          in_form_(s.screen.store.current_slot != 0) {
        for (int i = 0; i < len_; ++i) {
            text_ += static_cast<char>(read_char_at(s_.screen, f_.row, f_.col + i));
        }
        shown_ = text_;
        save_side(left_, f_.col - 1);
        save_side(right_, f_.col + len_);
    }

    int run() {
        // Row 24 may have been cleared since insert mode was switched on.
        if (s_.editor.insert_mode) {
            show_insert_mode();
        }
        // The cursor, hidden everywhere else, shows the typing position.
        VideoBuffer& video = s_.screen.video;
        const uint8_t keep_start = video.cursor_start;
        const uint8_t keep_end = video.cursor_end;
        if (len_ > 0) {
            hide_cursor(s_.screen, false);
        }
        int result = 0;
        {
            // The text typed so far can be kept while the edit waits for a key.
            const OpenEdit open(s_.editor, [this] { keep_typed_text(); });
            result = loop();
            // A text that cannot be stored as the field's value is refused:
            // the field shows its value again and the edit goes on.
            while (touched_ && !store_field_text(s_, index_, text_)) {
                show_message(s_.screen, MSG_INVALID_VALUE);
                text_ = shown_;
                cursor_ = 0;
                touched_ = false;
                result = loop();
            }
        }
        video.cursor_start = keep_start;
        video.cursor_end = keep_end;
        // Dialog fields of the menu screens are settings, not the return.
        if (touched_ && in_form_) {
            s_.forms.saved = false;
        }
        restore_side(left_, f_.col - 1);
        restore_side(right_, f_.col + len_);
        draw(normal_attr(), false);
        return result;
    }

  private:
    // The text typed into a form field not yet left becomes its value, when
    // it can be stored as one.
    void keep_typed_text() {
        if (touched_ && in_form_ && store_field_text(s_, index_, text_)) {
            s_.forms.saved = false;
        }
    }

    int loop() {
        for (;;) {
            if (len_ > 0) {
                draw(editing_attr(), true);
                set_cursor(s_.screen, f_.row, f_.col + cursor_);
            }
            const KeyCode key = read_key(s_.screen);
            const int cls = classify_key(s_, key, index_);
            if (cls == KEY_EXIT) {
                return -static_cast<int>(key);
            }
            if (cls == KEY_NAVIGATION) {
                return key;
            }
            if (in_form_ && fed_by_supporting_form()) {
                show_message(s_.screen, 29);
                continue;
            }
            if (len_ == 0) {
                continue;
            }
            if (const auto ch = character_to_enter(key, cls)) {
                if (!keeps_number_shape(*ch)) {
                    s_.machine.bell();
                } else if (enter(*ch, key)) {
                    return key::TAB;
                }
            } else if (cls != KEY_EDITING) {
                s_.machine.bell();
            } else if (const auto end = editing_key(key)) {
                return *end;
            }
        }
    }

    bool fed_by_supporting_form() const {
        if (!s_.screen.store.hooks.link_byte) {
            return false;
        }
        const uint8_t link = s_.screen.store.hooks.link_byte(index_);
        return link >= 1 && link <= 127;
    }

    std::optional<char> character_to_enter(KeyCode key, int cls) const {
        const char kind = field_kind_letter(f_.kind);
        const char c = static_cast<char>(key);
        switch (kind) {
            case 'A':
            case 'B':
                if (cls == KEY_DIGIT || cls == KEY_LETTER || cls == KEY_SPACE || cls == KEY_PRINTABLE) {
                    return c;
                }
                return std::nullopt;
            case 'Y':
                if (key == 'y' || key == 'Y') {
                    return 'Y';
                }
                if (key == 'n' || key == 'N') {
                    return 'N';
                }
                if (key == ' ') {
                    return ' ';
                }
                return std::nullopt;
            default: break;
        }
        if (cls == KEY_DIGIT) {
            return c;
        }
        // "$" and "," are no part of an amount as it is stored: they are
        // refused here rather than dropped behind the preparer's back.
        const bool money = kind == '$' || kind == 'Z' || kind == 'X';
        const bool rate = kind == '%' || kind == '@';
        if ((money && (key == '.' || key == '-')) || (rate && key == '.')) {
            return c;
        }
        return std::nullopt;
    }

    // An amount keeps the shape of a number while it is typed: a "-" only
    // in front of the digits, one decimal point.
    bool keeps_number_shape(char ch) const {
        const char kind = field_kind_letter(f_.kind);
        if (!is_amount_kind(kind)) {
            return true;
        }
        // As enter() will place it: typing at the front of a short field
        // starts it afresh, in overwrite mode.
        std::string after = text_;
        const size_t at = static_cast<size_t>(cursor_);
        const bool afresh = cursor_ == 0 && len_ < LONG_FIELD;
        if (afresh) {
            after.assign(after.size(), ' ');
        }
        if (s_.editor.insert_mode && !afresh) {
            after.insert(at, 1, ch);
            after.resize(text_.size());
        } else {
            after[at] = ch;
        }
        return is_typed_number(after, kind);
    }

    // The last position typing reaches: a shaped number ends with its shape.
    int last_position() const {
        const Mask* m = mask_for(f_);
        if (m != nullptr && is_digit(static_cast<unsigned char>(text_[0]))) {
            return std::min(len_, m->width) - 1;
        }
        return len_ - 1;
    }

    // Enters one character; true when the edit ends by auto-advance.
    bool enter(char ch, KeyCode key) {
        touched_ = true;
        if (cursor_ == 0 && len_ < LONG_FIELD) {
            text_.assign(static_cast<size_t>(len_), ' ');
            set_insert_mode(false);
        }
        const size_t at = static_cast<size_t>(cursor_);
        if (s_.editor.insert_mode) {
            text_.insert(at, 1, ch);
            text_.resize(static_cast<size_t>(len_));
        } else {
            const char before = text_[at];
            text_[at] = ch;
            if (const Mask* m = mask_for(f_);
                m != nullptr && is_digit(static_cast<unsigned char>(text_[0]))) {
                if (m->removed.find(ch) != std::string_view::npos) {
                    text_[at] = before;
                    return false;
                }
                if ((cursor_ == m->first || cursor_ == m->second) && cursor_ + 1 < len_) {
                    text_[at + 1] = m->separator;
                    ++cursor_;
                }
            }
        }
        complete_from_code_list(key);
        const int last = last_position();
        std::fill(text_.begin() + last + 1, text_.end(), ' ');
        if (cursor_ >= last && s_.options.auto_advance()) {
            return true;
        }
        cursor_ = std::min(cursor_ + 1, last);
        return false;
    }

    void complete_from_code_list(KeyCode key) {
        const CodeList* list = f_.tag != nullptr ? s_.code_lists.find(f_.tag) : nullptr;
        if (list == nullptr) {
            return;
        }
        const std::string_view typed = std::string_view(text_).substr(0, static_cast<size_t>(cursor_) + 1);
        for (int i = 0; i < list->count; ++i) {
            const std::string_view entry = s_.code_lists.entry(*list, i);
            if (entry.size() >= typed.size() && same_ignoring_case(entry.substr(0, typed.size()), typed)) {
                text_ = std::string(entry.substr(0, std::min(entry.size(), text_.size())));
                text_.resize(static_cast<size_t>(len_), ' ');
                if (key >= 'a' && key <= 'z') {
                    std::transform(text_.begin() + 1, text_.end(), text_.begin() + 1, [](char c) {
                        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    });
                }
                return;
            }
        }
        std::fill(text_.begin() + cursor_ + 1, text_.end(), ' ');
    }

    // The editing keys; a key that ends the edit gives its result.
    std::optional<int> editing_key(KeyCode key) {
        const size_t at = static_cast<size_t>(cursor_);
        switch (key) {
            case key::BACKSPACE:
                cursor_ = std::max(cursor_ - 1, 0);
                text_[static_cast<size_t>(cursor_)] = ' ';
                break;
            case key::LEFT: cursor_ = std::max(cursor_ - 1, 0); break;
            case key::RIGHT: cursor_ = std::min(cursor_ + 1, std::max(last_position(), cursor_)); break;
            case key::INS: set_insert_mode(!s_.editor.insert_mode); break;
            case key::DEL:
                text_.erase(at, 1);
                text_ += ' ';
                break;
            case key::CTRL_END: std::fill(text_.begin() + cursor_, text_.end(), ' '); break;
            case key::TAB:
                touched_ = true;
                cursor_ += LONG_FIELD_STEP;
                if (cursor_ >= len_) {
                    cursor_ = len_ - 1;
                    return key::TAB;
                }
                break;
            case key::SHIFT_TAB:
                touched_ = true;
                cursor_ -= LONG_FIELD_STEP;
                if (cursor_ < 0) {
                    cursor_ = 0;
                    return key::SHIFT_TAB;
                }
                break;
            case key::END: {
                const size_t last = text_.find_last_not_of(' ');
                cursor_ = last == std::string::npos ? 0 : std::min(static_cast<int>(last) + 1, len_ - 1);
                break;
            }
            case key::HOME: cursor_ = 0; break;
            default: s_.machine.bell(); return std::nullopt;
        }
        touched_ = true;
        return std::nullopt;
    }

    void set_insert_mode(bool on) {
        if (s_.editor.insert_mode == on) {
            return;
        }
        s_.editor.insert_mode = on;
        show_insert_mode();
    }

    void show_insert_mode() {
        const uint8_t keep = s_.screen.current_attr;
        s_.screen.current_attr = s_.screen.roles.key_name;
        put_text(s_.screen, INSERT_ROW, INSERT_COL, s_.editor.insert_mode ? "INS" : "   ");
        s_.screen.current_attr = keep;
    }

    // Dialog pages stand in boxes drawn in the menu colours, where a field
    // edited in the menu colour could not be told from the box; they edit in
    // the key label colours instead.
    uint8_t editing_attr() const {
        if (f_.kind & KIND_EMPHASISED) {
            return s_.screen.roles.menu_bar;
        }
        return in_form_ ? s_.screen.roles.menu : s_.screen.roles.key_label;
    }
    uint8_t normal_attr() const {
        return (f_.kind & KIND_EMPHASISED) ? s_.screen.roles.menu_key : s_.screen.roles.field;
    }

    void draw(uint8_t attr, bool with_sides) {
        const uint8_t keep = s_.screen.current_attr;
        s_.screen.current_attr = attr;
        if (with_sides) {
            put_char(s_.screen, f_.row, f_.col - 1, ' ');
            put_char(s_.screen, f_.row, f_.col + len_, ' ');
        }
        for (int i = 0; i < len_; ++i) {
            put_char(s_.screen, f_.row, f_.col + i, static_cast<uint8_t>(text_[static_cast<size_t>(i)]));
        }
        s_.screen.current_attr = keep;
    }

    void save_side(std::optional<Cell>& cell, int col) const {
        if (VideoBuffer::inside(f_.row, col)) {
            cell = s_.machine.video.at(f_.row, col);
        }
    }
    void restore_side(const std::optional<Cell>& cell, int col) {
        if (cell) {
            s_.machine.video.at(f_.row, col) = *cell;
        }
    }

    Session& s_;
    int index_;
    ScreenField& f_;
    int len_;
    bool in_form_;
    std::string text_;
    std::string shown_;  // the text as the field showed it when the edit began
    int cursor_ = 0;
    bool touched_ = false;
    std::optional<Cell> left_;
    std::optional<Cell> right_;
};

}  // namespace

int classify_key(Session& s, KeyCode key, int field) {
    for (const KeyCode e : s.screen.keys.exit_keys) {
        if (e != 0 && e == key) {
            return KEY_EXIT;
        }
    }
    if (is_digit(key)) {
        return KEY_DIGIT;
    }
    if (is_letter(key)) {
        return KEY_LETTER;
    }
    if (key == ' ') {
        return KEY_SPACE;
    }
    if (key >= key::F1 && key <= key::F10 &&
        s.screen.keys.key_labels[static_cast<size_t>(key - key::F1 + 1)] != 0) {
        return KEY_EXIT;
    }
    if (is_printable(key)) {
        return KEY_PRINTABLE;
    }
    const bool long_field = field_ref(s, field).length >= LONG_FIELD;
    switch (key) {
        case key::TAB:
        case key::SHIFT_TAB:
        case key::HOME:
        case key::END: return long_field ? KEY_EDITING : KEY_NAVIGATION;
        case key::ENTER:
        case key::UP:
        case key::DOWN: return KEY_NAVIGATION;
        case key::PGUP:
        case key::PGDN: return s.editor.navigation_mode ? KEY_NAVIGATION : KEY_EDITING;
        default: break;
    }
    return KEY_EDITING;
}

void normalise_amount_text(std::string& t, char kind, bool whole_dollars) {
    const size_t w = t.size();
    if (w == 0) {
        return;
    }
    right_align(t);
    if (t.back() == ' ') {
        if (kind == '$' || kind == '%' || kind == 'X') {
            return;
        }
        t.back() = '0';
    }
    const size_t point = t.rfind('.');
    const size_t decimals = point == std::string::npos ? 0 : w - 1 - point;
    bool fits = true;
    if (kind == 'X') {
        if (point == std::string::npos) {
            fits = move_left(t, 1);
            t += '.';
        } else if (decimals > 0) {
            move_right(t, decimals);
        }
    } else if (point == std::string::npos) {
        fits = move_left(t, 3);
        t += ".00";
    } else if (decimals == 0) {
        fits = move_left(t, 2);
        t += "00";
    } else if (decimals == 1) {
        fits = move_left(t, 1);
        t += '0';
    } else if (decimals > 2) {
        move_right(t, decimals - 2);
    }
    if (fits && whole_dollars && (kind == '$' || kind == 'Z')) {
        fits = round_to_dollars(t);
    }
    if (!fits) {
        t.assign(w, '*');
    }
}

bool store_field_text(Session& s, int field, std::string& text) {
    ScreenField& f = field_ref(s, field);
    const char kind = field_kind_letter(f.kind);
    const size_t len = text.size();
    switch (kind) {
        case 'A': {
            const bool tagged = f.tag != nullptr && f.tag[0] != '\0';
            size_t end = len;
            while (end > 0) {
                const char c = text[end - 1];
                if (c == '_' || c == ' ' || (tagged && (c == '-' || c == '/'))) {
                    text[--end] = ' ';
                } else {
                    break;
                }
            }
            std::string stored = text;
            stored += '\0';
            write_value(f, stored.data(), stored.size());
            return true;
        }
        case 'B':
        case 'Y': {
            const char c = len > 0 ? text[0] : ' ';
            write_value(f, &c, 1);
            return true;
        }
        default: break;
    }
    // Numbers: a count shows "_" where it has no digits; "$" and "," are
    // no part of a number as it is stored; blanks between digits are dropped,
    // so that the field shows afterwards the number it holds.
    std::string number;
    for (const char c : text) {
        if (c != ' ' && c != '$' && c != ',' && !(kind == 'I' && c == '_')) {
            number += c;
        }
    }
    if (!is_typed_number(number, kind)) {
        return false;
    }
    number.insert(0, len - number.size(), ' ');
    if (is_amount_kind(kind)) {
        normalise_amount_text(number, kind, s.options.whole_dollars());
    }
    const std::optional<int32_t> value = read_typed_number(number, kind);
    if (!value) {
        return false;
    }
    text = number;
    if (kind == 'I') {
        const auto count = static_cast<int16_t>(*value);
        write_value(f, &count, sizeof count);
    } else {
        write_value(f, &*value, sizeof *value);
    }
    return true;
}

int edit_field(Session& s, int field) { return FieldEdit(s, field).run(); }

}  // namespace kestra
