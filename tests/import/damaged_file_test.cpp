// A damaged federal file gives message 28 and leaves the return exactly
// as it was: nothing blanked, nothing imported, derived or recalculated.
#include <gtest/gtest.h>

#include <random>

#include "forms/formhdlr.h"
#include "import/federal_file.h"
#include "import_fixture.h"

namespace kestra {
namespace {

using Resident = test::FederalImport<1>;

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> random_bytes(uint32_t seed, size_t n) {
    std::mt19937 g(seed);
    std::vector<uint8_t> b(n);
    for (uint8_t& c : b) c = static_cast<uint8_t>(g());
    return b;
}

TEST_F(Resident, DamagedFilesChangeNothing) {
    // A return the preparer has typed, with worksheets the import would rebuild.
    set(f1::text(0), "TYPED NAME");
    set(f1::filing_status, '2');
    set(f1::amount(51), 12300);
    set(f1::homeowner_tax_share, 4500);
    ASSERT_GT(add_form(s, CONTRIBUTIONS_TYPE), 0);
    s.shell.client_name = "TYPED CLIENT";
    recalc();
    const test::ReturnState before = test::state_of(s);

    const std::vector<uint8_t> whole = test::r94(
        "name FEDERAL NAME\n1 0 A JOHN\n1 23 B 1\n1 107 $ 500\n\n43 0 B 1\n43 42 A NJ\n43 44 $ 900\n\n3 12 $ "
        "10\n");
    const std::vector<uint8_t> end_record = {3, 0, 'S'};
    const std::vector<uint8_t> good(whole.begin(), whole.end() - 3);
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"a length of 1", good + std::vector<uint8_t>{1, 0} + end_record},
        {"a length of 258", good + std::vector<uint8_t>{2, 1, 'D'} + end_record},
        {"a record past the end", good + std::vector<uint8_t>{50, 0, 'D', 0, 0, '$', 0}},
        {"random bytes", random_bytes(1994, 600)},
    };
    // Cut anywhere before its end record, the empty file too.
    for (size_t n = 0; n < whole.size(); ++n)
        cases.push_back({"cut to " + std::to_string(n) + " bytes",
                         std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n))});
    for (const auto& c : cases) {
        size_t pos = 0;
        ASSERT_FALSE(read_federal_file(test::source_of(c.bytes, pos))) << c.what;
        s.forms.saved = true;
        EXPECT_EQ(import_bytes(c.bytes), 0) << c.what;
        EXPECT_EQ(test::message_line(s.machine.video), "Error loading tax return") << c.what;
        EXPECT_TRUE(test::state_of(s) == before) << c.what;
        EXPECT_TRUE(s.forms.saved) << c.what;
    }
}

}  // namespace
}  // namespace kestra
