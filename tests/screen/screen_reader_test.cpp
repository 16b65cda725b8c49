#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/screen_file.h"
#include "screen_fixture.h"

namespace kestra {
namespace {

using test::field_rec;
using test::form_file;
using test::page_mark;
using test::text_rec;

using ScreenReaderTest = test::ScreenFixture;

TEST_F(ScreenReaderTest, ReadsEachRecordKindIntoSlotZero) {
    program_file("NJSCRN1.S94",
                 page_mark(1) + text_rec(1, 26, 0x1A, "Header") +        // T class 1
                     page_mark(2) + text_rec(4, 10, 0x3B, "1 Choice") +  // M class 3
                     text_rec(5, 10, 0x5A, "plain") +                    // class 5 becomes 0
                     field_rec(6, 20, 0x05, 12) +                        // $, no support, no tag
                     field_rec(7, 20, 0x10, 0x80 | 25, 0, "DIR") +       // A emphasised, protected, tag
                     field_rec(8, 20, 0x2C, 4, 13) +  // kind 12 reads as A; class 2 dropped
                     "~" + text_rec(9, 9, 0x0A, "after the end"));
    ASSERT_EQ(load_screen(s, 0), 1);
    const ScreenStore& st = s.store;
    EXPECT_TRUE(st.menu_loaded);
    EXPECT_EQ(st.info[0].highest_text, 2);
    EXPECT_EQ(st.info[0].highest_field, 2);
    EXPECT_EQ(st.info[0].page_count, 2);
    EXPECT_EQ(st.info[0].reads, 1);

    const auto& t = st.menu.texts;
    EXPECT_EQ(t[0].row(), 1);
    EXPECT_EQ(t[0].cls(), 1);
    EXPECT_FALSE(t[0].is_menu());
    EXPECT_EQ(text_of(0, 0), "Header");
    EXPECT_EQ(t[1].pos, 4 | 0x20 | 0xC0);
    EXPECT_EQ(t[1].col, 10);
    EXPECT_EQ(text_of(0, 1), "1 Choice");
    EXPECT_EQ(t[2].cls(), 0);

    const auto& f = st.menu.fields;
    EXPECT_EQ(f[0].kind, FK_DOLLAR);
    EXPECT_EQ(f[0].length, 12);
    EXPECT_EQ(f[0].support_type, 0);
    EXPECT_EQ(f[0].tag, nullptr);
    EXPECT_EQ(f[1].kind, FK_A | KIND_EMPHASISED | KIND_PROTECTED);
    EXPECT_EQ(f[1].length, 25);
    EXPECT_TRUE(f[1].has_tag("DIR"));
    EXPECT_TRUE(f[1].is_protected());
    EXPECT_EQ(f[2].kind, FK_A);
    EXPECT_EQ(f[2].support_type, 13);
    EXPECT_EQ(f[2].tag, nullptr);
    EXPECT_EQ(field_kind_letter(f[0].kind), '$');

    EXPECT_EQ(st.page_text_begin(0, 1), 0);
    EXPECT_EQ(st.page_text_end(0, 1), 1);
    EXPECT_EQ(st.page_text_begin(0, 2), 1);
    EXPECT_EQ(st.page_text_end(0, 2), 3);
    EXPECT_EQ(st.page_field_begin(0, 2), 0);
    EXPECT_EQ(st.page_field_end(0, 2), 3);

    // Loaded once: a second request does not read again.
    ASSERT_EQ(load_screen(s, 0), 1);
    EXPECT_EQ(st.info[0].reads, 1);
}

TEST_F(ScreenReaderTest, PageBoundariesOfEmptySkippedAndUnmarkedPages) {
    // One item before any page mark (page 0), page 1 with three items, page 4
    // empty, pages 2, 3 and 5 skipped, page 6 last, and no "~" at the end.
    program_file("NJSCRN1.S94", text_rec(2, 2, 0x0A, "zero") + page_mark(1) + text_rec(3, 2, 0x0A, "a") +
                                    field_rec(3, 9, 0x01, 1) + text_rec(4, 2, 0x0A, "b") + page_mark(4) +
                                    page_mark(6) + text_rec(5, 2, 0x0B, "Q Quit"));
    ASSERT_EQ(load_screen(s, 0), 1);
    const ScreenStore& st = s.store;
    EXPECT_EQ(st.info[0].page_count, 6);
    struct Case {
        int page, text_begin, text_end, field_begin, field_end;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0}, {1, 1, 3, 0, 1}, {2, 3, 3, 1, 1}, {3, 3, 3, 1, 1},
        {4, 3, 3, 1, 1}, {5, 3, 3, 1, 1}, {6, 3, 4, 1, 1}, {7, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(st.page_text_begin(0, c.page), c.text_begin);
        EXPECT_EQ(st.page_text_end(0, c.page), c.text_end);
        EXPECT_EQ(st.page_field_begin(0, c.page), c.field_begin);
        EXPECT_EQ(st.page_field_end(0, c.page), c.field_end);
    }
    EXPECT_EQ(text_of(0, 3), "Q Quit");
}

TEST_F(ScreenReaderTest, AnotherMenuFileLeavesNoPagesOfTheFirst) {
    program_file("NJSCRN1.S94", page_mark(1) + text_rec(1, 26, 0x1A, "one") + page_mark(9) +
                                    text_rec(5, 5, 0x0B, "1 Nine") + text_rec(6, 5, 0x0B, "2 Nine"));
    program_file("NJSCRN3.S94", page_mark(1) + text_rec(1, 26, 0x1A, "three") + text_rec(2, 2, 0x0A, "x") +
                                    page_mark(10) + text_rec(3, 3, 0x0B, "1 Ten"));
    ASSERT_EQ(load_screen(s, 0), 1);
    s.store.menu_file = "NJSCRN3.S94";
    s.store.menu_loaded = false;
    ASSERT_EQ(load_screen(s, 0), 1);
    EXPECT_EQ(s.store.page_text_begin(0, 9), s.store.page_text_end(0, 9));
    EXPECT_EQ(s.store.page_text_end(0, 1), 2);
    EXPECT_EQ(s.store.page_text_begin(0, 10), 2);
}

// Each of these is not loadable: the read returns 0 and the slot holds no
// items, so no page draws anything left from a half-read file.
TEST_F(ScreenReaderTest, BadScreensAreNotLoadable) {
    std::string many_texts = page_mark(1);
    for (int i = 0; i < 256; ++i) many_texts += text_rec(2, 2, 0x0A, "t");
    std::string many_fields = page_mark(1);
    for (int i = 0; i < 256; ++i) many_fields += field_rec(2, 2, 0x01, 1);
    std::string long_texts = page_mark(1);
    for (int i = 0; i < 70; ++i) long_texts += text_rec(2, 2, 0x0A, std::string(250, 'x'));
    std::string long_tags = page_mark(1);
    for (int i = 0; i < 20; ++i) long_tags += field_rec(2, 2, 0x00, 5, 0, std::string(120, 'T'));
    const std::string good = page_mark(1) + text_rec(2, 2, 0x0A, "ok");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"page mark without number", good + "-"},
        {"text without its end", good + text_rec(3, 3, 0x0A, "cut").substr(0, 5)},
        {"record cut after the row", good + std::string{5}},
        {"field cut after the kind", good + std::string{5, 5, 5}},
        {"field cut in its tag", good + field_rec(3, 3, 0, 8, 0, "SSN").substr(0, 6)},
        {"256 text items", many_texts},
        {"256 fields", many_fields},
        {"texts past the text buffer", long_texts},
        {"tags past the tag area", long_tags},
        {"menu page reaching the form tables", good + page_mark(49)},
        {"row 0", good + text_rec(0, 3, 0x0A, "x")},
        {"row 26", good + text_rec(26, 3, 0x0A, "x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program_file("NJSCRN1.S94", c.bytes);
        s.store.menu_loaded = false;
        EXPECT_EQ(load_screen(s, 0), 0);
        EXPECT_FALSE(s.store.menu_loaded);
        EXPECT_EQ(s.store.info[0].highest_text, -1);
        EXPECT_EQ(s.store.info[0].highest_field, -1);
        EXPECT_EQ(s.store.page_text_end(0, 1), 0);
        EXPECT_EQ(s.store.page_field_end(0, 1), 0);
    }
}

TEST_F(ScreenReaderTest, MenuFileFallsBackToDriveB) {
    EXPECT_EQ(load_screen(s, 0), 0);
    EXPECT_FALSE(s.store.program_disk_in_b);
    test::write_file(b / "NJSCRN1.S94", page_mark(1) + text_rec(1, 26, 0x1A, "from B"));
    EXPECT_EQ(load_screen(s, 0), 1);
    EXPECT_TRUE(s.store.program_disk_in_b);
    EXPECT_EQ(text_of(0, 0), "from B");
}

TEST_F(ScreenReaderTest, FormScreensTakePageBasesAndTagsInReadingOrder) {
    const std::string three = page_mark(1) + text_rec(2, 2, 0x0A, "Three") +
                              field_rec(3, 10, 0x05, 10, 13, "L1") + page_mark(2) +
                              field_rec(4, 10, 0x00, 11, 0, "SSN") + page_mark(3) + "~";
    const std::string five = page_mark(1) + field_rec(5, 10, 0x05, 10, 0, "AB") + "~";
    form_screens(form_file({{3, three}, {5, five}}));
    ScreenStore& st = s.store;
    ASSERT_EQ(read_screen_file(s, 5, "C:\\KESTRA94\\RI94.S94"), 1);
    ASSERT_EQ(read_screen_file(s, 3, "C:\\KESTRA94\\RI94.S94"), 1);
    EXPECT_EQ(st.info[5].page_base, 50);
    EXPECT_EQ(st.info[3].page_base, 52);
    EXPECT_EQ(st.page_counter, 56);
    EXPECT_EQ(st.info[3].page_count, 3);
    EXPECT_EQ(st.info[5].strings, 0);
    EXPECT_EQ(st.info[3].strings, 3);
    EXPECT_EQ(st.tag_pool_free, 10u);
    EXPECT_STREQ(st.work.fields[0].tag, "L1");
    EXPECT_EQ(st.work.fields[0].tag, st.tag_pool.data() + 3);
    EXPECT_EQ(st.page_field_begin(3, 2), 1);
    EXPECT_EQ(st.page_field_end(3, 2), 2);
    EXPECT_EQ(st.page_field_begin(3, 3), st.page_field_end(3, 3));

    // Read again: same base, same tag place, nothing new taken.
    ASSERT_EQ(read_screen_file(s, 3, "C:\\KESTRA94\\RI94.S94"), 1);
    EXPECT_EQ(st.info[3].page_base, 52);
    EXPECT_EQ(st.page_counter, 56);
    EXPECT_EQ(st.tag_pool_free, 10u);
    EXPECT_EQ(st.work.fields[1].tag, st.tag_pool.data() + 6);
    EXPECT_EQ(st.info[3].reads, 2);
}

TEST_F(ScreenReaderTest, FormScreensThatCannotBePlacedAreNotLoadable) {
    const std::string one_page = page_mark(1) + field_rec(5, 10, 0x05, 10) + "~";
    form_screens(form_file({{4, one_page}, {6, page_mark(1) + page_mark(2) + "~"}}));
    ScreenStore& st = s.store;
    const std::string path = "C:\\KESTRA94\\RI94.S94";

    // Past the page tables: base 998 + page 1 + 1 reaches entry 1000.
    st.page_counter = 998;
    EXPECT_EQ(read_screen_file(s, 4, path), 0);
    EXPECT_EQ(st.info[4].page_base, -1);
    EXPECT_EQ(st.page_counter, 998);
    EXPECT_EQ(st.info[4].highest_field, -1);
    st.page_counter = 50;

    // A type with offset 0 has no screen in the file.
    EXPECT_EQ(read_screen_file(s, 7, path), 0);
    EXPECT_EQ(st.info[7].reads, 0);

    // An offset past the end of the file.
    st.info[8].screen_offset = 100000;
    EXPECT_EQ(read_screen_file(s, 8, path), 0);

    // A type read before keeps its pages: more pages would move into the
    // entries of the type read after it.
    ASSERT_EQ(read_screen_file(s, 4, path), 1);
    ASSERT_EQ(read_screen_file(s, 6, path), 1);
    st.info[4].screen_offset = st.info[6].screen_offset;
    EXPECT_EQ(read_screen_file(s, 4, path), 0);
    EXPECT_EQ(st.info[6].page_base, 52);
}

TEST_F(ScreenReaderTest, FormFileFromDriveAThenDriveBFirst) {
    const std::string screen = page_mark(1) + text_rec(2, 2, 0x0A, "From A") + "~";
    form_screens(form_file({{3, screen}, {4, screen}}), &a);
    EXPECT_EQ(load_screen(s, 3), 1);
    EXPECT_TRUE(s.store.program_disk_in_b);
    EXPECT_EQ(s.store.work_type, 3);
    test::write_file(b / "RI94.S94",
                     form_file({{3, screen}, {4, page_mark(1) + text_rec(2, 2, 0x0A, "From B") + "~"}}));
    std::filesystem::remove(a / "RI94.S94");
    s.store.cache.clear();
    EXPECT_EQ(load_screen(s, 4), 1);
    EXPECT_EQ(text_of(4, 0), "From B");
}

// The form file is read whole once, and every form type's screen is taken
// from those bytes; a file that could not be read is asked for again.
TEST_F(ScreenReaderTest, TheFormFileIsReadOnceForAllItsTypes) {
    const std::string three = page_mark(1) + field_rec(3, 10, 0x05, 10) + "~";
    const std::string five = page_mark(1) + field_rec(5, 10, 0x05, 7) + field_rec(6, 10, 0x05, 8) + "~";
    const std::string path = "C:\\KESTRA94\\RI94.S94";
    form_screens(form_file({{3, three}, {5, five}}));
    std::filesystem::remove(c / "KESTRA94" / "RI94.S94");
    EXPECT_EQ(read_screen_file(s, 3, path), 0);
    form_screens(form_file({{3, three}, {5, five}}));
    ASSERT_EQ(read_screen_file(s, 3, path), 1);
    std::filesystem::remove(c / "KESTRA94" / "RI94.S94");
    ASSERT_EQ(read_screen_file(s, 5, path), 1);
    EXPECT_EQ(s.store.info[5].highest_field, 1);
    EXPECT_EQ(s.store.work.fields[1].length, 8);
}

TEST_F(ScreenReaderTest, FailedFormReadLeavesNoTypeInTheWorkScreen) {
    form_screens(form_file({{3, page_mark(1) + text_rec(2, 2, 0x0A, "cut")}}));
    const std::string cut = form_file({{3, page_mark(1) + std::string{2, 2}}});
    test::write_file(c / "KESTRA94" / "RI94.S94", cut);
    test::write_file(b / "RI94.S94", cut);
    EXPECT_EQ(load_screen(s, 3), 0);
    EXPECT_EQ(s.store.work_type, 0);
    EXPECT_EQ(load_screen(s, 3), 0);
    EXPECT_EQ(s.store.info[3].reads, 2);
}

// Every prefix of a screen, and the screen with any one byte changed, reads
// and draws without touching memory outside the slot's areas.
TEST_F(ScreenReaderTest, DamagedScreensReadAndDrawSafely) {
    const std::string good = page_mark(1) + text_rec(1, 26, 0x1A, "@ 05 10 20 70\xF2\x03=\xAF") +
                             field_rec(3, 4, 0x00, 11, 0, "SSN") + page_mark(2) +
                             text_rec(4, 2, 0x0B, "1 \x9D") + field_rec(5, 4, 0x17, 8, 13) +
                             field_rec(6, 4, 0x03, 0x84) + "~";
    std::vector<std::string> variants;
    for (size_t n = 0; n <= good.size(); ++n) variants.push_back(good.substr(0, n));
    for (size_t i = 0; i < good.size(); ++i)
        for (int v : {0x00, 0x2D, 0x7E, 0xFF, 0x1F, 0xF2}) {
            std::string bad = good;
            bad[i] = static_cast<char>(v);
            variants.push_back(bad);
        }
    for (const std::string& bytes : variants) {
        program_file("NJSCRN1.S94", bytes);
        s.store.menu_loaded = false;
        int loaded = load_screen(s, 0);
        ASSERT_TRUE(loaded == 0 || loaded == 1);
        for (int page = 0; page <= 3; ++page) show_page(s, 0, page, 1);
    }
}

}  // namespace
}  // namespace kestra
