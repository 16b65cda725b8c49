// The page interpreter over a print file held in memory.
#include "print/page_interpreter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "forms/field_values.h"
#include "forms/residency.h"
#include "print/laser_merge.h"
#include "print/named_items.h"
#include "print/print_job.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "print/value_format.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "screen/screen_file.h"
#include "session.h"
#include "text/word_table.h"

namespace kestra {

namespace {

constexpr size_t ITEM_NAME_MAX = 40;
constexpr int COLUMN_MAX = LINE_BUFFER_SIZE + 256;
constexpr int TYPE4_LASER_PAGE = 51;

// The file, read forward; nothing past its end.
struct Reader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
    std::optional<uint8_t> next() {
        if (pos >= bytes.size()) return std::nullopt;
        return bytes[pos++];
    }
    // The text up to "*" (kept to ITEM_NAME_MAX characters); none at the end.
    std::optional<std::string> name() {
        std::string text;
        for (;;) {
            const auto b = next();
            if (!b) return std::nullopt;
            if (*b == '*') return text;
            if (text.size() < ITEM_NAME_MAX) text += static_cast<char>(*b);
        }
    }
};

// Stops the form: the file ended inside a command or named what the
// screen does not have.
struct Stop {};

class Interpreter {
  public:
    Interpreter(Session& s, std::span<const uint8_t> file) : s_(s), p_(s.print), r_{file} {}
    int run();

  private:
    bool buffered() const { return p_.current_section == '1' || p_.current_section == '2'; }
    bool selection_blank() const { return print_flag(s_.options, PrintFlag::Selection) == '4'; }
    uint8_t need() {
        const auto b = r_.next();
        if (!b) throw Stop{};
        return *b;
    }
    std::string need_name() {
        auto n = r_.name();
        if (!n) throw Stop{};
        return *n;
    }
    const ScreenField& need_field() {
        const ScreenField* f = print_field(s_, need());
        if (!f) throw Stop{};
        return *f;
    }
    bool escape_pressed();
    void put_char(uint8_t c);
    void put_text(std::string_view text);
    void put_value(std::string_view text);
    void literal(uint8_t b);
    void command(uint8_t b);
    void send_buffer_line();
    void end_of_line();
    void go_to_column(int n);
    // The page start; a page without data under the blank-page test is
    // passed over, and nothing of it is sent.
    void start_page(int page);
    void end_of_page();
    void set_underline(bool on);
    bool page_has_data();
    bool field_has_data(int index);

