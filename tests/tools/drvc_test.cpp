// kestra-drvc: printer driver sources compiled into driver files, and the
// sources the driver format cannot hold refused with their line.
#include <gtest/gtest.h>

#include "print/printer_driver.h"
#include "test_support.h"

#ifdef KESTRA_DRVC

namespace kestra {
namespace {

using test::TempDir;

struct DrvcTest : ::testing::Test {
    TempDir dir;
    // Source and result differ only in the case of their extension, so the two need a file system
    // that tells case apart. The compiled file stays in dir for the test to read.
    test::ProgramResult compile(const std::string& source, bool fixed = false) {
        test::write_file(dir / "T.drv", source);
        std::vector<std::string> args{"-o", (dir / "T.DRV").string(), (dir / "T.drv").string()};
        if (fixed) args.insert(args.begin(), "--fixed");
        return test::run_program(KESTRA_DRVC, args, {});
    }
};

TEST_F(DrvcTest, CodesCompileToWhatTheDriverReaderReads) {
    const auto r = compile("# a comment\nA  ESC \"@\" 13x\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("T.drv:2: unknown byte \"13x\""), std::string::npos) << r.err;
    // Code K holds 11 bytes here (5 and 6, each with its ESC). That is above the limit of 5 for A
    // to K that the next test expects, and it passes because of --fixed.
    ASSERT_EQ(
        compile("# comment\nA  ESC \"@\"   # reset\nC ESC \"-\" 49\nK ESC \"&l0O\" ESC \"(s10H\"\n", true)
            .exit_code,
        0);
    // Reading the result back through the driver parser ties the compiler to its reader: the
    // number 49 must arrive as the character "1".
    const ControlCodes c = parse_printer_driver(test::read_file(dir / "T.DRV"));
    EXPECT_EQ(c.code('A'), "\x1b@");
    EXPECT_EQ(c.code('C'), "\x1b-1");
    EXPECT_EQ(c.code('K'), "\x1b&l0O\x1b(s10H");
}

TEST_F(DrvcTest, WhatADriverFileCannotHoldIsRefused) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"A 0\n", "T.drv:1: byte 0 out of range"},
        {"A 10\n", "T.drv:1: byte 10 cannot stand"},
        {"A 34\n", "T.drv:1: byte 34 cannot stand"},
        {"A 26\n", "T.drv:1: byte 26 cannot stand"},
        {"A \"open\n", "T.drv:1: missing closing quote"},
        {"P 27\n", "T.drv:1: a code line starts with one letter A to O"},
        {"AB 27\n", "T.drv:1: a code line starts with one letter A to O"},
        {"A 27\nA 28\n", "T.drv:2: code A given twice"},
        {"B\n", "T.drv:1: a code needs at least one byte"},
        {"K ESC \"123456\"\n", "T.drv:1: codes A to K hold at most 5 bytes"},
    };
    // The cases share one directory, so each source overwrites the one before it.
    for (const auto& c : cases) {
        const auto r = compile(c.source);
        EXPECT_EQ(r.exit_code, 1) << c.source;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.source << r.err;
    }
    // The same 7 bytes that K refuses are accepted under L.
    EXPECT_EQ(compile("L ESC \"123456\"\n").exit_code, 0);  // L to O are never edited
}

}  // namespace
}  // namespace kestra

#endif
