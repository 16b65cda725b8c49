// Word codes of stored texts: the table and the reader's expansion rule.
#include "text/word_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestra {
namespace {

TEST(WordTable, CodesGiveTheirWords) {
    struct Case {
        int code;
        std::string text;
    };
    // The text of code 145 is split in two because C is a hex digit and would otherwise be read as
    // part of the \x10 escape.
    const std::vector<Case> cases = {
        {1, "disabled"},
        {2, "Schedule"},
        {28, "Paperwork Reduction Act Notice, see "},
        {45, "H838"},
        {127, "of"},
        {143, "\xCD\xCD\x10"},
        {144, "\xCD\xCD\x10*"},
        {145,
         "\xCD\xCD\x10"
         "C"},
        {146, "line"},
        {174, "income"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expand_word_code(static_cast<uint8_t>(c.code)), c.text) << "code " << c.code;
    }
}

TEST(WordTable, CodesWithoutAWordAreTheirOwnCharacter) {
    // Code 0 gives an empty text, not a string holding a zero byte.
    EXPECT_EQ(expand_word_code(0), "");
    for (int code : {46, 65, 126, 175, 205, 255}) {
        EXPECT_EQ(expand_word_code(static_cast<uint8_t>(code)), std::string(1, static_cast<char>(code)))
            << "code " << code;
    }
}

TEST(WordTable, Code28IsTheLongestEntry) {
    size_t longest = 0;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int code = 0; code <= 255; ++code) {
        longest = std::max(longest, expand_word_code(static_cast<uint8_t>(code)).size());
    }
    EXPECT_EQ(expand_word_code(28).size(), 36U);
    EXPECT_EQ(longest, 36U);
}

TEST(StoredText, ExpansionByTheReadersRule) {
    struct Case {
        std::string stored;
        std::string text;
    };
    // The byte 0xAF makes the next byte a word code whatever its value, so 0x02 becomes "Schedule"
    // only after it. Bytes such as 0x7F and 0x9D expand without it, while 0x7E and 0xB0 stand for
    // themselves. A 0xAF at the end adds nothing, and one before a zero byte removes both.
    const std::vector<Case> cases = {
        {"\xAF\x02", "Schedule"},
        {"\x02", "\x02"},
        {"\xAF"
         "A",
         "A"},
        {"\x9D \x93 \x92", "tax the line"},
        {"See \xAF\x02 B", "See Schedule B"},
        {"\xAF\xAF", "\xAF"},
        {"\xAF\x9D", "tax"},
        {std::string("A\xAF\0B", 4), "AB"},
        {"\xB0\xFF", "\xB0\xFF"},
        {"\x7E\x7F", "\x7Eof"},
        {"END\xAF", "END"},
        {"\xAF", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expand_stored_text(c.stored), c.text);
    }
}

}  // namespace
}  // namespace kestra
