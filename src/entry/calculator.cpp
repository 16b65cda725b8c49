// The calculator's arithmetic, its keys read through the entry field of its
// menu page, and the state it borrows while open.
#include "entry/calculator.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "calc/calc_primitives.h"
#include "entry/field_editor.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int MSG_INVALID_VALUE = 2;
constexpr int MSG_CALCULATOR_LIMITS = 42;
constexpr int ENTRY_WIDTH = 10;

// Keys that end a typed entry, besides Enter and the labelled F keys.
constexpr KeyCode CALCULATOR_KEYS[] = {'+', '-', '*', '/', '=', 'C', 'c', 'E', 'e', 'M', 'm', key::ESC};

// A value in cents as an exact fraction: num / den, den above 0.
struct Fraction {
    int64_t num;
    int64_t den;
};

bool holds_cents(const ScreenField& f) { return f.type() == FK_DOLLAR || f.type() == FK_Z; }

int32_t read_cents(const ScreenField& f) {
    int32_t v = 0;
    if (f.value != nullptr) std::memcpy(&v, f.value, sizeof v);
    return v;
}

// What the calculator changes while it is open, put back on every way out:
// the number-lock state, the whole-dollar option, the key context, the
// current screen slot, the insert mode and what the screen showed. The entry
// is a field of the menu screen, so typing into it is no change of the return.
class Borrowed {
  public:
    explicit Borrowed(Session& s)
        : s_(s),
          shift_state_(s.machine.shift_state),
          rounding_(s.options.flags.empty() ? ' ' : s.options.flags[0]),
          keys_(s.screen.keys),
          slot_(s.screen.store.current_slot),
          insert_mode_(s.editor.insert_mode),
          video_(s.machine.video),
          message_showing_(s.screen.message_showing),
          last_lock_state_(s.screen.last_lock_state),
          last_time_shown_(s.screen.last_time_shown) {}
    ~Borrowed() { give_back(); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    // The fields of the calculator page that point at the calculator's values.
    void bind(ScreenField& f, void* value) {
        f.value = static_cast<uint8_t*>(value);
        bound_.push_back(&f);
    }

    void give_back() {
        if (given_back_) return;
        given_back_ = true;
        for (ScreenField* f : bound_) f->value = nullptr;
        s_.machine.shift_state = shift_state_;
        if (!s_.options.flags.empty()) s_.options.flags[0] = rounding_;
        s_.screen.keys = keys_;
        s_.screen.store.current_slot = slot_;
        s_.editor.insert_mode = insert_mode_;
        s_.machine.video = video_;
        s_.screen.message_showing = message_showing_;
        s_.screen.last_lock_state = last_lock_state_;
        s_.screen.last_time_shown = last_time_shown_;
    }

  private:
    Session& s_;
    uint16_t shift_state_;
    char rounding_;
    KeyContext keys_;
    int slot_;
    bool insert_mode_;
    VideoBuffer video_;
    bool message_showing_;
    uint16_t last_lock_state_;
    std::string last_time_shown_;
    std::vector<ScreenField*> bound_;
    bool given_back_ = false;
};

class Calculator {
  public:
    Calculator(Session& s, const ScreenField& field) : s_(s), borrowed_(s) {
        s.machine.shift_state |= SHIFT_NUM_LOCK;
        if (!s.options.flags.empty()) s.options.flags[0] = 'N';
        if (field.type() == FK_DOLLAR || field.type() == FK_X || field.type() == FK_Z) {
            result_ = read_cents(field);
            // A value too wide for the entry starts the result but is not shown.
            if (format_amount(result_, ENTRY_WIDTH, 2).size() <= static_cast<size_t>(ENTRY_WIDTH))
                entry_ = result_;
        }
    }

    std::optional<int32_t> run() {
        if (!open_page()) return std::nullopt;
        for (;;) {
            show_page(s_.screen, 0, CALCULATOR_PAGE, 0);
            const KeyCode key = static_cast<KeyCode>(std::abs(edit_field(s_, entry_field_)));
            switch (key) {
                case '+':
                case '-':
                case '*':
                case '/':
                    apply_pending();
                    pending_ = static_cast<char>(key);
                    break;
                case key::ENTER:
                case '=':
                    apply_pending();
                    pending_ = '+';
                    break;
                case 'C':
                case 'c':
                    memory_ = 0;
                    accumulator_ = 0;
                    entry_ = 0;
                    break;
                case 'E':
                case 'e': entry_ = 0; break;
                case 'M':
                case 'm': move_to_memory(1); break;
                case key::F4: memory_ = 0; break;
                case key::F5: move_to_memory(-1); break;
                case key::F6: entry_ = memory_; break;
                case key::F9: {
                    borrowed_.give_back();
                    return round_dollars(result_, s_.options.whole_dollars());
                }
                case key::F10:
                case key::ESC: return std::nullopt;
                case key::TAB: break;  // the entry's last position was typed
                default: s_.machine.bell(); break;
            }
        }
    }

