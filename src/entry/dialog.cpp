// The dialog field loop and the dialog field checks.
#include "entry/dialog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "entry/field_editor.h"
#include "forms/field_validation.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int MSG_INVALID = 2;
constexpr int MSG_SAME_DRIVE = 8;
constexpr int MSG_BAD_PATH = 24;

// The program slots page of NJSCRN3.S94 and its code fields, counted from
// the page's first field; the directory field follows each code.
constexpr std::string_view SLOTS_FILE = "NJSCRN3.S94";
constexpr int SLOTS_PAGE = 8;
constexpr std::array<int, 3> SLOT_CODE_FIELDS = {1, 4, 7};

struct PageFields {
    int begin;
    int end;
};

std::string trimmed(std::string_view t) {
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string_view::npos) {
        return {};
    }
    const size_t b = t.find_last_not_of(' ');
    return std::string(t.substr(a, b - a + 1));
}

std::string upper(std::string t) {
    std::transform(t.begin(), t.end(), t.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return t;
}

char first_upper(std::string_view t) {
    return t.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
}

ScreenArrays& arrays_of(Session& s, int type) { return s.screen.store.arrays(type); }

bool enterable(Session& s, int type, int i) {
    return !arrays_of(s, type).fields[static_cast<size_t>(i)].is_protected();
}

PageFields page_fields(Session& s, int type, int page) {
    const int begin = std::clamp(s.screen.store.page_field_begin(type, page), 0, MAX_SCREEN_ITEMS);
    const int end = std::clamp(s.screen.store.page_field_end(type, page), begin, MAX_SCREEN_ITEMS);
    return {begin, end};
}

int first_enterable(Session& s, int type, PageFields p) {
    for (int i = p.begin; i < p.end; ++i) {
        if (enterable(s, type, i)) {
            return i;
        }
    }
    return -1;
}

int last_enterable(Session& s, int type, PageFields p) {
    for (int i = p.end - 1; i >= p.begin; --i) {
        if (enterable(s, type, i)) {
            return i;
        }
    }
    return -1;
}

// The next enterable field after i on the page, or -1 when only a wrap to
// the first would find one.
int next_on_page(Session& s, int type, PageFields p, int i) {
    for (int j = i + 1; j < p.end; ++j) {
        if (enterable(s, type, j)) {
            return j;
        }
    }
    return -1;
}

int previous_on_page(Session& s, int type, PageFields p, int i) {
    for (int j = i - 1; j >= p.begin; --j) {
        if (enterable(s, type, j)) {
            return j;
        }
    }
    return last_enterable(s, type, p);
}

int below_on_page(Session& s, int type, PageFields p, int i) {
    const auto& fields = arrays_of(s, type).fields;
    const uint8_t row = fields[static_cast<size_t>(i)].row;
    for (int j = i + 1; j < p.end; ++j) {
        if (enterable(s, type, j) && fields[static_cast<size_t>(j)].row != row) {
            return j;
        }
    }
    return first_enterable(s, type, p);
}

bool has_tag(const ScreenField& f, std::string_view tag) { return f.tag != nullptr && tag == f.tag; }

int reject(Session& s, int message) {
    show_message(s.screen, message);
    return 0;
}

// A directory entry as its field keeps it: empty, a drive (as "X:\") or an
// existing path; nothing when it names none.
std::optional<std::string> directory_entry(Session& s, std::string_view typed) {
    const std::string text = trimmed(typed);
    if (text.empty()) {
        return text;
    }
    const char letter = first_upper(text);
    if (letter < 'A' || letter > 'Z') {
        return std::nullopt;
    }
    if (text.size() > 3) {
        std::string path = text;
        if (path.back() == '\\') {
            path.pop_back();
        }
        return s.machine.dos.is_directory(path) ? std::optional<std::string>(text) : std::nullopt;
    }
    if (!s.machine.dos.drive_root(letter)) {
        return std::nullopt;
    }
    return std::string(1, letter) + ":\\";
}

int check_directory(Session& s, ScreenField& f) {
    const std::optional<std::string> entry = directory_entry(s, dialog_field_text(f));
    if (!entry) {
        return reject(s, MSG_BAD_PATH);
    }
    // A drive is kept as its root.
    if (*entry != trimmed(dialog_field_text(f))) {
        set_dialog_field_text(f, *entry);
    }
    return 1;
}

int check_colour_number(Session& s, const std::string& text) {
    int value = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
        } else if (c != '_' && c != ' ') {
            return reject(s, MSG_INVALID);
        }
    }
    return value <= 15 ? 1 : reject(s, MSG_INVALID);
}

// A program code typed into a slot whose directory is still blank: the
// directory where code + "94.EXE" is found is filled in.
void look_up_program(Session& s, int field, PageFields p) {
    ScreenArrays& a = arrays_of(s, 0);
    if (field + 1 >= p.end) {
        return;
    }
    // DOS names know no case; the directory is written as DOS shows it.
    std::string code = upper(dialog_field_text(a.fields[static_cast<size_t>(field)]));
    squeeze_blanks(code);
    ScreenField& dir_field = a.fields[static_cast<size_t>(field + 1)];
    if (code.empty() || !trimmed(dialog_field_text(dir_field)).empty()) {
        return;
    }
    const std::string own_dir =
        std::string(1, static_cast<char>('A' + s.machine.dos.current_drive())) + ":\\" + code + "94";
    for (const std::string& dir : {own_dir, s.shell.program_dir}) {
        if (s.machine.dos.exists(join_path(dir, code + "94", ".EXE"))) {
            set_dialog_field_text(dir_field, dir);
            return;
        }
    }
    show_page(s.screen, 0, SLOTS_PAGE, 1);
}

}  // namespace

