// The fixed message table: level digits, texts and unused numbers.
#include "screen/message_line.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestra {
namespace {

// An entry is its level digit followed by the text: message 2 is stored as "1Invalid value", and
// message_text drops the digit. The ASSERT comes first because reading element 0 of an empty view
// is undefined.
TEST(MessageTable, TextsAndLevels) {
    struct Case {
        int number;
        char level;
        std::string_view text;
    };
    const Case cases[] = {
        {0, '2', "Program disk not in B: or not installed"},
        {2, '1', "Invalid value"},
        {29, '1', "Entry not permitted. Supporting form present."},
        {49, '0', "DCNs on Form 8453 were updated..."},
        {54, '0', "System options have been set to defaults"},
        {57, '2', "Bad date format. Enter as MM-YY (03/94)"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(MESSAGES[static_cast<size_t>(c.number)].empty()) << c.number;
        EXPECT_EQ(MESSAGES[static_cast<size_t>(c.number)][0], c.level) << c.number;
        EXPECT_EQ(message_text(c.number), c.text) << c.number;
    }
}

// A message number is an index into the table, so unused numbers keep an empty entry. message_text
// answers them, and numbers outside the table, with an empty text.
TEST(MessageTable, UnusedNumbersAndBounds) {
    for (int number : {30, 38, 47}) {
        EXPECT_TRUE(MESSAGES[static_cast<size_t>(number)].empty()) << number;
        EXPECT_EQ(message_text(number), "") << number;
    }
    EXPECT_EQ(message_text(-1), "");
    EXPECT_EQ(message_text(MESSAGE_COUNT), "");
    EXPECT_EQ(std::count_if(MESSAGES.begin(), MESSAGES.end(), [](std::string_view m) { return !m.empty(); }),
              55);
    // A used entry needs text after its digit; otherwise message_text could not be told from an
    // unused number.
    for (std::string_view m : MESSAGES) {
        if (!m.empty()) {
            EXPECT_TRUE(m[0] >= '0' && m[0] <= '2') << m;
            EXPECT_GT(m.size(), 1U) << m;
        }
    }
}

}  // namespace
}  // namespace kestra
