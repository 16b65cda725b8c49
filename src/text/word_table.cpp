// The word-code table and the expansion of stored texts of definition files.
#include "text/word_table.h"

#include <string>

namespace kestra {

namespace {

struct WordEntry {
    uint8_t code;
    std::string_view text;
};

// Codes 1-45 are reached only through the escape byte; 127-174 stand alone.
// Codes 143-145 draw a short arrow: two double horizontal lines (205) and the
// right-pointing triangle (16) of the PC character set.
constexpr std::array<WordEntry, 93> WORD_TABLE = {{
    {1, "disabled"},
    {2, "Schedule"},
    {3, "property"},
    {4, "expense"},
    {5, "worksheet"},
    {6, "interest"},
    {7, "instruction"},
    {8, "deduction"},
    {9, "business"},
    {10, "Amount"},
    {11, "report"},
    {12, "through"},
    {13, "depreciation"},
    {14, "FORM"},
    {15, "Multiply"},
    {16, "Subtract"},
    {17, "payment"},
    {18, "dependent"},
    {19, "withheld"},
    {20, "security"},
    {21, "INCOME"},
    {22, "spouse"},
    {23, "smaller"},
    {24, "mploye"},
    {25, "benefits"},
    {26, "child"},
    {27, "ctivity"},
    {28, "Paperwork Reduction Act Notice, see "},
    {29, "total"},
    {30, "Total"},
    {31, "credit"},
    {32, "Enter"},
    {33, "enter"},
    {34, "return"},
    {35, "filing"},
    {36, "receive"},
    {37, "contribution"},
    {38, "calculat"},
    {39, "support"},
    {40, "installment"},
    {41, "percentage"},
    {42, "insurance"},
    {43, "investment"},
    {44, "qualifying"},
    {45, "H838"},
    {127, "of"},
    {128, "to"},
    {129, "or"},
    {130, "on"},
    {131, "is"},
    {132, "as"},
    {133, "en"},
    {134, "ed"},
    {135, "er"},
    {136, "re"},
    {137, "es"},
    {138, "If"},
    {139, "if"},
    {140, "by"},
    {141, "ln"},
    {142, "th"},
    {143, "\xCD\xCD\x10"},
    {144,
     "\xCD\xCD\x10"
     "*"},
    {145,
     "\xCD\xCD\x10"
     "C"},
    {146, "line"},
    {147, "the"},
    {148, "and"},
    {149, "ing"},
    {150, "for"},
    {151, "not"},
    {152, "are"},
    {153, "all"},
    {154, "ate"},
    {155, "use"},
    {156, "ent"},
    {157, "tax"},
    {158, "Tax"},
    {159, "you"},
    {160, "tion"},
    {161, "heck"},
    {162, "Form"},
    {163, "from"},
    {164, "able"},
    {165, "loss"},
    {166, "year"},
    {167, "PART"},
    {168, "more"},
    {169, "must"},
    {170, "less"},
    {171, "amount"},
    {172, "here"},
    {173, "paid"},
    {174, "income"},
}};

constexpr uint8_t LONG_WORD_LAST = 45;
constexpr size_t SHORT_WORDS_AT = LONG_WORD_LAST;

// The table is read by position: codes 1-45, then WORD_FIRST to WORD_LAST.
constexpr bool codes_in_order() {
    for (size_t i = 0; i < WORD_TABLE.size(); ++i) {
        const size_t expected = i < SHORT_WORDS_AT ? i + 1 : WORD_FIRST + (i - SHORT_WORDS_AT);
        if (WORD_TABLE[i].code != expected) {
            return false;
        }
    }
    return WORD_TABLE.back().code == WORD_LAST;
}
static_assert(codes_in_order());

// Every byte value once, so that a code without a word can be given as the
// one character of its value.
constexpr std::array<char, 256> make_byte_values() {
    std::array<char, 256> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(static_cast<uint8_t>(i));
    }
    return bytes;
}
constexpr std::array<char, 256> BYTE_VALUES = make_byte_values();

}  // namespace

std::string_view expand_word_code(uint8_t code) {
    if (code >= 1 && code <= LONG_WORD_LAST) {
        return WORD_TABLE[code - 1U].text;
    }
    if (code >= WORD_FIRST && code <= WORD_LAST) {
        return WORD_TABLE[SHORT_WORDS_AT + (code - WORD_FIRST)].text;
    }
    if (code == 0) {
        return {};
    }
    return std::string_view(&BYTE_VALUES[code], 1);
}

std::string expand_stored_text(std::string_view stored) {
    std::string text;
    for (size_t i = 0; i < stored.size(); ++i) {
        const auto b = static_cast<uint8_t>(stored[i]);
        if (b < WORD_FIRST || b > WORD_ESCAPE) {
            text += stored[i];
        } else if (b == WORD_ESCAPE) {
            if (++i < stored.size()) {
                text += expand_word_code(static_cast<uint8_t>(stored[i]));
            }
        } else {
            text += expand_word_code(b);
        }
    }
    return text;
}

}  // namespace kestra
