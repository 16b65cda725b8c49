// Named print items: the preparer from the configuration or the return,
// dates, name and address lines, check marks, notes and the items that make
// another form's data current.
#include "print/named_items.h"

#include <gtest/gtest.h>

#include "print/name_lines.h"
#include "print_fixture.h"

namespace kestra {
namespace {

using test::PrintSession;

struct NamedItemsTest : ::testing::Test {
    PrintSession p;
    Session& s = p.s;
    uint8_t* m = s.forms.main_area.data();
    void SetUp() override {
        s.machine.clock.fix({1995, 4, 10, 9, 0, 0});
        write_value(m, f1::text(0), "JOHN");
        write_value(m, f1::text(1), "SMITH");
        write_value(m, f1::text(17), "TRENTON");
        write_value(m, f1::text(18), "NJ");
        write_value(m, f1::text(19), "08608");
        write_value(m, f1::street_address, "12 MAIN ST");
        write_value(m, f1::county_code, "11");
        write_value(m, f1::tp_ssn, "123-45-6789");
        build_name_lines(s);
    }
    std::string item(std::string_view name) {
        resolve_named_item(s, name);
        return s.print.value;
    }
};

TEST_F(NamedItemsTest, NamesAddressesDatesAndUnknownNames) {
    EXPECT_EQ(item("NAME"), "SMITH, JOHN");
    EXPECT_EQ(item("YNAME"), "SMITH, JOHN");
    EXPECT_EQ(item("SNAME"), " ");
    EXPECT_EQ(item("CITY"), "TRENTON, NJ   08608     ");
    EXPECT_EQ(item("ADR"), "12 MAIN ST");
    EXPECT_EQ(item("CNTY"), "11");
    EXPECT_EQ(item("SSN"), "123-45-6789");
    EXPECT_EQ(item("TPDATE"), "04/10/95");
    EXPECT_EQ(item("TSDATE"), "        ");  // a single return
    write_value(m, f1::text(8), "MARY");
    EXPECT_EQ(item("TSDATE"), "04/10/95");
    p.flag(PrintFlag::SignatureDates, 'N');
    EXPECT_EQ(item("TPDATE"), "        ");
    EXPECT_EQ(item("NAME1"), "        ");
    EXPECT_EQ(item("name"), "        ");
}

TEST_F(NamedItemsTest, ThePreparerFromTheConfigurationOrTheReturn) {
    Options& o = s.options;
    o.preparer_flags = "x  ";
    o.firm_name = std::string(30, ' ');
    o.preparer_name = "ANN PREPARER";
    o.preparer_address = "1 BROAD ST";
    o.preparer_city = "TRENTON";
    o.preparer_state = "NJ";
    o.preparer_zip = "08608";
    o.preparer_ein = std::string(11, ' ');
    o.preparer_ssn = "222-33-4444";
    write_value(m, f1::preparer_block, 'Y');
    EXPECT_EQ(item("PNAM"), "ANN PREPARER");
    EXPECT_EQ(item("PSE"), "X");
    EXPECT_EQ(item("PEIDorPSSN"), "222-33-4444");
    EXPECT_EQ(item("PADRX"), "1 BROAD ST TRENTON NJ");
    EXPECT_EQ(item("PACSZ"), "1 BROAD ST, TRENTON NJ 08608");
    EXPECT_EQ(item("PCSZ35"), "TRENTON NJ 08608");
    EXPECT_EQ(item("PREPDATE"), "04/10/95");
    p.flag(PrintFlag::PreparerDate, 'N');
    EXPECT_EQ(item("PREPDATE"), "        ");
    p.flag(PrintFlag::PreparerDate, 'Y');
    // From the return's own preparer lines.
    write_value(m, f1::preparer_block, 'N');
    write_value(m, f1::preparer_code, ' ');
    write_value(m, f1::text(133), "SMITH TAX SERVICE");
    write_value(m, f1::text(134), "22-1234567");
    write_value(m, f1::text(135), "BOB");
    EXPECT_EQ(item("PNAM"), "SMITH TAX SERVICE             ");
    EXPECT_EQ(item("PEIDorPSSN"), "22-1234567 ");
    write_value(m, f1::text(133), "");
    EXPECT_EQ(item("PNAM"), std::string(30, ' '));
    EXPECT_EQ(item("PREPDATE"), "        ");  // no name to date
    write_value(m, f1::preparer_code, 'X');
    EXPECT_EQ(item("PNAM"), "BOB" + std::string(27, ' '));
}

TEST_F(NamedItemsTest, CheckMarksFromFields) {
    const struct {
        int32_t cents;
        const char *one, *two, *three;
    } cases[] = {{0, "", "", ""}, {500, "X", "", ""}, {1000, "", "X", ""}, {123400, "", "", "   1,234.00"}};
    for (const auto& c : cases) {
        write_value(m, f1::contribution_2, c.cents);
        EXPECT_EQ(item("CHKC1"), c.one);
        EXPECT_EQ(item("CHKC2"), c.two);
        EXPECT_EQ(item("CHKC3"), c.three);
    }
    write_value(m, f1::tp_fund_box, 'X');
    write_value(m, f1::sp_fund_box, ' ');
    write_value(m, f1::filing_status, '1');
    EXPECT_EQ(item("YELECTY") + "|" + item("YELECTN") + "|" + item("SELECTN"), "X||");
    write_value(m, f1::filing_status, '2');
    EXPECT_EQ(item("SELECTN"), "X");
    write_value(m, f2::nr_sched_b_sum, 1);
    write_value(m, f2::nr_sched_c_total, 0);
    EXPECT_EQ(item("PT2"), "See Schedule B");
    EXPECT_EQ(item("PT3"), "");
}

TEST_F(NamedItemsTest, ItemsOfOtherFormsMakeTheirDataCurrent) {
    const int voucher = p.add(6);
    p.set_text(voucher, 19, "NEWARK");
    p.set_text(voucher, 20, "NJ");
    p.set_text(voucher, 21, "07102");
    load_form_screen(s, 1);
    EXPECT_EQ(item("EXTCSZ"), "NEWARK, NJ 07102     ");
    EXPECT_EQ(s.forms.current_type, 6);
    const int pension = p.add(12);
    p.field(pension, 1)[0] = 'X';
    EXPECT_EQ(item("YQUAL") + item("SQUAL") + item("YDNQUAL") + item("SDNQUAL"), "X  X");
    // The shared schedule file: the fields after "NJC" are schedule C's, or
    // blank when the return has none.
    const int schedule = p.add(9);
    p.set_text(schedule, 0, "RENTS");
    load_form_screen(s, 1);
    EXPECT_EQ(item("NJC"), "");
    EXPECT_EQ(s.forms.current_type, 9);
    EXPECT_EQ(read_text(s.screen.store.current().fields[0].value, 5), "RENTS");
    EXPECT_EQ(item("NJB"), "");
    EXPECT_EQ(s.forms.current_type, 8);
    EXPECT_EQ(read_text(s.screen.store.current().fields[0].value, 25), std::string(25, ' '));
}

TEST_F(NamedItemsTest, C1AndC2NameThePersonOfTheFormPrinted) {
    write_value(m, f1::text(8), "MARY");
    write_value(m, f1::sp_ssn, "987-65-4321");
    build_name_lines(s);
    const int claim = p.add(5);
    for (const auto& [who, name, ssn] :
         {std::tuple{"1", "SMITH, JOHN", "123-45-6789"}, std::tuple{"2", "SMITH, MARY", "987-65-4321"},
          std::tuple{"3", "        ", "        "}}) {
        p.field(claim, 0)[0] = static_cast<uint8_t>(who[0]);
        EXPECT_EQ(item("C1"), name) << who;
        EXPECT_EQ(item("C2"), ssn) << who;
    }
}

// The resident's tax that Schedule A prorates, in the column of a tax
// line's amounts; nothing without a tax and nothing on a nonresident return.
TEST_F(NamedItemsTest, TheTaxTheOtherJurisdictionCreditProrates) {
    write_value(m, f1::tax, 146900);
    EXPECT_EQ(item("NJTAX"), "     1,469.00");
    write_value(m, f1::tax, 2147483647);
    EXPECT_EQ(item("NJTAX"), "21,474,836.47");
    write_value(m, f1::tax, 0);
    EXPECT_EQ(item("NJTAX"), "");
    PrintSession nonresident(2);
    write_value(nonresident.s.forms.main_area.data(), f2::nr_full_tax, 146900);
    resolve_named_item(nonresident.s, "NJTAX");
    EXPECT_EQ(nonresident.s.print.value, "");
}

}  // namespace
}  // namespace kestra
