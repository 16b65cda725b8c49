// Screen file fixtures: record bytes written out, and a screen on a headless
// machine whose drives C: (program directory C:\KESTRA94), B: and A: are
// temporary directories.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/screen_file.h"
#include "screen/video.h"
#include "test_support.h"

namespace kestra::test {

inline std::string page_mark(int p) { return std::string{'-', static_cast<char>(p)}; }

inline std::string text_rec(int row, int col, int kind, const std::string& text) {
    return std::string{static_cast<char>(row), static_cast<char>(col), static_cast<char>(kind)} + text +
           '\xFF';
}

// A field record; support < 0 writes the single 0xFF form.
inline std::string field_rec(int row, int col, int kind, int length, int support = -1,
                             const std::string& tag = "") {
    std::string r{static_cast<char>(row), static_cast<char>(col), static_cast<char>(kind),
                  static_cast<char>(length)};
    if (support >= 0) r += static_cast<char>(support);
    return r + tag + '\xFF';
}

// The 60-byte header of RI94.S94 with the screens of the given types after
// it, in the order given.
inline std::string form_file(const std::vector<std::pair<int, std::string>>& screens) {
    std::string header(60, '\0');
    std::string body;
    for (const auto& [type, bytes] : screens) {
        uint32_t offset = static_cast<uint32_t>(60 + body.size());
        for (int b = 0; b < 4; ++b)
            header[static_cast<size_t>((type - 1) * 4 + b)] = static_cast<char>(offset >> (8 * b));
        body += bytes;
    }
    return header + body;
}

struct ScreenFixture : ::testing::Test {
    TempDir c;
    TempDir b;
    TempDir a;
    Machine machine;
    Screen s{machine};

    ScreenFixture() {
        machine.dos.map_drive('C', c.path());
        machine.dos.map_drive('B', b.path());
        machine.dos.map_drive('A', a.path());
        std::filesystem::create_directories(c / "KESTRA94");
    }

    void program_file(const std::string& name, const std::string& bytes) {
        write_file(c / "KESTRA94" / name, bytes);
    }

    // Loads a form file into RI94.S94 and takes the screen offsets from it as
    // the catalogue does.
    void form_screens(const std::string& bytes, TempDir* drive = nullptr) {
        write_file(drive == nullptr ? c / "KESTRA94" / "RI94.S94" : *drive / "RI94.S94", bytes);
        for (int t = 1; t < SCREEN_SLOTS; ++t) {
            uint32_t v = 0;
            for (int k = 3; k >= 0; --k)
                v = (v << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>((t - 1) * 4 + k)]);
            s.store.info[static_cast<size_t>(t)].screen_offset = v;
        }
    }

    std::string text_of(int slot, int index) const {
        const ScreenArrays& arr = slot == 0 ? s.store.menu : s.store.work;
        return arr.texts[static_cast<size_t>(index)].text;
    }

    std::string row_text(int row, int col, int len) const {
        std::string out;
        for (int k = 0; k < len; ++k) out += static_cast<char>(machine.video.at(row, col + k).ch);
        return out;
    }

    // Each entry field of the menu pages, drawn alone, has a blank column on
    // each side, where the field editor draws its editing frame.
    void expect_blank_columns_beside_entry_fields(std::initializer_list<int> pages) {
        for (const int page : pages) {
            fill_rect(s, 1, 1, 25, 80, ' ', 0x07);
            show_page(s, 0, page, 1);
            for (int i = s.store.page_field_begin(0, page); i < s.store.page_field_end(0, page); ++i) {
                const ScreenField& f = s.store.menu.fields[static_cast<size_t>(i)];
                if (f.is_protected()) continue;
                SCOPED_TRACE("page " + std::to_string(page) + " field " + std::to_string(i));
                EXPECT_EQ(row_text(f.row, f.col - 1, 1), " ");
                EXPECT_EQ(row_text(f.row, f.col + f.length, 1), " ");
            }
        }
    }
};

}  // namespace kestra::test