std::string dialog_field_text(const ScreenField& f) {
    if (f.value == nullptr) {
        return {};
    }
    const char kind = field_kind_letter(f.kind);
    if (kind == 'B' || kind == 'Y') {
        return std::string(1, static_cast<char>(f.value[0]));
    }
    if (kind != 'A') {
        return {};
    }
    const char* text = reinterpret_cast<const char*>(f.value);
    return std::string(text, strnlen(text, f.length));
}

void set_dialog_field_text(ScreenField& f, std::string_view text) {
    if (f.value == nullptr) {
        return;
    }
    const char kind = field_kind_letter(f.kind);
    if (kind == 'B' || kind == 'Y') {
        f.value[0] = static_cast<uint8_t>(text.empty() ? ' ' : text[0]);
        return;
    }
    if (kind != 'A') {
        return;
    }
    std::string padded(text.substr(0, std::min<size_t>(text.size(), f.length)));
    padded.resize(f.length, ' ');
    std::memcpy(f.value, padded.data(), padded.size());
    f.value[f.length] = 0;
}

int validate_dialog_field(Session& s, int field, int page) {
    if (field < 0 || field >= MAX_SCREEN_ITEMS) {
        return 1;
    }
    const int type = s.screen.store.current_slot;
    auto& fields = arrays_of(s, type).fields;
    ScreenField& f = fields[static_cast<size_t>(field)];
    const std::string text = dialog_field_text(f);
    int valid = 1;
    if (has_tag(f, "X")) {
        const char c = first_upper(text);
        valid = (c == 'X' || c == ' ' || c == '_') ? 1 : reject(s, MSG_INVALID);
    } else if (has_tag(f, "DIR")) {
        valid = check_directory(s, f);
    } else if (has_tag(f, "TO")) {
        // Compared after a drive letter has become "X:\", so that "c" is
        // seen to be the FROM drive "C:\".
        valid = check_directory(s, f);
        const std::string from =
            field > 0 ? trimmed(dialog_field_text(fields[static_cast<size_t>(field - 1)])) : std::string{};
        if (valid && upper(trimmed(dialog_field_text(f))) == upper(from)) {
            valid = reject(s, MSG_SAME_DRIVE);
        }
    } else if (has_tag(f, "1-2") || has_tag(f, "1-3") || has_tag(f, "1-4") || has_tag(f, "1-9")) {
        const char c = text.empty() ? ' ' : text[0];
        valid = (c >= '1' && c <= f.tag[2]) ? 1 : reject(s, MSG_INVALID);
    } else if (has_tag(f, "AD")) {
        const char c = first_upper(text);
        valid = (c == 'A' || c == 'D') ? 1 : reject(s, MSG_INVALID);
    } else if (has_tag(f, "CLR")) {
        valid = check_colour_number(s, text);
    } else if (has_tag(f, "SSN") || has_tag(f, "EID")) {
        valid = identifier_is_valid(f.tag, text) ? 1 : reject(s, MSG_INVALID);
    }
    if (valid && type == 0 && page == SLOTS_PAGE && s.screen.store.menu_file == SLOTS_FILE) {
        const PageFields p = page_fields(s, 0, page);
        if (std::find(SLOT_CODE_FIELDS.begin(), SLOT_CODE_FIELDS.end(), field - p.begin) !=
            SLOT_CODE_FIELDS.end()) {
            look_up_program(s, field, p);
        }
    }
    return valid;
}

bool is_directory_entry(Session& s, std::string_view text) { return directory_entry(s, text).has_value(); }

int input_screen(Session& s, int type, int page, KeyCode finishing_key) {
    return input_screen(s, type, page, DialogRun{.finishing_key = finishing_key});
}

int input_screen(Session& s, int type, int page, const DialogRun& run) {
    select_screen(s.screen, type);
    const PageFields p = page_fields(s, type, page);
    const KeyCode finishing_key = run.finishing_key;
    int field = first_enterable(s, type, p);
    if (field < 0) {
        return read_key(s.screen);
    }
    if (const int start = p.begin + run.start_field; start < p.end && enterable(s, type, start)) {
        field = start;
    }
    for (;;) {
        const int ended = edit_field(s, field);
        const KeyCode key = static_cast<KeyCode>(std::abs(ended));
        if (run.escape_cancels && (key == key::ESC || key == key::F10)) {
            return key;
        }
        if (key != key::F1 && key != key::ALT_F1 && key != key::ALT_1) {
            const int valid = validate_dialog_field(s, field, page);
            show_page(s.screen, type, page, 0);
            if (!valid) {
                continue;
            }
        }
        switch (key) {
            case key::TAB:
            case key::ENTER: {
                const int next = next_on_page(s, type, p, field);
                if (next < 0 && finishing_key != 0) {
                    return finishing_key;
                }
                field = next < 0 ? first_enterable(s, type, p) : next;
                break;
            }
            case key::SHIFT_TAB:
            case key::UP: field = previous_on_page(s, type, p, field); break;
            case key::DOWN: field = below_on_page(s, type, p, field); break;
            case key::PGUP:
            case key::PGDN:
                // A page key the caller made an exit key turns the page.
                if (ended < 0) return key;
                field = first_enterable(s, type, p);
                break;
            case key::HOME: field = first_enterable(s, type, p); break;
            case key::END: field = last_enterable(s, type, p); break;
            default: return key;
        }
    }
}

}  // namespace kestra
