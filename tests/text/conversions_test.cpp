// Fixed-width text helpers, paths, line reading, amount texts and day numbers.
#include "text/conversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <vector>

namespace kestra {
namespace {

TEST(TextHelpers, BlankPaddedFields) {
    char buf[8];
    fill_chars(buf, '*', 5);
    EXPECT_STREQ(buf, "*****");

    char squeezed[] = " C: \\T AX ";
    squeeze_blanks(squeezed);
    EXPECT_STREQ(squeezed, "C:\\TAX");
    std::string s = " a b ";
    squeeze_blanks(s);
    EXPECT_EQ(s, "ab");

    char trimmed[] = "AB C  ";
    trim_right(trimmed);
    EXPECT_STREQ(trimmed, "AB C");
    char all_blank[] = "   ";
    trim_right(all_blank);
    EXPECT_STREQ(all_blank, "");
    std::string t = "x  ";
    trim_right(t);
    EXPECT_EQ(t, "x");
    t = "  ";
    trim_right(t);
    EXPECT_EQ(t, "");

    // The length stays 6: the two trailing blanks move to the front and the inner blank is kept.
    char justified[] = "AB C  ";
    right_justify(justified);
    EXPECT_STREQ(justified, "  AB C");
}

TEST(TextHelpers, ShiftsNeedRoomAndLeaveTextOnFailure) {
    // Only one leading blank is there to give up, so a shift by 2 would lose the A. The call must
    // return -1 and leave the text alone.
    char left[] = " ABC";
    EXPECT_EQ(shift_left(left, 2), -1);
    EXPECT_STREQ(left, " ABC");
    char left_ok[] = "  ABC";
    // With two leading blanks the same shift works, and blanks fill the right end so that the
    // length stays 5.
    EXPECT_EQ(shift_left(left_ok, 2), 0);
    EXPECT_STREQ(left_ok, "ABC  ");
    char short_text[] = " ";
    EXPECT_EQ(shift_left(short_text, 3), -1);
    EXPECT_STREQ(short_text, " ");

    // A shift to the right may drop text: D falls off the end and the length stays 4. It is
    // refused when the shift is as long as the text, 3 of 3 below.
    char right[] = "ABCD";
    EXPECT_EQ(shift_right(right, 1), 0);
    EXPECT_STREQ(right, " ABC");
    char right_whole[] = "ABC";
    EXPECT_EQ(shift_right(right_whole, 3), -1);
    EXPECT_STREQ(right_whole, "ABC");
}

TEST(TextHelpers, SearchesStopAtTheEnd) {
    EXPECT_EQ(find_char("A.B.C", 0, '.'), 1);
    // The result counts from the start of the text, not from the search position, so this is 3 and
    // not 1.
    EXPECT_EQ(find_char("A.B.C", 2, '.'), 3);
    EXPECT_EQ(find_char("A.B.C", 4, '.'), -1);
    EXPECT_EQ(find_char("AB", 10, 'B'), -1);
    EXPECT_EQ(first_nonblank("   X ", 0), 3);
    EXPECT_EQ(first_nonblank("   X ", 4), -1);
    EXPECT_EQ(first_nonblank("X", 5), -1);

    // The bound leaves out the terminator, so 3 characters need 4 bytes. The second copy must end
    // the text after its A, or the old "BC" would still show.
    char dst[4];
    copy_bounded(dst, "ABCDEF", 3);
    EXPECT_STREQ(dst, "ABC");
    copy_bounded(dst, "A", 3);
    EXPECT_STREQ(dst, "A");
}

TEST(JoinPath, BackslashOnlyAfterALongerDirectory) {
    struct Case {
        const char* dir;
        const char* name;
        const char* ext;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"C:\\", "TEMP!", ".S94", "C:\\TEMP!.S94"},
        {"B:", "RI94.S94", "", "B:RI94.S94"},
        {"C:\\TAX", "SMITH", ".NJ4", "C:\\TAX\\SMITH.NJ4"},
        {" C : \\ T A X  ", "SMITH", ".NJ4", "C:\\TAX\\SMITH.NJ4"},
        {"C:\\TAX", "SM ITH   ", " .NJ4 ", "C:\\TAX\\SMITH.NJ4"},
        {"", "RI94", ".OPT", "RI94.OPT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(join_path(c.dir, c.name, c.ext), c.path) << "directory \"" << c.dir << "\"";
    }
}

// A temporary file holding bytes, read from the start.
std::FILE* file_with(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
    }
    return f;
}

// Collects lines for as long as read_line returns 1, so text for which it returns anything else is
// left out of the result.
std::vector<std::string> all_lines(const std::string& bytes, size_t max_len = 4096) {
    std::FILE* f = file_with(bytes);
    EXPECT_NE(f, nullptr);
    std::vector<std::string> lines;
    std::string line;
    while (read_line(line, f, max_len) == 1) {
        lines.push_back(line);
    }
    std::fclose(f);
    return lines;
}

TEST(ReadLine, LinesEndAtLineFeedOnly) {
    using Lines = std::vector<std::string>;
    // LAST has no line feed and is not delivered as a line, while the empty line between two line
    // feeds is.
    EXPECT_EQ(all_lines("ONE\r\nTWO\n\nLAST"), (Lines{"ONE", "TWO", ""}));
    EXPECT_EQ(all_lines("ONE\nTWO\n"), (Lines{"ONE", "TWO"}));
    EXPECT_EQ(all_lines(""), Lines{});
    // A carriage return is dropped even inside a line and does not end it.
    EXPECT_EQ(all_lines("A\rB\n"), Lines{"AB"});
    // The explicit length 4 keeps the zero byte in the input; a plain literal would stop after A.
    // The line must carry that byte through.
    EXPECT_EQ(all_lines(std::string("A\0B\n", 4)), Lines{std::string("A\0B", 3)});
}

TEST(ReadLine, LongLineIsCutAndItsRestDropped) {
    using Lines = std::vector<std::string>;
    // With a limit of 4 the line is cut to ABCD, and EFGH is skipped up to the line feed, so the
    // next read starts at XY.
    EXPECT_EQ(all_lines("ABCDEFGH\nXY\n", 4), (Lines{"ABCD", "XY"}));
    std::string line = "old";
    EXPECT_EQ(read_line(line, nullptr), 0);
}

TEST(FormatAmount, PointZerosSignAndWidth) {
    struct Case {
        int32_t value;
        int width;
        int decimals;
        const char* text;
    };
    // The value counts units of the last decimal, so 123456 with 2 decimals is 1234.56. Zero gives
    // blanks for the full width, and no zero is put before the point (7 is .07). The width is a
    // minimum: 1.00 stays whole in width 3. INT32_MIN is here because its positive counterpart,
    // 2147483648, does not fit in 32 bits.
    const std::vector<Case> cases = {
        {0, 5, 2, "     "},
        {123456, 10, 2, "   1234.56"},
        {-250, 10, 2, "     -2.50"},
        {7, 10, 2, "       .07"},
        {50, 4, 2, " .50"},
        {100, 3, 2, "1.00"},
        {-5, 0, 2, "-.05"},
        {1234, 6, 0, "  1234"},
        {-1234, 0, 0, "-1234"},
        {5, 0, 1, ".5"},
        {5, 0, 3, ".005"},
        {INT32_MIN, 0, 2, "-21474836.48"},
        {INT32_MAX, 0, 2, "21474836.47"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_amount(c.value, c.width, c.decimals), c.text)
            << c.value << " width " << c.width << " decimals " << c.decimals;
    }
}

TEST(FormatInt, BlankForZeroAndSignedOtherwise) {
    EXPECT_EQ(format_int(0, 3), "   ");
    EXPECT_EQ(format_int(-32767, 8), "  -32767");
    EXPECT_EQ(format_int(-32768, 0), "-32768");
    EXPECT_EQ(format_int(42, 1), "42");
}

TEST(FormatWholeUnits, HundredthsDroppedAndPointAdded) {
    EXPECT_EQ(format_whole_units(0, 4), "    ");
    EXPECT_EQ(format_whole_units(123456, 7), "  1234.");
    // The hundredths are cut, not rounded, so 99 gives 0 units. The field is blank only for a
    // value of exactly 0, so this one still prints "0.".
    EXPECT_EQ(format_whole_units(99, 0), "0.");
    EXPECT_EQ(format_whole_units(-123456, 0), "-1234.");
    EXPECT_EQ(format_whole_units(INT32_MIN, 0), "-21474836.");
}

TEST(ParseAmount, ScaledKindsAndWholeUnits) {
    struct Case {
        const char* text;
        char kind;
        int32_t value;
    };
    // Kind '$' scales to hundredths and cuts further decimals, so 12.345 gives 1234. Kind 'N' does
    // not scale and passes over the point, so 12.5 gives 125. Parentheses mean a negative amount.
    // Too large a number is not refused: 4294967297 is 2^32 + 1 and comes out as 1.
    const std::vector<Case> cases = {
        {"12.5", '$', 1250},
        {"12.345", '$', 1234},
        {"(40)", '$', -4000},
        {"-40", '$', -4000},
        {"1,234", '$', 123400},
        {"1,234", 'N', 1234},
        {".", '$', 0},
        {"7.", '$', 700},
        {"5%", '$', 500},
        {"5.5%", '$', 5},
        {"12.5", 'N', 125},
        {"3.25", '%', 325},
        {"1.5", 'Z', 150},
        {"2", '@', 200},
        {"2", 'X', 200},
        {"", '$', 0},
        {"1.00000000000000000000000000000000000001", '$', 0},
        {"4294967297", 'N', 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_amount(c.text, c.kind), c.value) << "\"" << c.text << "\" kind " << c.kind;
    }
}

TEST(TypedNumber, OnlyTheShapeOfANumberAndOnlyWhatItsStorageHolds) {
    struct Case {
        const char* text;
        char kind;
        bool shape;                    // a number as a preparer types it
        std::optional<int32_t> value;  // nothing: refused
    };
    // Shape and value are tested apart: 21474836.48 looks like a number but scales to 2147483648,
    // one more than INT32_MAX, so its value is refused. The negative side holds one more, so
    // -21474836.48 passes. Commas and parentheses, which parse_amount takes, are refused here.
    // Kind 'I' ends at the 16-bit limits, and leading zeros do not count towards a number's size.
    const std::vector<Case> cases = {
        {"    12.50", '$', true, 1250},
        {"12.345", '$', true, 1234},  // further decimals dropped
        {"-12.5", '$', true, -1250},
        {"  - 1 2 ", '$', true, -1200},  // blanks anywhere
        {"", '$', true, 0},
        {".", '$', true, 0},
        {"7.", 'X', true, 700},
        {"5-00", '$', false, std::nullopt},
        {"1.2.3", '$', false, std::nullopt},
        {"$42000", '$', false, std::nullopt},
        {"1,234", '$', false, std::nullopt},
        {"(40)", '$', false, std::nullopt},
        {"--5", '$', false, std::nullopt},
        {"**********", '$', false, std::nullopt},
        {"21474836.47", '$', true, INT32_MAX},
        {"21474836.48", '$', true, std::nullopt},
        {"-21474836.48", '$', true, INT32_MIN},
        {"-21474836.49", '$', true, std::nullopt},
        {"30000000.00", '$', true, std::nullopt},
        {"99999999999999999999999999", '$', true, std::nullopt},
        {"000000000000000000000000012", 'N', true, 12},
        {"2147483647", 'N', true, INT32_MAX},
        {"2147483648", 'N', true, std::nullopt},
        {"12.5", 'N', false, std::nullopt},  // whole numbers and counts have no point
        {"32767", 'I', true, 32767},
        {"32768", 'I', true, std::nullopt},
        {"-32768", 'I', true, -32768},
        {"3.25", '%', true, 325},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_typed_number(c.text, c.kind), c.shape) << "\"" << c.text << "\" kind " << c.kind;
        EXPECT_EQ(read_typed_number(c.text, c.kind), c.value) << "\"" << c.text << "\" kind " << c.kind;
    }
}