    Session& s_;
    PrintState& p_;
    Reader r_;
    bool page_started_ = false;
};

bool Interpreter::escape_pressed() {
    std::optional<KeyCode> k = s_.screen.pending_key;
    s_.screen.pending_key.reset();
    if (!k) k = s_.machine.poll_key(0);
    return k && *k == key::ESC;
}

void Interpreter::put_char(uint8_t c) {
    if (buffered()) {
        if (p_.column >= 0 && p_.column < LINE_BUFFER_SIZE)
            p_.line[static_cast<size_t>(p_.column)] = static_cast<char>(c);
        p_.column = std::min(p_.column + 1, COLUMN_MAX);
    } else if (c != 26) {
        send_print_byte(s_, c);
    }
}

void Interpreter::put_text(std::string_view text) {
    if (!buffered()) {
        send_print_bytes(s_, text);
        return;
    }
    for (const char c : text) put_char(static_cast<uint8_t>(c));
}

void Interpreter::put_value(std::string_view text) {
    const bool brackets = !buffered() && p_.effective_mode == '4';
    if (brackets) send_code(s_, 'M');
    put_text(text);
    if (brackets) send_code(s_, 'L');
}

void Interpreter::literal(uint8_t b) {
    if (p_.underline && b == ' ' && dot_matrix(s_.options)) b = '_';
    put_char(b);
}

void Interpreter::send_buffer_line() {
    const size_t width = std::min<size_t>(static_cast<size_t>(LINE_WIDTH + p_.code_bytes), LINE_BUFFER_SIZE);
    send_line(s_, std::string_view(p_.line.data(), width));
    clear_line_buffer(s_);
}

void Interpreter::end_of_line() {
    if (p_.current_section == '1') {
        send_buffer_line();
    } else if (p_.current_section == '2') {
        if (p_.data_lines >= s_.options.v_adjust_value) send_buffer_line();
        else clear_line_buffer(s_);
        ++p_.data_lines;
    } else {
        send_newline(s_);
    }
    p_.code_bytes = 0;
    p_.column = 0;
}

void Interpreter::go_to_column(int n) {
    const int k = p_.code_bytes;
    const int h = s_.options.h_adjust_value;
    int column;
    if (!buffered()) {
        send_print_byte(s_, 13);
        for (int i = 1; i < n; ++i) send_print_byte(s_, ' ');
        column = 0;
    } else if (p_.effective_mode == '3') {
        column = p_.form_type == 4 && p_.page == TYPE4_LASER_PAGE ? k + h + n - 1 : k + h + n - 3;
    } else if (p_.current_section == '2') {
        column = k + h + n - 1;
    } else {
        column = k + n - 1;
    }
    p_.column = std::clamp(column, 0, COLUMN_MAX);
}

bool Interpreter::field_has_data(int index) {
    const ScreenField* f = print_field(s_, index);
    if (!f) return false;
    switch (f->type()) {
        case FK_A: return read_text(f->value, f->length).find_first_not_of(' ') != std::string::npos;
        case FK_B:
        case FK_Y: return f->value[0] != ' ';
        case FK_I: return read_int16(f->value) != 0;
        default: return read_int32(f->value) != 0;
    }
}

// Reads on to the end of the page (or a section marker, or the end of the
// file); back where it began when the page has data.
bool Interpreter::page_has_data() {
    const size_t start = r_.pos;
    bool data = false;
    for (;;) {
        const size_t here = r_.pos;
        const auto b = r_.next();
        if (!b || *b == pc::END_PAGE) break;
        if (*b == '/') {
            const auto b2 = r_.next();
            if (b2 && *b2 == '/') {
                r_.pos = here;
                break;
            }
            if (b2) --r_.pos;
            continue;
        }
        if (*b == WORD_ESCAPE) {
            r_.next();
            continue;
        }
        if (*b < 220) continue;
        switch (*b) {
            case pc::HAS_DATA: data = true; break;
            case pc::FIELD:
            case pc::FIELD_2:
            case pc::FIELD_3:
            case pc::EMPTY_FIELD:
            case pc::FRACTION2:
            case pc::FRACTION4:
                if (const auto f = r_.next()) data |= field_has_data(*f);
                break;
            case pc::CHECK:
            case pc::CHECK_2:
                if (const auto f = r_.next()) data |= field_has_data(*f);
                r_.next();
                r_.next();
                break;
            case pc::NO_CHECK:
                r_.next();
                r_.next();
                r_.next();
                break;
            case pc::COLUMN:
            case pc::PAGE: r_.next(); break;
            case pc::REPEAT:
                r_.next();
                r_.next();
                break;
            case pc::ITEM:
            case pc::ITEM_2: {
                const auto name = r_.name();
                data |= name && named_item_is_data(s_, *name);
                break;
            }
            case pc::EMPTY_ITEM:
            case pc::LASER: r_.name(); break;
            default: break;
        }
    }
    if (data) r_.pos = start;
    return data;
}

void Interpreter::start_page(int page) {
    if (p_.first_page_only && page_started_) throw Stop{};
    page_started_ = true;
    p_.code_bytes = 0;
    p_.column = 0;
    p_.data_lines = 0;
    p_.page_lines = 1;
    p_.vertical_position = 300;
    p_.page = page;
    const Options& o = s_.options;
    if (print_flag_yes(o, PrintFlag::Pause)) pause_before_page(s_, p_.form_type, page);
    show_page_status(s_, page);
    const bool data_mode = (p_.form_type == 1 && print_flag(o, PrintFlag::MainMode) == '2') ||
                           (p_.form_class == 'N' && print_flag(o, PrintFlag::ScheduleStyle) == '2');
    if (data_mode) select_form_type(s_, p_.form_type);
    if (print_flag(o, PrintFlag::BlankPages) == 'N' && !selection_blank() && !is_main_type(p_.form_type) &&
        !page_has_data())
        return;
    for (const char c : p_.setup_bytes) {
        if (c == '\0') break;
        send_print_byte(s_, static_cast<uint8_t>(c));
    }
    if (p_.current_section == '2')
        for (int i = o.v_adjust_value; i < 0; ++i) send_newline(s_);
    const bool page_printer = !dot_matrix(o);
    if ((page_printer && p_.effective_mode != '3' && p_.effective_mode != '4') ||
        (p_.form_type == 4 && page == TYPE4_LASER_PAGE)) {
        send_code_direct(s_, 'A');
        send_code_direct(s_, 'K');
    }
}

void Interpreter::end_of_page() {
    if (buffered()) send_buffer_line();
    send_print_byte(s_, 12);
    p_.code_bytes = 0;
    p_.data_lines = 0;
    if (p_.first_page_only) throw Stop{};
}

void Interpreter::set_underline(bool on) {
    if (selection_blank() && p_.effective_mode != '4') return;
    if (print_flag_yes(s_.options, PrintFlag::Underline) || p_.current_section == '4') {
        send_code(s_, on ? 'C' : 'D');
        p_.underline = on;
    }
}

void Interpreter::command(uint8_t b) {
    switch (b) {
        case pc::CR:
            if (!buffered()) send_print_byte(s_, 13);
            p_.column = 0;
            break;
        case pc::END_LINE: end_of_line(); break;
        case pc::BYTE_222:
        case pc::BYTE_254: send_print_byte(s_, b); break;
        case pc::COLUMN: go_to_column(need()); break;
        case pc::HAS_DATA:
        case pc::NOTHING: break;
        case pc::FIELD:
        case pc::FIELD_2:
        case pc::FIELD_3: {
            const uint8_t f = need();
            if (!print_field(s_, f)) throw Stop{};
            format_field_value(s_, f);
            put_value(p_.value);
            break;
        }
        case pc::CHECK:
        case pc::CHECK_2: {
            const ScreenField& f = need_field();
            need();
            const uint8_t c = need();
            if (!selection_blank() && f.value[0] == c) put_value("X");
            break;
        }
        case pc::ITEM:
        case pc::ITEM_2: {
            const std::string name = need_name();
            if (selection_blank()) {
                p_.value.clear();
            } else {
                resolve_named_item(s_, name);
            }
            put_value(p_.value);
            break;
        }
        case pc::PAGE: start_page(need()); break;
        case pc::CODE_L: send_code(s_, 'L'); break;
        case pc::CODE_M: send_code(s_, 'M'); break;
        case pc::CODE_I: send_code(s_, 'I'); break;
        case pc::CODE_J: send_code(s_, 'J'); break;
        case pc::CODE_E: send_code(s_, 'E'); break;
        case pc::CODE_F: send_code(s_, 'F'); break;
        case pc::CODE_G: send_code(s_, 'G'); break;
        case pc::CODE_A: send_code(s_, 'A'); break;
        case pc::CODE_B: send_code(s_, 'B'); break;
        case pc::UNDERLINE_ON: set_underline(true); break;
        case pc::UNDERLINE_OFF: set_underline(false); break;
        case pc::END_PAGE: end_of_page(); break;
        case pc::RESET:
            for (const char c : {'A', 'M', 'D', 'F', 'J', 'K'}) send_code(s_, c);
            break;
        case pc::REPEAT: {
            const uint8_t c = need();
            const int n = need();
            for (int i = 0; i <= n; ++i) literal(c);
            break;
        }
        case pc::LASER: {
            const std::string name = need_name();
            if (p_.effective_mode == '3') merge_laser_form(s_, name);
            break;
        }
        case pc::CODE_K:
            if (!dot_matrix(s_.options)) send_code_direct(s_, 'K');
            break;
        case pc::EMPTY_FIELD:
            need();
            put_value("");
            break;
        case pc::EMPTY_ITEM:
            resolve_named_item(s_, need_name());
            put_value("");
            break;
        case pc::NO_CHECK:
            need();
            need();
            need();
            break;
        case pc::FRACTION2:
        case pc::FRACTION4: {
            const ScreenField& f = need_field();
            int32_t v = 0;
            switch (f.type()) {
                case FK_A:
                case FK_B:
                case FK_Y: break;
                case FK_I: v = read_int16(f.value); break;
                default: v = read_int32(f.value); break;
            }
            p_.value = selection_blank()    ? std::string{}
                       : b == pc::FRACTION2 ? format_fraction2(v)
                                            : format_fraction4(v);
            put_value(p_.value);
            break;
        }
        default: break;
    }
}

int Interpreter::run() {
    try {
        // Esc is looked for at the start and before each line or page is
        // ended, so a job stops within the line it is on.
        bool look_for_escape = true;
        for (;;) {
            auto next = r_.next();
            if (!next) return 1;
            uint8_t b = *next;
            if ((look_for_escape || b == pc::CR || b == pc::END_LINE || b == pc::END_PAGE) &&
                escape_pressed())
                return 27;
            look_for_escape = false;
            if (report_lost_output(s_)) return 27;
            if (b == '/') {
                const uint8_t b2 = need();
                if (b2 == '/') {
                    p_.current_section = static_cast<char>(need());
                    b = need();
                } else {
                    if (p_.current_section == p_.section_mode) put_char('/');
                    b = b2;
                }
            }
            if (p_.current_section != p_.section_mode) continue;
            if (b >= pc::CR) {
                command(b);
            } else if (b >= WORD_FIRST && b <= WORD_ESCAPE) {
                const uint8_t code = b == WORD_ESCAPE ? need() : b;
                p_.value = std::string(expand_word_code(code));
                put_text(p_.value);
            } else {
                literal(b);
            }
        }
    } catch (const Stop&) {
        return 1;
    }
}

}  // namespace

void clear_line_buffer(Session& s) {
    s.print.line.fill(' ');
    s.print.line[LINE_BUFFER_SIZE] = '\0';
}

void reset_underline(Session& s) { s.print.underline = false; }

void send_code(Session& s, char letter) {
    PrintState& p = s.print;
    const std::string& code = p.codes.code(letter);
    if (p.current_section != '1' && p.current_section != '2') {
        send_code_direct(s, letter);
        return;
    }
    for (const char c : code) {
        if (p.column >= 0 && p.column < LINE_BUFFER_SIZE) {
            std::copy_backward(p.line.begin() + p.column, p.line.begin() + LINE_BUFFER_SIZE - 1,
                               p.line.begin() + LINE_BUFFER_SIZE);
            p.line[static_cast<size_t>(p.column)] = c;
        }
        p.column = std::min(p.column + 1, COLUMN_MAX);
        ++p.code_bytes;
    }
}

int run_print_file(Session& s, std::span<const uint8_t> file) { return Interpreter(s, file).run(); }

}  // namespace kestra
