// Merging template lines: the field texts, columns kept after a value,
// lines the merge left blank dropped, the forms list and bad template text.
#include "letters/merge.h"

#include <gtest/gtest.h>

#include "letters/merge_fields.h"
#include "letters_fixture.h"
#include "print/name_lines.h"

namespace kestra {
namespace {

using test::LettersTest;

// Template lines are put into a letter buffer, merged in place with the session's values and read
// back without trailing blanks, so the tests compare only what can be seen. Session values have to
// be set before merged() is called, since it builds the name lines from them on every call.
// merged_line() is the short way for a template of one line.
std::string trimmed(std::string t) {
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// An out of "<dropped>" stands for a line that is gone after the merge.
struct MergeCase {
    const char* in;
    const char* out;
};

struct MergeTest : LettersTest {
    // The name lines are built before the merge because the name fields take their text from them.
    // The result ends at the last line that is not blank; for an empty letter last_letter_line
    // gives -1, so the loop does not run and the result is empty.
    std::vector<std::string> merged(const std::vector<std::string>& lines) {
        build_name_lines(s);
        LetterBytes t = text_of(lines);
        merge_letter_text(s, t);
        std::vector<std::string> out;
        for (int i = 0; i <= last_letter_line(t); ++i) out.push_back(trimmed(letter_line(t, i)));
        return out;
    }
    // The check for an empty result is needed because front() must not be called on an empty
    // vector. A single line that stayed but is blank would also give "<dropped>", so blank lines
    // are tested with text after them.
    std::string merged_line(const std::string& line) {
        const auto out = merged({line});
        return out.empty() ? std::string("<dropped>") : out.front();
    }
};

TEST_F(MergeTest, EachTemplateLineMergesToItsText) {
    // Amounts are in cents and are right-aligned in nine places after the dollar sign: 123456
    // gives "$ 1,234.56". A larger amount such as 123456789 widens the text instead of being cut.
    write_value(m, f1::balance_due, 123456);
    write_value(m, f1::refund, 5000);
    write_value(m, f1::credit_forward, 123456789);
    write_value(m, f1::text(3), "CPA");
    s.options.preparer_city = "TOMS RIVER";
    s.options.preparer_state = "NJ";
    s.options.preparer_zip = "08753";
    const MergeCase cases[] = {
        // A longer value: the text at column 40 stays at column 40.
        {"          %TNAME                        page", "          SMITH, JOHN                   page"},
        // A shorter value: the text moves left with it.
        {"          %OCC1                         page", "          CPA                         page"},
        {"%JNAME", "SMITH, JOHN & MARY JONES"},
        {"%SNAME", "JONES, MARY"},
        {"%ADDR", "12 MAIN ST"},
        {"%CITY", "TRENTON, NJ   08601"},
        {"%PCITY", "TOMS RIVER, NJ   08753"},
        {"Dear %PNAME:", "Dear ANN PREPARER:"},
        {"Due: %DUE.", "Due: $ 1,234.56."},
        {"Refund %REFUND", "Refund $    50.00"},
        {"Credit %CREDIT", "Credit $1,234,567.89"},
        // A line the merge left blank is dropped; unknown names give nothing.
        {"%OVERPD", "<dropped>"},
        {"%QTR1", "<dropped>"},
        {"%NOSUCHNAME %PHONE1", "<dropped>"},
        {"Name %Name here", "Name  here"},
        // A "%" alone, or at the end of the line, merges to nothing.
        {"100% sure %", "100 sure"},
    };
    // In the first case %TNAME is 6 characters and its value 11, so 5 of the 24 blanks after it
    // are used up and "page" stays at column 40. In the second CPA is 2 shorter than %OCC1, no
    // blanks are added, and "page" moves to column 38.
    for (const MergeCase& c : cases) EXPECT_EQ(merged_line(c.in), c.out) << c.in;
}

TEST_F(MergeTest, BlankTemplateLinesStayAndDroppedLinesCloseUp) {
    // No balance due was written, so the %DUE line goes and "last" moves up, while the line that
    // was blank in the template keeps its place.
    EXPECT_EQ(merged({"first", "", "%DUE", "last"}), (std::vector<std::string>{"first", "", "last"}));
}

TEST_F(MergeTest, OtherStateNamesPickTheirRecordByTheLastDigit) {
    OtherStateRecord& ny = s.letters.states[2];
    ny.state_name = "New York";
    ny.present = 'Y';
    ny.amounts[OS_REFUND] = 25000;
    ny.amounts[OS_BALANCE_DUE] = 1000;
    ny.quarterly[3] = 7500;
    // Record 1 gets the same name and amounts as record 2, so the only reason for %STATE1 to give
    // nothing is its present flag.
    s.letters.states[1] = ny;
    s.letters.states[1].present = 'N';
    const MergeCase cases[] = {
        {"%STATE2", "New York"},    {"%REFST2", "$   250.00"}, {"%DUEST2", "$    10.00"},
        {"%QTR4ST2", "$    75.00"}, {"%STATEX2", "New York"},  {"%STATE1", "<dropped>"},
        {"%REFST9", "<dropped>"},   {"%STATE", "<dropped>"},   {"%CREDST2", "<dropped>"},
    };
    // Quarters count from 1 in the names and from 0 in the record, so %QTR4ST2 reads quarterly[3].
    // %CREDST2 is dropped because no credit was set in the record.
    for (const MergeCase& c : cases) EXPECT_EQ(merged_line(c.in), c.out) << c.in;
}

TEST_F(MergeTest, TheDateIsWrittenInWordsWithTodaysYear) {
    s.machine.clock.fix({1995, 3, 5, 10, 0, 0});
    EXPECT_EQ(merged_line("%DATE"), "March 05, 1995");
    // The second date, in the same session, shows that the clock is read at each merge and the
    // year is not kept from the first.
    s.machine.clock.fix({1994, 12, 31, 10, 0, 0});
    EXPECT_EQ(merged_line("%DATE"), "December 31, 1994");
}

TEST_F(MergeTest, TheFormsListFillsTwoColumnsAndInsertsALineAfterEverySecondTitle) {
    ASSERT_GT(add_form(s, 6), 0);  // balance due voucher
    ASSERT_GT(add_form(s, 7), 0);  // schedule A
    ASSERT_GT(add_form(s, 4), 0);  // a worksheet: not listed
    const auto out = merged({"Forms:", "  %CONTENTS and the rest is dropped", "Thank you"});
    // The subtraction below needs this text to be at most 40 characters, which allows a title of
    // 30; a longer one would wrap the unsigned count.
    const std::string first = std::string(10, ' ') + s.forms.entry(1).title;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "Forms:");
    // The two blanks before %CONTENTS stay in front of the list, so the second title starts at
    // column 42. The template's text after the name is gone.
    EXPECT_EQ(out[1], trimmed("  " + first + std::string(40 - first.size(), ' ') + s.forms.entry(6).title));
    // The third title needs a line of its own, which pushes "Thank you" from index 2 to index 3.
    // The inserted line does not repeat the two blanks of the template line.
    EXPECT_EQ(out[2], std::string(10, ' ') + s.forms.entry(7).title);
    EXPECT_EQ(out[3], "Thank you");
}

TEST_F(MergeTest, TheFeeCountsEveryFormAndIsKeptWithTheReturn) {
    s.options.fees[1] = 5000;
    s.options.fees[7] = 1250;
    ASSERT_GT(add_form(s, 7), 0);
    EXPECT_EQ(merged_line("Fee %FEE"), "Fee $    62.50");
    // Merging %FEE also stores the sum, 5000 + 1250, in the session.
    EXPECT_EQ(s.calc_links.client_fee, 6250);
}

TEST_F(MergeTest, QuarterlyPaymentsComeFromTheEstimatedTaxWorksheet) {
    ASSERT_GT(add_form(s, 4), 0);
    swap_work_area(s, 4);
    write_value(s.forms.work_area.data(), f4::installment_due(1), 30000);
    write_value(s.forms.work_area.data(), f4::installment_due(4), 12345);
    // The second installment was never written, so its line is dropped and three template lines
    // become two.
    EXPECT_EQ(merged({"%QTR1", "%QTR2", "%QTR4"}), (std::vector<std::string>{"$   300.00", "$   123.45"}));
}

TEST_F(MergeTest, BadTemplateTextMergesWithinTheLine) {
    const std::string binary = std::string("\x01\xff%JNAME\x7f", 9);
    const auto out = merged({std::string(59, 'x') + "%JNAME", binary, "%JNAME%JNAME%JNAME%JNAME%JNAME"});
    ASSERT_EQ(out.size(), 3u);
    // The name starts at column 59 of a 65-column line, so 6 of its 24 characters fit.
    EXPECT_EQ(out[0], std::string(59, 'x') + "SMITH,");
    EXPECT_EQ(out[1].substr(0, 3), "\x01\xffS");
    // Five names of 24 characters would need 120 columns; the merge stops at 65.
    EXPECT_EQ(out[2].size(), 65u);
}

}  // namespace
}  // namespace kestra
