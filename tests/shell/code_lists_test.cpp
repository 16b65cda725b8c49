// RI94.KEY: list headers, entry widths, the pool limit and the list limit.
#include "shell/code_lists.h"

#include <gtest/gtest.h>

#include "session.h"
#include "test_support.h"

namespace kestra {
namespace {

struct CodeListsTest : ::testing::Test {
    test::TempDir tmp;
    Session s;
    CodeListsTest() { s.machine.dos.map_drive('C', tmp.path()); }

    void read(const std::string& bytes) {
        test::write_file(tmp / "RI94.KEY", bytes);
        read_code_lists(s);
    }
    // A missing list and a list without entries both come back empty here, so tests that must tell
    // them apart also call find().
    std::vector<std::string> entries(const char* name) {
        std::vector<std::string> out;
        const CodeList* list = s.code_lists.find(name);
        for (int i = 0; list != nullptr && i < list->count; ++i)
            out.emplace_back(s.code_lists.entry(*list, i));
        return out;
    }
};

TEST_F(CodeListsTest, HeadersNameTheListsAndEntriesTakeTheirWidth) {
    // Width 04 cuts "01  Atlantic" to "01  " and fills "2" up with blanks to four characters.
    // Blanks inside a name are dropped, so "# C D 02" is found as CD.
    read(
        "skipped before any list\n#CNTY 04\n01  Atlantic\n2\n#"
        " C D 02\nX\nLONG\n");
    EXPECT_EQ(s.code_lists.count, 2);
    EXPECT_EQ(entries("CNTY"), (std::vector<std::string>{"01  ", "2   "}));
    EXPECT_EQ(entries("CD"), (std::vector<std::string>{"X ", "LO"}));
    EXPECT_EQ(s.code_lists.find("CNT"), nullptr);
}

TEST_F(CodeListsTest, TheWidthStandsInColumnsSevenAndEight) {
    struct Case {
        const char* header;
        int width;
    };
    // Either column may be blank, and column 9 is not read, so "12x" gives 12. A letter there, or
    // a header that ends too soon, gives width 0 but still makes a list.
    for (const Case& c : {Case{"#AB   04", 4}, Case{"#AB    4", 4}, Case{"#AB   12x", 12},
                          Case{"#AB   4 ", 4}, Case{"#AB   x4", 0}, Case{"#AB", 0}}) {
        read(std::string(c.header) + "\nENTRY\n");
        const CodeList* list = s.code_lists.find("AB");
        ASSERT_NE(list, nullptr) << c.header;
        EXPECT_EQ(list->width, c.width) << c.header;
    }
}

TEST_F(CodeListsTest, ThePoolEndsTheReadingAtTwoThousandCharacters) {
    // 199 entries of 10 take 1990 characters and one of 11 more would make 2001, so BB stays
    // empty. CC would fit, but reading has already ended.
    std::string file = "#AA   10\n";
    for (int i = 0; i < 199; ++i) file += "ENTRY\n";
    file += "#BB   11\nTOO WIDE NOW\n#CC   01\nX\n";
    read(file);
    EXPECT_EQ(entries("AA").size(), 199u);
    EXPECT_TRUE(entries("BB").empty());
    EXPECT_EQ(s.code_lists.find("CC"), nullptr);
}

TEST_F(CodeListsTest, ATenthListEndsTheReading) {
    std::string file;
    for (char c = 'A'; c <= 'J'; ++c) file += std::string("#") + c + "    01\n" + c + "\n";
    read(file);
    // The tenth header is counted although J cannot be found, so count can be one more than the
    // lists that find() knows.
    EXPECT_EQ(s.code_lists.count, 10);
    EXPECT_EQ(entries("I"), std::vector<std::string>{"I"});
    EXPECT_EQ(s.code_lists.find("J"), nullptr);
}

TEST_F(CodeListsTest, ZeroWidthEntriesCannotRunPastThePool) {
    // "#Z" gives width 0, so a limit that only added up widths would not be reached, however many
    // lines follow.
    std::string file = "#Z\n";
    for (int i = 0; i < 5000; ++i) file += "x\n";
    read(file);
    EXPECT_LE(s.code_lists.pool.size(), CODE_POOL_AREA);
}

TEST_F(CodeListsTest, AMissingFileLeavesNoLists) {
    read_code_lists(s);
    EXPECT_EQ(s.code_lists.count, 0);
    EXPECT_EQ(s.code_lists.find("CNTY"), nullptr);
}

TEST_F(CodeListsTest, TheShippedFileHoldsTheTwentyOneCounties) {
    // Drive C: has no RI94.KEY in this test, so the lists come from B:.
    s.machine.dos.map_drive('B', KESTRA_DATA_DIR);
    read_code_lists(s);
    const auto counties = entries("CNTY");
    ASSERT_EQ(counties.size(), 21u);
    EXPECT_EQ(counties.front(), "01  ");
    EXPECT_EQ(counties.back(), "21  ");
}

}  // namespace
}  // namespace kestra