  private:
    // Loads the menu screen, binds the calculator page's fields (the entry,
    // then the total, the pending operator and the memory where the page has
    // them) and draws the box with its key bar. False when the page has no
    // entry for amounts.
    bool open_page() {
        if (load_screen(s_.screen, 0) != 1) return false;
        ScreenStore& st = s_.screen.store;
        const int begin = st.page_field_begin(0, CALCULATOR_PAGE);
        const int end = st.page_field_end(0, CALCULATOR_PAGE);
        auto field = [&](int i) -> ScreenField* {
            return begin + i < end ? &st.menu.fields[static_cast<size_t>(begin + i)] : nullptr;
        };
        ScreenField* entry = field(0);
        if (entry == nullptr || !holds_cents(*entry)) return false;
        entry_field_ = begin;
        borrowed_.bind(*entry, &entry_);
        if (ScreenField* f = field(1); f != nullptr && holds_cents(*f)) borrowed_.bind(*f, &accumulator_);
        if (ScreenField* f = field(2); f != nullptr && f->type() == FK_B) borrowed_.bind(*f, &pending_);
        if (ScreenField* f = field(3); f != nullptr && holds_cents(*f)) borrowed_.bind(*f, &memory_);

        Screen& screen = s_.screen;
        reset_keys(screen);
        set_key_label(screen, 4, label::CMEM);
        set_key_label(screen, 5, label::MEM_MINUS);
        set_key_label(screen, 6, label::RMEM);
        set_key_label(screen, 9, label::RETURN);
        set_key_label(screen, 10, label::ABORT);
        for (KeyCode k : CALCULATOR_KEYS) add_exit_key(screen, k);
        draw_key_bar(screen);
        show_page(screen, 0, CALCULATOR_PAGE, 1);
        return true;
    }

    // A total outside the limits shows message 42 and is not taken; one
    // within them is rounded half away from zero to whole cents. The total is
    // worked out exactly, so a product or quotient is never a cent off.
    std::optional<int32_t> within_limits(Fraction v) {
        if (v.num < CALCULATOR_LOWEST * v.den || v.num > CALCULATOR_HIGHEST * v.den) {
            show_message(s_.screen, MSG_CALCULATOR_LIMITS);
            return std::nullopt;
        }
        const int64_t whole = (std::abs(v.num) * 2 + v.den) / (2 * v.den);
        return static_cast<int32_t>(v.num < 0 ? -whole : whole);
    }

    // Applies the pending operator to the entry: the entry times the entry's
    // dollars, or the total divided by them; dividing by nothing is refused
    // with message 2 and leaves the total as it is.
    void apply_pending() {
        const int64_t a = accumulator_;
        const int64_t x = entry_;
        std::optional<Fraction> v;
        switch (pending_) {
            case '+': v = Fraction{a + x, 1}; break;
            case '-': v = Fraction{a - x, 1}; break;
            case '*': v = Fraction{a * x, 100}; break;
            case '/':
                if (x != 0) v = Fraction{x < 0 ? -a * 100 : a * 100, std::abs(x)};
                else show_message(s_.screen, MSG_INVALID_VALUE);
                break;
            default: v = Fraction{a, 1}; break;
        }
        if (v) {
            if (const auto taken = within_limits(*v)) accumulator_ = *taken;
        }
        result_ = accumulator_;
        entry_ = 0;
    }

    // Adds (sign 1) or subtracts (-1) the total to the memory and clears the
    // total; a memory beyond the limits is refused like a total.
    void move_to_memory(int sign) {
        if (const auto taken = within_limits({memory_ + sign * static_cast<int64_t>(accumulator_), 1})) {
            memory_ = *taken;
            accumulator_ = 0;
        }
    }

    Session& s_;
    Borrowed borrowed_;
    int entry_field_ = 0;
    int32_t entry_ = 0;
    int32_t accumulator_ = 0;
    int32_t memory_ = 0;
    int32_t result_ = 0;
    char pending_ = '+';
};

}  // namespace

std::optional<int32_t> run_calculator(Session& s, const ScreenField& field) {
    return Calculator(s, field).run();
}

bool store_calculator_result(Session& s, ScreenField& field, int32_t cents) {
    if (field.value == nullptr) return false;
    int32_t stored = 0;
    switch (field.type()) {
        case FK_DOLLAR:
        case FK_X:
        case FK_Z: stored = cents; break;
        case FK_N: stored = cents / 100; break;
        default: return false;
    }
    std::memcpy(field.value, &stored, sizeof stored);
    s.forms.saved = false;
    return true;
}

}  // namespace kestra
