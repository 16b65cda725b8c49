// The configuration menu (page 2 of NJSCRN3.S94) and its settings pages
// 3, 4, 5 and 11.
#include "shell/configuration.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "entry/dialog.h"
#include "forms/work_file.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/message_line.h"
#include "screen/screen_file.h"
#include "screen/video.h"
#include "session.h"
#include "shell/options_fields.h"
#include "shell/options_file.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr const char* CONFIG_FILE = "NJSCRN3.S94";
constexpr const char* MAIN_FILE = "NJSCRN1.S94";
constexpr int MENU_PAGE = 2;
constexpr int PATHS_PAGE = 3;
constexpr int COLOURS_PAGE = 4;
constexpr int PREPARER_PAGE = 5;
constexpr int IDENTIFICATION_PAGE = 11;
// The rows under the configuration menu, kept while a page is open. The
// pages clear these rows across the whole width, so the whole width is kept.
constexpr int SAVE_TOP = 3, SAVE_LEFT = 1, SAVE_BOTTOM = 22, SAVE_RIGHT = 80;

// The colour numbers in the order of the colours page, by their place in
// the "E" line (the frame comes before the menu background here).
constexpr std::array<size_t, 10> COLOURS_PAGE_ORDER = {0, 1, 2, 3, 4, 5, 9, 6, 7, 8};

std::string upper(std::string t) {
    std::transform(t.begin(), t.end(), t.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return t;
}

std::string trimmed(const std::string& t) {
    const size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string{} : t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// "9 ", " 9" or "_9" as typed on the colours page become "09".
std::string two_digit_colour(const std::string& text) {
    int value = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + (c - '0'), 99);
        }
    }
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

void page_key_context(Session& s) {
    reset_keys(s.screen);
    set_key_label(s.screen, 10, label::RETURN);
    add_exit_key(s.screen, key::ESC);
}

void show_settings_page(Session& s, int page) {
    s.screen.current_attr = s.screen.roles.line_clear;
    clear_window(s.screen, 0, 3, 1, 22, 80);
    draw_key_bar(s.screen);
    show_page(s.screen, 0, 1, 1);
    show_page(s.screen, 0, page, 1);
}

// Runs the dialog of a settings page until Esc or F10.
void edit_settings_page(Session& s, int page) {
    show_settings_page(s, page);
    for (;;) {
        const int key = input_screen(s, 0, page);
        if (key == key::ESC || key == key::F10) {
            return;
        }
    }
}

void after_paths_page(Session& s, const std::string& old_temp) {
    Options& o = s.options;
    o.data_path = upper(o.data_path);
    o.federal_dir = upper(o.federal_dir);
    o.temp_path = upper(o.temp_path);
    // The data path, the client names or the sort order may have changed.
    s.returns.directory.reread = true;
    if (trimmed(o.temp_path) != upper(trimmed(old_temp))) {
        move_work_file(s, o.temp_path);
    }
    set_temp_file_mode(s);
    WorkFile& wf = s.forms.work_file;
    if (wf.file) {
        wf.file.reset();
        if (o.temp_file_mode == 2) {
            wf.file = s.machine.dos.open(s.shell.work_file_path, OpenMode::Update);
        }
    }
}

void paths_page(Session& s) {
    Options& o = s.options;
    const std::string old_temp = o.temp_path;
    page_key_context(s);
    {
        OptionFields fields(s, PATHS_PAGE,
                            {{&o.data_path, -1, true},
                             {&o.federal_dir, -1, true},
                             {&o.temp_path, -1, true},
                             {&o.flags, 0},
                             {&o.flags, 3},
                             {&o.flags, 2},
                             {&o.flags, 1}});
        edit_settings_page(s, PATHS_PAGE);
        fields.store();
    }
    after_paths_page(s, old_temp);
}

void colours_page(Session& s) {
    Options& o = s.options;
    std::vector<SettingRef> refs;
    for (const size_t i : COLOURS_PAGE_ORDER) {
        refs.push_back({&o.colours[i]});
    }
    OptionFields fields(s, COLOURS_PAGE, std::move(refs));
    for (;;) {
        page_key_context(s);
        set_key_label(s.screen, 2, label::COLOR);
        set_key_label(s.screen, 3, label::MONO);
        show_settings_page(s, COLOURS_PAGE);
        const int key = input_screen(s, 0, COLOURS_PAGE);
        if (key == key::F2 || key == key::F3) {
            set_default_colours(s, key == key::F3);
            fields.load();
            continue;
        }
        if (key == key::ESC || key == key::F10) {
            break;
        }
    }
    fields.store();
    for (auto& c : o.colours) {
        c = two_digit_colour(c);
    }
    apply_colours(s);
}

