// The shipped menu files hold the pages the program shows, with the choices
// it handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screen/screen_file.h"
#include "screen_fixture.h"

namespace kestra {
namespace {

struct MenuScreensTest : test::ScreenFixture {
    MenuScreensTest() { machine.dos.map_drive('B', KESTRA_DATA_DIR); }

    // Clearing menu_loaded along with the name change keeps the menu of an earlier file from being
    // taken for the new one. A failed ASSERT_EQ leaves only this helper, so the calling test still
    // runs its own checks.
    void load(const char* file) {
        s.store.menu_file = file;
        s.store.menu_loaded = false;
        ASSERT_EQ(load_screen(s, 0), 1) << file;
    }

    // Joins the first character of each choice on a page of slot 0, in item order, and skips plain
    // texts such as titles. The end index is exclusive.
    std::string choices(int page) const {
        std::string out;
        for (int i = s.store.page_text_begin(0, page); i < s.store.page_text_end(0, page); ++i)
            if (s.store.menu.texts[static_cast<size_t>(i)].is_menu())
                out += s.store.menu.texts[static_cast<size_t>(i)].text[0];
        return out;
    }
};

TEST_F(MenuScreensTest, MenuPagesOfferTheChoicesTheProgramHandles) {
    struct Case {
        const char* file;
        int page;
        const char* choices;
    };
    const Case cases[] = {
        {"NJSCRN1.S94", 2, "12456Q"},
        {"NJSCRN1.S94", 3, "1N23Q"},
        {"NJSCRN1.S94", 14, "1234Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.page));
        load(c.file);
        EXPECT_EQ(choices(c.page), c.choices);
    }
}

TEST_F(MenuScreensTest, HeaderAndQuestionPages) {
    for (const char* file : {"NJSCRN1.S94", "NJSCRN2.S94", "NJSCRN3.S94", "NJSCRN4.S94"}) {
        SCOPED_TRACE(file);
        load(file);
        const ScreenStore& st = s.store;
        ASSERT_EQ(st.page_text_end(0, 1) - st.page_text_begin(0, 1), 1);
        const ScreenText& header = st.menu.texts[static_cast<size_t>(st.page_text_begin(0, 1))];
        EXPECT_EQ(header.row(), 1);
        EXPECT_GE(header.col, 20);
        // The last column is col + length - 1: 46 characters starting at column 20 end exactly at
        // 65. Drawing page 1 blanks columns 20 to 65 before each header item.
        EXPECT_LE(header.col + static_cast<int>(std::strlen(header.text)) - 1, 65);
        if (std::string(file) == "NJSCRN3.S94") continue;
        int begin = st.page_text_begin(0, 6);
        ASSERT_LT(begin, st.page_text_end(0, 6));
        const ScreenText& question = st.menu.texts[static_cast<size_t>(begin)];
        EXPECT_FALSE(question.is_menu());
        EXPECT_NE(question.text[0], '@');
        EXPECT_EQ(choices(6), "YN");
        for (int i = begin; i < st.page_text_end(0, 6); ++i) {
            const ScreenText& t = st.menu.texts[static_cast<size_t>(i)];
            EXPECT_GE(t.row(), 10);
            EXPECT_LE(t.row(), 12);
            if (!t.is_menu()) continue;
            // The highlight bar adds a blank on each side of a choice. Columns 24 to 56 keep the
            // bar within 23 to 57, inside the frame that confirm draws at columns 22 and 58.
            EXPECT_GE(t.col, 24);
            EXPECT_LE(t.col + static_cast<int>(std::strlen(t.text)) - 1, 56);
        }
    }
}

}  // namespace
}  // namespace kestra
