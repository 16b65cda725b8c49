// The client's documents built from the shipped template sections for a
// balance-due return with estimated payments and for a refund return.
#include "letters/build_letters.h"

#include <gtest/gtest.h>

#include "letters/template_file.h"
#include "letters_fixture.h"

namespace kestra {
namespace {

using test::LettersTest;

struct BuildTest : LettersTest {
    BuildTest() {
        install_template_sections(s);
        s.machine.clock.fix({1995, 3, 5, 9, 0, 0});
    }
    std::string letter() const {
        std::string all;
        for (const std::string& l : letter_print_lines(s.returns.instruction_text())) all += l + "\n";
        return all;
    }
};

TEST_F(BuildTest, ABalanceDueReturnWithEstimatedPaymentsGetsTheirSections) {
    write_value(m, f1::balance_due, 45600);
    ASSERT_GT(add_form(s, 4), 0);
    swap_work_area(s, 4);
    write_value(s.forms.work_area.data(), f4::installment_due(1), 25000);
    build_instruction_letter(s);
    const std::string text = letter();
    EXPECT_NE(text.find("March 05, 1995\n\nSMITH, JOHN & MARY JONES\n12 MAIN ST\nTRENTON, NJ   08601\n"),
              std::string::npos);
    EXPECT_NE(text.find("Balance due ..........................  $   456.00\n"), std::string::npos);
    EXPECT_NE(text.find("\"State of New Jersey - TGI\""), std::string::npos);
    EXPECT_NE(text.find("Amount to pay with your return:  $   456.00"), std::string::npos);
    EXPECT_NE(text.find("1st payment due April 17, 1995 .......  $   250.00\n"), std::string::npos);
    EXPECT_NE(text.find("Sincerely,\n\n\n\nANN PREPARER\n"), std::string::npos);
    EXPECT_NE(text.find("Refund due to you ....................\n"), std::string::npos) << "no refund amount";
    EXPECT_EQ(text.find('%'), std::string::npos);
}

// The letter speaks of the enclosed payment voucher only when the return
// holds one.
TEST_F(BuildTest, TheVoucherSentenceOnlyWithAVoucher) {
    write_value(m, f1::balance_due, 45600);
    build_instruction_letter(s);
    std::string text = letter();
    EXPECT_NE(text.find("in the same envelope as your return.\nInterest"), std::string::npos) << text;
    EXPECT_EQ(text.find("voucher"), std::string::npos) << text;
    ASSERT_GT(add_form(s, 6), 0);
    build_instruction_letter(s);
    text = letter();
    EXPECT_NE(text.find("in the same envelope as your return.\n"
                        "Enclose the payment voucher, Form NJ-1040-V, with it.\nInterest"),
              std::string::npos)
        << text;
}

TEST_F(BuildTest, ARefundReturnLeavesOutThePaymentSections) {
    write_value(m, f1::refund, 12000);
    build_instruction_letter(s);
    const std::string text = letter();
    EXPECT_NE(text.find("Refund due to you ....................  $   120.00\n"), std::string::npos);
    EXPECT_EQ(text.find("State of New Jersey - TGI"), std::string::npos);
    EXPECT_EQ(text.find("estimated tax"), std::string::npos);
    EXPECT_NE(text.find("Thank you for letting us prepare your return."), std::string::npos);
}

TEST_F(BuildTest, TheClientStatementListsTheFormsAndTheFee) {
    s.options.fees[1] = 8500;
    s.options.fees[7] = 1500;
    ASSERT_GT(add_form(s, 7), 0);
    build_client_statement(s);
    std::string text;
    for (const std::string& l : letter_print_lines(s.returns.statement_text())) text += l + "\n";
    EXPECT_NE(text.find("STATEMENT FOR SERVICES"), std::string::npos);
    EXPECT_NE(text.find("          " + s.forms.entry(1).title), std::string::npos);
    EXPECT_NE(text.find("Amount due:  $   100.00"), std::string::npos);
    EXPECT_EQ(s.calc_links.client_fee, 10000);
}

TEST_F(BuildTest, AStoredDocumentPrintsAsStoredAndAMissingOneIsBuilt) {
    s.returns.instruction_text() = text_of({"Kept as the preparer wrote it %DUE"});
    s.forms.instruction_letter = 'Y';
    EXPECT_EQ(letter_line(instruction_letter_to_print(s), 0).substr(0, 34),
              "Kept as the preparer wrote it %DUE");
    s.forms.client_statement = 'N';
    EXPECT_NE(letter_line(client_statement_to_print(s), 0).find("SHORE TAX SERVICE"), std::string::npos);
}

}  // namespace
}  // namespace kestra
