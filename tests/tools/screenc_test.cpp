#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "screen/screen_file.h"
#include "screen/video.h"
#include "screen_fixture.h"

namespace kestra {
namespace {

struct Compiled {
    int status;
    std::string errors;
};

struct ScreencTest : test::ScreenFixture {
    test::TempDir work;

    std::string source(const std::string& name, const std::string& text) {
        test::write_file(work / name, text);
        return (work / name).string();
    }

    Compiled compile(const std::string& mode, const std::string& out,
                     const std::vector<std::string>& inputs) {
        std::string cmd = std::string("'") + KESTRA_SCREENC + "' " + mode + " -o '" + out + "'";
        for (const auto& in : inputs) cmd += " '" + in + "'";
        cmd += " 2>'" + (work / "errors.txt").string() + "'";
        int status = std::system(cmd.c_str());
        return {status, test::read_file(work / "errors.txt")};
    }
};

std::string repeat(const std::string& line, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += line;
    return out;
}

std::string numbered_fields(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "field " + std::to_string(i) + " at 3,3 kind B len 1\n";
    return out;
}

TEST_F(ScreencTest, RejectsWhatTheFormatCannotHoldWithFileAndLine) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"row", "page 2\ntext 26,1 \"x\"\n", 2, "row 26 outside 1-25"},
        {"column", "page 2\n\ntext 3,81 \"x\"\n", 3, "column 81 outside 1-80"},
        {"length", "page 2\nfield 0 at 3,3 kind A len 128\n", 2, "field length \"128\" outside 0-127"},
        {"order", "page 2\nfield 0 at 3,3 kind A len 2\nfield 2 at 4,3 kind A len 2\n", 3,
         "field 2 out of order: this is field 1"},
        {"kind", "page 2\nfield 0 at 3,3 kind Q len 2\n", 2, "field kind \"Q\""},
        {"byte 255", "page 2\ntext 3,3 \"a{c:255}\"\n", 2, "byte 255 cannot appear in a text"},
        {"word byte", "page 2\ntext 3,3 \"caf\xC3\xA9\"\n", 2, "character byte 130 reads as a word code"},
        {"no such character", "page 2\ntext 3,3 \"\xE2\x82\xAC\"\n", 2,
         "character U+20AC is not in the PC character set"},
        {"no such word", "page 2\ntext 3,3 \"{w:60}\"\n", 2, "no word has code 60"},
        {"directive", "page 2\ntext 3,3 \"{x:1}\"\n", 2, "unknown directive {x:1}"},
        {"run count", "page 2\ntext 3,3 \"{run:0:-}\"\n", 2, "run count 0 outside 1-254"},
        {"past column 80", "page 2\ntext 3,75 \"abcdefg\"\n", 2, "text runs past column 80"},
        {"texts", "page 2\n" + repeat("text 3,3 \"t\"\n", 256), 257, "more than 255 text items"},
        {"fields", "page 2\n" + numbered_fields(256), 257, "more than 255 fields"},
        {"choice", "page 2\nitem 3,3 \"quit\"\n", 2, "a menu item must begin with its choice"},
        {"item column", "page 2\nitem 3,1 \"Q Quit\"\n", 2,
         "a menu item needs a free column before and after"},
        {"box place", "page 2\ntext 3,3 \"x\"\nbox 4,4 to 8,8\n", 3, "a box must be the first text item"},
        {"box corners", "page 2\nbox 8,8 to 4,4\n", 2, "box corners must run from top left to bottom right"},
        {"at sign", "page 2\nfield 0 at 3,3 kind A len 2\ntext 3,3 \"@home\"\n", 3,
         "the first text item of a page cannot begin with \"@\""},
        {"before page", "text 3,3 \"x\"\n", 1, "\"text\" before the first page"},
        {"menu page", "page 49\n", 1, "page number must be 0-48"},
        {"statement", "page 2\nlabel 3,3 \"x\"\n", 2, "unknown statement \"label\""},
        {"quote", "page 2\ntext 3,3 \"open\n", 2, "text not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string in = source("p02.scr", c.text);
        std::string out = (work / "OUT.S94").string();
        Compiled r = compile("--menu", out, {in});
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.errors.find(in + ":" + std::to_string(c.line) + ": " + c.message), std::string::npos)
            << r.errors;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(ScreencTest, RejectsPagesDefinedTwiceAndFormPageGaps) {
    std::string a = source("a.scr", "page 2\ntext 3,3 \"a\"\n");
    std::string b = source("b.scr", "# again\npage 2\n");
    Compiled r = compile("--menu", (work / "M.S94").string(), {a, b});
    EXPECT_NE(r.errors.find(b + ":2: page 2 is defined again (first at " + a + ":1)"), std::string::npos)
        << r.errors;

    std::string f = source("t03.scr", "form 3\npage 1\nfield 0 at 3,4 kind $ len 9\npage 3\n");
    r = compile("--forms", (work / "RI94.S94").string(), {f});
    EXPECT_NE(r.errors.find(f + ":4: form screen pages must run 1, 2, 3"), std::string::npos) << r.errors;
    std::string g = source("t04.scr", "page 1\n");
    r = compile("--forms", (work / "RI94.S94").string(), {g});
    EXPECT_NE(r.errors.find(g + ":1: page before \"form N\""), std::string::npos) << r.errors;
}

TEST_F(ScreencTest, MenuFileReadsBackThroughTheProgramsReader) {
    // Pages given out of order, in two files.
    std::string p2 = source("p02.scr",
                            "page 2\n"
                            "box 4,10 to 12,50   # the frame\n"
                            "text 5,12 key \"Title ═ » ≥ {w:157} {w:2} {run:3:░} \\{x\\} \\\"q\\\"\"\n"
                            "item 7,12 \"1  First\"\n"
                            "field 0 at 8,12 kind A len 11 protected tag SSN\n"
                            "field 1 at 9,12 kind $ len 10 emphasised support 13 tag L5\n"
                            "field 2 at 10,12 kind Y len 1 support 0\n");
    std::string p1 = source("p01.scr", "page 1\ntext 1,26 title \"Header\"\n");
    std::string out = (work / "NJSCRN1.S94").string();
    Compiled r = compile("--menu", out, {p2, p1});
    ASSERT_EQ(r.status, 0) << r.errors;
    program_file("NJSCRN1.S94", test::read_file(out));
    ASSERT_EQ(load_screen(s, 0), 1);

    const ScreenStore& st = s.store;
    EXPECT_EQ(st.page_text_end(0, 1), 1);
    EXPECT_EQ(text_of(0, 0), "Header");
    EXPECT_EQ(text_of(0, 1), "@ 04 10 12 50");
    EXPECT_EQ(text_of(0, 2), "Title \xCD \xAF\xAF \xAF\xF2 \x9D \xAF\x02 \xF2\x03\xB0 {x} \"q\"");
    EXPECT_EQ(st.menu.texts[2].cls(), 3);
    EXPECT_TRUE(st.menu.texts[3].is_menu());
    const auto& f = st.menu.fields;
    EXPECT_EQ(f[0].kind, FK_A | KIND_PROTECTED);
    EXPECT_TRUE(f[0].has_tag("SSN"));
    EXPECT_EQ(f[1].kind, FK_DOLLAR | KIND_EMPHASISED);
    EXPECT_EQ(f[1].support_type, 13);
    EXPECT_TRUE(f[1].has_tag("L5"));
    EXPECT_EQ(f[2].kind, FK_Y);
    EXPECT_EQ(f[2].tag, nullptr);
    EXPECT_EQ(st.page_field_begin(0, 2), 0);
    EXPECT_EQ(st.page_field_end(0, 2), 3);

    show_page(s, 0, 2, 1);
    EXPECT_EQ(machine.video.at(4, 10).ch, 0xC9);
    EXPECT_EQ(row_text(5, 12, 36), "Title \xCD \xAF \xF2 tax Schedule \xB0\xB0\xB0 {x} \"q\"");
    EXPECT_EQ(row_text(8, 12, 11), "___-__-____");
}

TEST_F(ScreencTest, FormScreenFileHasOffsetsThenScreensInTypeOrder) {
    std::string five = source("t05.scr",
                              "form 5\npage 1\ntext 2,30 title \"Contributions\"\n"
                              "field 0 at 4,40 kind $ len 12 tag C1\n");
    std::string three = source(
        "t03.scr",
        "form 3   # amended return worksheet\npage 1\ntext 2,30 \"Amended\"\n"
        "field 0 at 4,40 kind B len 1 tag X\npage 2\nfield 1 at 5,40 kind $ len 12 support 13 tag L2\n");
    std::string out = (work / "RI94.S94").string();
    Compiled r = compile("--forms", out, {five, three});
    ASSERT_EQ(r.status, 0) << r.errors;
    std::string bytes = test::read_file(out);
    ASSERT_GE(bytes.size(), 60u);
    form_screens(bytes);
    EXPECT_EQ(s.store.info[3].screen_offset, 60u);
    EXPECT_GT(s.store.info[5].screen_offset, 60u);
    for (int t : {1, 2, 4, 6, 14}) EXPECT_EQ(s.store.info[static_cast<size_t>(t)].screen_offset, 0u) << t;
    EXPECT_EQ(bytes.substr(56, 4), std::string(4, '\0'));

    ASSERT_EQ(load_screen(s, 5), 1);
    EXPECT_EQ(text_of(5, 0), "Contributions");
    EXPECT_TRUE(s.store.work.fields[0].has_tag("C1"));
    ASSERT_EQ(load_screen(s, 3), 1);
    EXPECT_EQ(s.store.info[3].page_count, 2);
    EXPECT_EQ(s.store.page_field_begin(3, 2), 1);
    EXPECT_EQ(s.store.work.fields[1].support_type, 13);

    r = compile("--forms", out, {});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(test::read_file(out), std::string(60, '\0'));
}

}  // namespace
}  // namespace kestra
