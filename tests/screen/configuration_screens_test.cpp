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
    expect_blank_columns_beside_entry_fields({3, 4, 5, 8, 11});
}

}  // namespace
}  // namespace kestra
