// The dialog pages of the configuration and program setup keep the column on
// each side of an entry field free: the field editor draws its editing frame
// there, and must not cover a label or a frame line.
#include <gtest/gtest.h>

#include <string>

#include "screen/screen_file.h"
#include "screen/video.h"
#include "screen_fixture.h"

namespace kestra {
namespace {

struct ConfigurationScreensTest : test::ScreenFixture {
    ConfigurationScreensTest() { machine.dos.map_drive('B', KESTRA_DATA_DIR); }
};

TEST_F(ConfigurationScreensTest, EntryFieldsHaveABlankColumnOnEachSide) {
    s.store.menu_file = "NJSCRN3.S94";
    s.store.menu_loaded = false;
    ASSERT_EQ(load_screen(s, 0), 1);
    for (const int page : {3, 4, 5, 8, 11}) {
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

}  // namespace
}  // namespace kestra