void preparer_page(Session& s) {
    Options& o = s.options;
    page_key_context(s);
    OptionFields fields(s, PREPARER_PAGE,
                        {{&o.preparer_flags, 0},
                         {&o.preparer_name},
                         {&o.firm_name},
                         {&o.preparer_address},
                         {&o.preparer_city},
                         {&o.preparer_state},
                         {&o.preparer_zip},
                         {&o.preparer_ein},
                         {&o.preparer_ssn},
                         {&o.preparer_phone}});
    edit_settings_page(s, PREPARER_PAGE);
    fields.store();
}

void identification_page(Session& s) {
    page_key_context(s);
    OptionFields fields(s, IDENTIFICATION_PAGE, {{&s.options.identification}});
    edit_settings_page(s, IDENTIFICATION_PAGE);
    fields.store();
    s.screen.identification = s.options.identification;
}

// Two names of one directory ("C:\\KESTRA94\\" and "c:\\kestra94"): the
// work file there is already in its place.
bool same_directory(Dos& dos, const std::string& a, const std::string& b) {
    const auto host_a = dos.host_path(a);
    const auto host_b = dos.host_path(b);
    std::error_code ec;
    return host_a && host_b && std::filesystem::equivalent(*host_a, *host_b, ec);
}

// The directory part of a DOS path: up to its last "\\" (or the drive's colon).
std::string directory_of(const std::string& path) {
    const size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool copy_file(DosFile& from, DosFile& to) {
    if (!from.seek(0)) {
        return false;
    }
    std::array<char, 4096> buf;
    for (;;) {
        const size_t n = from.read(buf.data(), buf.size());
        if (n == 0) {
            return !from.error();
        }
        if (to.write(buf.data(), n) != n) {
            return false;
        }
    }
}

}  // namespace

void move_work_file(Session& s, const std::string& new_directory) {
    Dos& dos = s.machine.dos;
    WorkFile& wf = s.forms.work_file;
    const std::string old_path = s.shell.work_file_path;
    if (same_directory(dos, directory_of(old_path), new_directory)) {
        return;
    }
    std::unique_ptr<NameClaim> old_claim = std::move(wf.name_claim);
    name_work_file(s, new_directory, ".S94");
    const std::string new_path = s.shell.work_file_path;
    std::unique_ptr<DosFile> old_file = std::move(wf.file);
    if (!old_file && !old_path.empty() && dos.exists(old_path)) {
        old_file = dos.open(old_path, OpenMode::Update);
    }
    if (old_file) {
        auto new_file = dos.open(new_path, OpenMode::Write);
        if (!new_file || !copy_file(*old_file, *new_file) || !new_file->close()) {
            // Keeping the old file keeps the copies it holds.
            new_file.reset();
            dos.remove(new_path);
            wf.file = std::move(old_file);
            wf.name_claim = std::move(old_claim);
            s.shell.work_file_path = old_path;
            return;
        }
        old_file.reset();
        dos.remove(old_path);
        wf.file = dos.open(new_path, OpenMode::Update);
    }
}

void configuration_menu(Session& s) {
    Screen& scr = s.screen;
    page_key_context(s);
    if (!use_menu_file(s.screen, CONFIG_FILE)) {
        return;
    }
    std::vector<uint8_t> saved(2 * (SAVE_BOTTOM - SAVE_TOP + 1) * (SAVE_RIGHT - SAVE_LEFT + 1));
    for (;;) {
        page_key_context(s);
        draw_key_bar(scr);
        show_page(scr, 0, MENU_PAGE, 1);
        save_rect(scr, SAVE_TOP, SAVE_LEFT, SAVE_BOTTOM, SAVE_RIGHT, saved.data(), saved.size());
        scr.keys.menu_selection = s.configuration.menu_item;
        const KeyCode choice = read_menu_choice(scr, MENU_PAGE);
        s.configuration.menu_item = next_item(scr, MENU_PAGE, scr.keys.menu_selection);
        bool redraw_all = false;
        switch (choice) {
            case '1': paths_page(s); break;
            case '2':
                colours_page(s);
                redraw_all = true;
                break;
            case '3': preparer_page(s); break;
            case '4':
                identification_page(s);
                // The header shows the identification value.
                show_page(scr, 0, 1, 1);
                break;
            case key::ESC:
            case key::F10:
            case 'Q':
            case 'q':
                s.configuration.menu_item = 0;
                use_menu_file(s.screen, MAIN_FILE);
                return;
            default: show_message(scr, 2); continue;
        }
        if (redraw_all) {
            // New colours: everything is drawn again instead of put back,
            // the header with its clock first.
            scr.current_attr = scr.roles.normal;
            clear_window(scr, 0, 1, 1, 25, 80);
            show_page(scr, 0, 1, 1);
            scr.last_time_shown.clear();
        } else {
            restore_rect(scr, SAVE_TOP, SAVE_LEFT, SAVE_BOTTOM, SAVE_RIGHT, saved.data(), saved.size());
        }
    }
}

}  // namespace kestra