TEST(DayNumber, DaysSince1920WithThe1992LeapDay) {
    EXPECT_EQ(day_number("01/01/20"), 1);
    // 74 * 365 covers 1920 to 1993 without leap days, 90 is January to March, 15 the day, and the
    // last 1 the leap day of 1992. The sum is 27116. No other leap day is counted.
    EXPECT_EQ(day_number("04/15/94"), 74 * 365 + 90 + 15 + 1);
    EXPECT_EQ(day_number("03/01/92") - day_number("02/28/92"), 2);
    EXPECT_EQ(day_number("03/01/93") - day_number("02/28/93"), 1);
    EXPECT_EQ(day_number("01/01/95") - day_number("01/01/94"), 365);
    EXPECT_EQ(day_number("01/01/93") - day_number("01/01/92"), 366);
    // 0 stands for no date: a month outside 1 to 12, a year before 20, blank fields or a text that
    // is too short.
    EXPECT_EQ(day_number("13/01/94"), 0);
    EXPECT_EQ(day_number("00/01/94"), 0);
    EXPECT_EQ(day_number("01/01/19"), 0);
    EXPECT_EQ(day_number("  /  /  "), 0);
    // The separators are not checked, so dashes read like slashes.
    EXPECT_EQ(day_number("01-05-94"), day_number("01/05/94"));
    // A day with a leading blank is expected to read as day 00, not as 5.
    EXPECT_EQ(day_number("01/ 5/94"), day_number("01/00/94"));
    EXPECT_EQ(day_number("01/01"), 0);
    EXPECT_EQ(day_number(""), 0);
}

}  // namespace
}  // namespace kestra
