#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace kestra {
namespace {

// Form 7 on the shipped screens: field 0 text 13, field 1 one character,
// fields 2 on amounts of length 11. Form 8 field 0 is a date text.
struct PrintcTest : ::testing::Test {
    test::TempDir work;
    const std::string screens = std::string(KESTRA_DATA_DIR) + "/RI94.S94";

    std::string source(const std::string& name, const std::string& text) {
        test::write_file(work / name, text);
        return (work / name).string();
    }

    test::ProgramResult compile(const std::string& in, const std::string& out) {
        return test::run_program(KESTRA_PRINTC, {"--screens", screens, "-o", out, in}, {});
    }

    // The compiled bytes of a source, or the errors when it is rejected.
    std::string bytes_of(const std::string& text) {
        std::string in = source("t.p94src", text);
        std::string out = (work / "T.P94").string();
        std::filesystem::remove(out);
        auto r = compile(in, out);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.exit_code == 0 ? test::read_file(out) : r.err;
    }
};

std::string b(std::initializer_list<int> bytes) {
    std::string s;
    for (int v : bytes) s += static_cast<char>(v);
    return s;
}

TEST_F(PrintcTest, WritesTheCommandsOfEachStatement) {
    struct Case {
        const char* name;
        std::string body;   // the statements of page 3 of section 1 of form 7
        std::string bytes;  // what stands between the page start and its end
    };
    const Case cases[] = {
        {"text at its line and column", "text 2,5 \"AB\"", b({221, 223, 5}) + "AB"},
        {"texts that meet need no move", "text 1,1 \"AB\"\ntext 1,3 \"C\"", "ABC"},
        {"a field, then a move after it", "field 2 at 1,1\ntext 1,20 \"x\"", b({225, 2, 223, 20}) + "x"},
        {"fractions and a blank value",
         "field 2 at 1,1 fraction2\nfield 3 at 1,10 fraction4\nfield 4 at 1,20 blank",
         b({252, 2, 223, 10, 253, 3, 223, 20, 246, 4})},
        {"check box", "check 1 at 1,1 \"2\"", b({226, 1, 0, '2'})},
        {"named items", "item NAME at 1,1\nitem TPDATE at 1,60 blank",
         b({227}) + "NAME*" + b({223, 60, 248}) + "TPDATE*"},
        {"underlined", "text 1,1 underline \"x\"", b({238}) + "x" + b({239})},
        {"codes by letter", "code E at 1,1\ntext 1,1 \"x\"\ncode F at 1,2\ncode reset\ncode K",
         b({241, 245, 233}) + "x" + b({234})},
        {"data mark, laser merge, direct bytes", "data\nmerge NJAP3\nbyte 222\nbyte 254",
         b({224, 244}) + "NJAP3*" + b({222, 254})},
        {"words compressed where shorter", "text 1,1 \"the Schedule of\"", b({147, ' ', 175, 2, ' ', 127})},
        {"runs and characters a word byte would hide", "text 1,1 \"{run:5:─}é{c:224}\"",
         b({242, 196, 4, 242, 130, 0, 175, 224})},
        {"slashes", "text 1,1 \"/a//b/\"", b({175, '/', 'a', 175, '/', '/', 'b', 175, '/'})},
        {"dates keep plain slashes", "text 1,1 \"MM/DD/YY\"", "MM/DD/YY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = bytes_of("form 7\nsection 1\npage 3\n" + c.body + "\nend\n");
        EXPECT_EQ(out, "//1" + b({228, 3}) + c.bytes + b({240}));
    }
}

TEST_F(PrintcTest, SectionsTakeTheirPagesFromAnother) {
    std::string base = source("base.p94src",
                              "form 7\n"
                              "section 1\n"
                              "item NJB              # between pages\n"
                              "page 1\n"
                              "text 1,1 \"Line\"\n"
                              "field 0 at 1,10       # form 8 field 0\n"
                              "only 2 data\n"
                              "end\n"
                              "section 2 values of 1 laser NJAP\n");
    std::string out = (work / "BASE.P94").string();
    auto r = compile(base, out);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string item = b({227}) + "NJB*";
    EXPECT_EQ(test::read_file(out), "//1" + item + b({228, 1}) + "Line" + b({223, 10, 225, 0, 240}) + "//2" +
                                        item + b({228, 1, 244}) + "NJAP1*" + b({224, 223, 10, 225, 0, 240}));

    // A graphic section sends its lines directly: spaces move along a line.
    std::string gx = source("gx.p94src", "form 7\nsection 4 copy 1 from \"base.p94src\"\n");
    out = (work / "GX.P94").string();
    r = compile(gx, out);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(test::read_file(out), "//4" + item + b({228, 1}) + "Line" + b({242, ' ', 4, 225, 0, 240}));
}

TEST_F(PrintcTest, RejectsWhatTheFormatCannotHoldWithFileAndLine) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* message;
    };
    const std::string head = "form 7\nsection 1\npage 1\n";  // statements below start at line 4
    const Case cases[] = {
        {"no form", "section 1\n", 1, "section before \"form N\""},
        {"form type", "form 15\n", 1, "form type must be 1-14"},
        {"mode", "form 7\nsection 3\n", 2, "section is written"},
        {"section again", "form 7\nsection 1\nsection 1\n", 3, "section 1 comes again (first at line 2)"},
        {"page again", head + "end\npage 1\nend\n", 5, "page 1 comes again in section 1 (first at line 3)"},
        {"page not closed", head, 3, "page not closed by \"end\""},
        {"line", head + "text 67,1 \"x\"\nend\n", 4, "line 67 outside 1-66"},
        {"column", head + "text 1,81 \"x\"\nend\n", 4, "column 81 outside 1-80"},
        {"past column 80", head + "text 1,78 \"abcd\"\nend\n", 4, "runs past column 80 (takes 4 columns)"},
        {"value past column 80", head + "field 2 at 1,75\nend\n", 4,
         "runs past column 80 (takes 13 columns)"},
        {"overlap", head + "field 0 at 1,5\ntext 1,10 \"x\"\nend\n", 5,
         "overlaps what line 4 places up to column 17"},
        {"no such field", head + "field 40 at 1,1\nend\n", 4, "form 7 has no field 40"},
        {"field of the form made current", head + "item NJC\nfield 60 at 1,1\nend\n", 5,
         "form 9 has no field 60"},
        {"fraction of a text", head + "field 0 at 1,1 fraction2\nend\n", 4,
         "field 0 is of kind A and has no value to print as a fraction"},
        {"check on an amount", head + "check 2 at 1,1 \"X\"\nend\n", 4,
         "field 2 is of kind $; a check box compares the character"},
        {"unknown item", head + "item NAME1 at 1,1\nend\n", 4, "no named item \"NAME1\""},
        {"code letter", head + "code C\nend\n", 4, "code is written"},
        {"merge outside a page", "form 7\nsection 1\nmerge X\n", 3,
         "\"data\" and \"merge\" belong inside a page"},
        {"placed outside a page", "form 7\nsection 1\ntext 1,1 \"x\"\n", 3,
         "a placed statement belongs inside a page"},
        {"run character", head + "text 1,1 \"{run:3:≥}\"\nend\n", 4,
         "a run character must have a byte below 220"},
        {"run count", head + "text 1,1 \"{run:81:-}\"\nend\n", 4, "run count 81 outside 1-80"},
        {"character", head + "text 1,1 \"\xE2\x82\xAC\"\nend\n", 4,
         "character U+20AC is not in the PC character set"},
        {"no word", head + "text 1,1 \"{w:60}\"\nend\n", 4, "no word has code 60"},
        {"statement", head + "label 1,1 \"x\"\nend\n", 4, "unknown statement \"label\""},
        {"only before a page", "form 7\nsection 1\nonly 2 page 1\n", 3,
         "only stands before a statement of a page"},
        {"values of a missing section", "form 7\nsection 2 values of 1\n", 2,
         "no section 1 to take the pages from"},
        {"laser name", "form 7\nsection 1\npage 120\nend\nsection 2 values of 1 laser NJAPAGE\n", 5,
         "laser form name NJAPAGE120 is longer than 8 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string in = source("bad.p94src", c.text);
        std::string out = (work / "BAD.P94").string();
        auto r = compile(in, out);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.err.find(in + ":" + std::to_string(c.line) + ": " + c.message), std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    // Byte 26 is dropped by a graphic section, so it is refused there only.
    std::string base = source("arrow.p94src", "form 7\nsection 1\npage 1\ntext 1,1 \"→\"\nend\n");
    EXPECT_EQ(compile(base, (work / "A.P94").string()).exit_code, 0);
    std::string gx = source("gxarrow.p94src", "form 7\nsection 4 copy 1 from \"arrow.p94src\"\n");
    auto r = compile(gx, (work / "GXA.P94").string());
    EXPECT_NE(r.err.find(base + ":4: character byte 26 is dropped in a graphic section"), std::string::npos)
        << r.err;
}

TEST_F(PrintcTest, DumpAndPreviewReadTheCompiledFileBack) {
    std::string in = source("r.p94src",
                            "form 7\nsection 1\npage 1\n"
                            "text 1,3 \"Total income\"\n"
                            "field 2 at 1,60\n"
                            "check 1 at 2,5 \"1\"\n"
                            "item SSN at 2,10 underline\n"
                            "end\n");
    std::string out = (work / "R.P94").string();
    ASSERT_EQ(compile(in, out).exit_code, 0);
    auto dump = test::run_program(KESTRA_PRINTC, {"--dump", out}, {});
    EXPECT_EQ(dump.out,
              "section 1\npage 1\n"
              "  @3 \"Total income\" @60 field 2 eol\n"
              "  @5 check 1 \"1\" @10 underline-on item SSN underline-off\n"
              "end\n");
    auto preview =
        test::run_program(KESTRA_PRINTC, {"--preview", "1", "--screens", screens, "--form", "7", out}, {});
    EXPECT_EQ(preview.out,
              "---- page 1 ----\n"
              "  Total income" +
                  std::string(45, ' ') +
                  "2############\n"
                  "    X    SSN########\n");

    // A file cut inside a command is read up to the cut.
    std::string bytes = test::read_file(out);
    test::write_file(work / "CUT.P94", bytes.substr(0, bytes.find("SSN") + 1));
    dump = test::run_program(KESTRA_PRINTC, {"--dump", (work / "CUT.P94").string()}, {});
    EXPECT_NE(dump.out.find("(the file ends inside command 227)"), std::string::npos) << dump.out;
}

}  // namespace
}  // namespace kestra
