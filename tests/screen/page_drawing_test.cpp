/*
 * Checks how a loaded screen page becomes cells in video memory, from the formatting of single
 * field values to texts, boxes, markers and colours. Most tests build a small screen file from
 * records, load it with load_screen into a slot, draw a page and read the cells back. Slot 0 holds
 * the menu screen, and slots 3 and 4 hold form screens. Loading another form replaces the work
 * area, so the last two tests switch between forms to see when the cache spares a second read of
 * the file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "screen/screen_file.h"
#include "screen_fixture.h"

namespace kestra {
namespace {

using test::field_rec;
using test::form_file;
using test::page_mark;
using test::text_rec;

using PageDrawingTest = test::ScreenFixture;

// Copies the number's bytes as they lie in memory, which is how a numeric field's value is read.
// The explicit size keeps zero bytes, and the argument type selects four or two bytes, so the
// cases spell out int32_t or int16_t.
std::string bytes_of(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }
std::string bytes_of(int16_t v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }

TEST_F(PageDrawingTest, FieldValuesByKind) {
    struct Case {
        uint8_t kind;
        int length;
        const char* tag;
        std::string value;
        bool null;
        const char* shown;
    };
    // A blank or null FK_A value shows the template of its tag; without a tag only trailing blanks
    // turn into underscores, and a NUL ends the text early. Amounts are stored in hundredths:
    // 12345 shows as 123.45. FK_X cuts the decimals without rounding, so 123456 gives 1234 and a
    // point. Zero depends on the kind: FK_Z prints 0.00, FK_I underscores, FK_DOLLAR blanks. In
    // three columns, FK_AT cuts 0.00 to 0.0.
    const Case cases[] = {
        {FK_A, 11, "SSN", std::string(11, ' '), false, "___-__-____"},
        {FK_A, 8, "MDY", std::string(8, ' '), false, "__/__/__"},
        {FK_A, 5, "MY", std::string(5, ' '), false, "__/__"},
        {FK_A, 12, "PH", std::string(12, ' '), false, "___-___-____"},
        {FK_A, 10, "EID", std::string(10, ' '), false, "__-_______"},
        {FK_A, 11, "EID", std::string(11, ' '), false, "__-_______ "},  // two and seven digits
        {FK_A, 11, "SSN", "", true, "___-__-____"},
        {FK_A, 11, "SSN", "NRA        ", false, "NRA        "},
        {FK_A, 6, nullptr, " ab   ", false, " ab___"},
        {FK_A, 6, nullptr, std::string("AB\0CD ", 6), false, "AB"},
        {FK_Z, 8, nullptr, bytes_of(int32_t{0}), false, "    0.00"},
        {FK_AT, 3, nullptr, bytes_of(int32_t{0}), false, "0.0"},
        {FK_Z, 8, nullptr, "", true, "    0.00"},
        {FK_AT, 8, nullptr, bytes_of(int32_t{12345}), false, "  123.45"},
        {FK_I, 4, nullptr, bytes_of(int16_t{0}), false, "____"},
        {FK_I, 4, nullptr, bytes_of(int16_t{-5}), false, "  -5"},
        {FK_I, 3, nullptr, "", true, "___"},
        {FK_DOLLAR, 6, nullptr, bytes_of(int32_t{0}), false, "      "},
        {FK_PERCENT, 6, nullptr, bytes_of(int32_t{250}), false, "  2.50"},
        {FK_DOLLAR, 9, nullptr, bytes_of(int32_t{-123456}), false, " -1234.56"},
        {FK_N, 6, nullptr, bytes_of(int32_t{1234}), false, "  1234"},
        {FK_N, 4, nullptr, bytes_of(int32_t{0}), false, "    "},
        {FK_X, 6, nullptr, bytes_of(int32_t{123456}), false, " 1234."},
        {FK_X, 3, nullptr, bytes_of(int32_t{0}), false, "   "},
        {FK_B, 1, nullptr, "X", false, "X"},
        {FK_Y, 1, nullptr, "", true, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::vector<uint8_t> value(c.value.begin(), c.value.end());
        // The extra byte also gives an empty value real storage, so only the cases marked null
        // pass a null pointer.
        value.resize(value.size() + 1);  // the text's NUL
        ScreenField f;
        f.kind = c.kind;
        f.length = static_cast<uint8_t>(c.length);
        f.tag = c.tag;
        f.value = c.null ? nullptr : value.data();
        EXPECT_EQ(format_field_value(s, 3, 1, f), c.shown);
    }
}

TEST_F(PageDrawingTest, TemplateLeftOutOnTheLetterEditorAndCopyList) {
    std::string blanks(8, ' ');
    ScreenField f;
    f.kind = FK_A;
    f.length = 8;
    f.tag = "MDY";
    f.value = reinterpret_cast<uint8_t*>(blanks.data());
    struct Case {
        const char* menu_file;
        int slot;
        int page;
        const char* shown;
    };
    // Page 9 of NJSCRN4.S94 drops the template in both slots tried, but page 12 of NJSCRN1.S94
    // only in slot 0. The neighbouring cases change one of file, slot or page and get the template
    // back.
    const Case cases[] = {
        {"NJSCRN4.S94", 0, 9, "        "},  {"NJSCRN4.S94", 5, 9, "        "},
        {"NJSCRN4.S94", 0, 8, "__/__/__"},  {"NJSCRN1.S94", 0, 12, "        "},
        {"NJSCRN1.S94", 3, 12, "__/__/__"}, {"NJSCRN2.S94", 0, 12, "__/__/__"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu_file) + " " + std::to_string(c.slot) + " " + std::to_string(c.page));
        // Setting the name is enough here: nothing is loaded, and the field is passed in directly.
        s.store.menu_file = c.menu_file;
        EXPECT_EQ(format_field_value(s, c.slot, c.page, f), c.shown);
    }
}

TEST_F(PageDrawingTest, TextItemsWithBoxRunsWordsAndMenuColours) {
    // The first record describes a box from row 5, column 10 to row 20, column 70; the rest,
    // "Title", is drawn at the record's own position. The literal is split after \xAF because the
    // letter A is a hex digit and would otherwise become part of the escape.
    program_file("NJSCRN1.S94", page_mark(2) + text_rec(6, 20, 0x0A, "@,05,10,20,70Title") +
                                    text_rec(7, 20, 0x1A,
                                             "\xAF"
                                             "A\xF2\x05*\x9D"
                                             "\xAF\x02") +  // escape 65, run, word 157, escape 2
                                    text_rec(8, 20, 0x0B, "1 Choice") +
                                    text_rec(9, 20, 0x0A, "@,01,01,02,02 not a box") +
                                    text_rec(10, 20, 0x2A, "menu") + text_rec(11, 20, 0x3A, "key") +
                                    page_mark(17) + text_rec(8, 20, 0x1B, "2 Own colour"));
    ASSERT_EQ(load_screen(s, 0), 1);
    draw_page_texts(s, 0, 2);
    const VideoBuffer& v = machine.video;
    const AttributeRoles& r = s.roles;
    EXPECT_EQ(v.at(5, 10).ch, 0xC9);
    EXPECT_EQ(v.at(20, 70).ch, 0xBC);
    EXPECT_EQ(v.at(5, 10).attr, r.frame);
    EXPECT_EQ(row_text(6, 20, 5), "Title");
    EXPECT_EQ(v.at(6, 20).attr, r.normal);
    // Escape 65 gives the A, the run gives five stars, and the two word codes give the remaining
    // eleven characters.
    EXPECT_EQ(row_text(7, 20, 17), "A*****taxSchedule");
    EXPECT_EQ(v.at(7, 25).attr, r.title);
    EXPECT_EQ(row_text(8, 20, 8), "1 Choice");
    // This choice shows its first character in menu_key and the rest in menu. The choice on page
    // 17 is drawn in title instead, its first character included.
    EXPECT_EQ(v.at(8, 20).attr, r.menu_key);
    EXPECT_EQ(v.at(8, 21).attr, r.menu);
    EXPECT_EQ(v.at(8, 27).attr, r.menu);
    EXPECT_EQ(row_text(9, 20, 8), "@,01,01,");
    EXPECT_EQ(v.at(10, 20).attr, r.menu);
    EXPECT_EQ(v.at(11, 20).attr, r.menu_key);

    draw_page_texts(s, 0, 17);
    EXPECT_EQ(row_text(8, 20, 12), "2 Own colour");
    EXPECT_EQ(v.at(8, 20).attr, r.title);
    EXPECT_EQ(v.at(8, 25).attr, r.title);
}

TEST_F(PageDrawingTest, PageOneHeaderBeforeEachItem) {
    s.version_tag = "RI94PRO.1220";
    s.identification = "ABCDE";
    program_file("NJSCRN1.S94", page_mark(1) + text_rec(1, 30, 0x0A, "gone") +
                                    text_rec(1, 26, 0x1A, "Kestra") + page_mark(2) +
                                    text_rec(1, 40, 0x0A, "page two"));
    ASSERT_EQ(load_screen(s, 0), 1);
    // The filler shows which columns drawing leaves alone; a blank would look the same as a
    // cleared cell.
    for (int c = 1; c <= 80; ++c) machine.video.at(1, c) = Cell{'#', 0x47};
    draw_page_texts(s, 0, 2);
    // Page 2 has an item on row 1 too, yet the header is not drawn: it belongs to page 1, not to
    // the row.
    EXPECT_EQ(row_text(1, 1, 13), "#############");
    draw_page_texts(s, 0, 1);
    const VideoBuffer& v = machine.video;
    // The tag fills columns 1 to 12 and the identification 14 to 18, so the filler survives in 13
    // and 19. Columns 20 to 65 are cleared before each item, which is why only the last header
    // text remains.
    EXPECT_EQ(row_text(1, 1, 19), "RI94PRO.1220#ABCDE#");
    EXPECT_EQ(v.at(1, 1).attr, s.roles.title);
    EXPECT_EQ(v.at(1, 14).attr, s.roles.title);
    EXPECT_EQ(row_text(1, 20, 6), "      ");
    EXPECT_EQ(v.at(1, 20).attr, s.roles.line_clear);
    EXPECT_EQ(row_text(1, 26, 10), "Kestra    ");  // "gone" was cleared before the second item
    EXPECT_EQ(v.at(1, 26).attr, s.roles.title);
    EXPECT_EQ(row_text(1, 65, 2), " #");
}

TEST_F(PageDrawingTest, FieldsShowMarkersAndTheirAttributes) {
    form_screens(form_file({{3, page_mark(1) + field_rec(5, 10, 0x05, 8, 13, "L7") +
                                    field_rec(6, 10, 0x15, 8) + field_rec(7, 10, 0x01, 1) + "~"}}));
    // Link bytes by field index; other fields answer 0 and get no marker. The 4 draws '*' and is
    // passed on as the instance of the attached label, while 0x80 draws 'O' and asks for no label.
    std::map<int, uint8_t> links{{0, 4}, {1, 0x80}};
    std::vector<std::pair<int, std::string>> labels;
    s.store.hooks.link_byte = [&](int field) { return links.count(field) ? links[field] : uint8_t{0}; };
    s.store.hooks.attached_label = [&](int instance, const char* tag) { labels.emplace_back(instance, tag); };
    // The field points straight at this variable, so it must live until the page is drawn. 4200
    // hundredths show as 42.00.
    int32_t amount = 4200;
    s.store.hooks.bind_fields = [&](int) {
        s.store.work.fields[0].value = reinterpret_cast<uint8_t*>(&amount);
    };
    ASSERT_EQ(load_screen(s, 3), 1);
    show_page(s, 3, 1, 1);
    const VideoBuffer& v = machine.video;
    // The marker stands three columns left of the field, which starts at column 10.
    EXPECT_EQ(v.at(5, 7).ch, '*');
    EXPECT_EQ(v.at(5, 7).attr, s.roles.title);
    EXPECT_EQ(v.at(6, 7).ch, 'O');
    EXPECT_EQ(row_text(5, 10, 8), "   42.00");
    EXPECT_EQ(v.at(5, 10).attr, s.roles.field);
    EXPECT_EQ(v.at(6, 10).attr, s.roles.menu_key);
    EXPECT_EQ(row_text(7, 10, 1), " ");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], std::make_pair(4, std::string("L7")));
}

TEST_F(PageDrawingTest, MenuFieldsHaveNoMarkers) {
    program_file("NJSCRN1.S94", page_mark(2) + field_rec(5, 10, 0x00, 4) + "~");
    int asked = 0;
    // The answer is nonzero, so a marker would have a reason to appear if the hook were asked for
    // a menu field.
    s.store.hooks.link_byte = [&](int) {
        ++asked;
        return uint8_t{1};
    };
    ASSERT_EQ(load_screen(s, 0), 1);
    show_page(s, 0, 2, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(row_text(5, 7, 7), "   ____");
}

TEST_F(PageDrawingTest, FormScreenComesBackFromTheCache) {
    const std::string three = page_mark(1) + text_rec(2, 2, 0x0A, "Form three") +
                              field_rec(5, 10, 0x00, 11, 0, "SSN") + page_mark(2) +
                              text_rec(3, 3, 0x0A, "second page") + "~";
    const std::string four = page_mark(1) + text_rec(2, 2, 0x0A, "Form four") + "~";
    form_screens(form_file({{3, three}, {4, four}}));
    const ScreenInfo& i3 = s.store.info[3];
    s.store.cache.assign(1024, 0);

    ASSERT_EQ(load_screen(s, 3), 1);
    ASSERT_EQ(load_screen(s, 4), 1);
    EXPECT_EQ(i3.cache_block, 0);
    // "Form three" and "second page" take 11 and 12 bytes with their NULs.
    EXPECT_EQ(i3.text_size, 23u);
    EXPECT_EQ(s.store.cache_free % 16, 0u);
    ASSERT_EQ(load_screen(s, 3), 1);
    ASSERT_EQ(load_screen(s, 4), 1);
    ASSERT_EQ(load_screen(s, 3), 1);
    // Five loads but one read per form: each later switch is served from the cache, and the texts
    // and the field tag must come back with it.
    EXPECT_EQ(i3.reads, 1);
    EXPECT_EQ(s.store.info[4].reads, 1);
    EXPECT_EQ(text_of(3, 1), "second page");
    EXPECT_TRUE(s.store.work.fields[0].has_tag("SSN"));
    show_page(s, 3, 2, 1);
    EXPECT_EQ(row_text(3, 3, 11), "second page");
}

TEST_F(PageDrawingTest, ScreenTooBigForTheCacheIsReadAgain) {
    const std::string three = page_mark(1) + text_rec(2, 2, 0x0A, std::string(200, 'x')) + "~";
    const std::string four = page_mark(1) + text_rec(2, 2, 0x0A, "small") + "~";
    form_screens(form_file({{3, three}, {4, four}}));
    // The 200 characters of form 3 alone exceed the 128 bytes, so it gets no block and is read in
    // both passes. It takes no space either: form 4 still lands in block 0 and is read once.
    s.store.cache.assign(128, 0);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(load_screen(s, 3), 1);
        ASSERT_EQ(load_screen(s, 4), 1);
    }
    EXPECT_EQ(s.store.info[3].reads, 2);
    EXPECT_EQ(s.store.info[3].cache_block, -1);
    EXPECT_EQ(s.store.info[4].reads, 1);
    EXPECT_EQ(s.store.info[4].cache_block, 0);
}

}  // namespace
}  // namespace kestra
