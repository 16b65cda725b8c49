// The correspondence screens hold the pages and fields the letter code
// binds, with a free column beside each entry field for its editing frame.
#include <gtest/gtest.h>

#include <string>

#include "screen/screen_file.h"
#include "screen/video.h"
#include "screen_fixture.h"

namespace kestra {
namespace {

struct LetterScreensTest : test::ScreenFixture {
    LetterScreensTest() {
        machine.dos.map_drive('B', KESTRA_DATA_DIR);
        s.store.menu_file = "NJSCRN4.S94";
        s.store.menu_loaded = false;
        EXPECT_EQ(load_screen(s, 0), 1);
    }
    int fields(int page) { return s.store.page_field_end(0, page) - s.store.page_field_begin(0, page); }
};

TEST_F(LetterScreensTest, PagesHaveTheFieldsTheLetterCodeBinds) {
    EXPECT_EQ(fields(7), 1);
    EXPECT_EQ(fields(9), 31);
    EXPECT_EQ(fields(12), 10);
    for (const int page : {3, 4, 5, 6, 10, 11})
        EXPECT_GT(s.store.page_text_end(0, page), s.store.page_text_begin(0, page));
    const ScreenField& line = s.store.menu.fields[static_cast<size_t>(s.store.page_field_begin(0, 9) + 2)];
    EXPECT_EQ(line.length, 65);
    EXPECT_FALSE(line.is_protected());
}

TEST_F(LetterScreensTest, EntryFieldsHaveABlankColumnOnEachSide) {
    expect_blank_columns_beside_entry_fields({9, 12});
}

}  // namespace
}  // namespace kestra
