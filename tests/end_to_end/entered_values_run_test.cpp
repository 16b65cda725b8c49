// Runs of the real kestra binary from key scripts that type what a new user
// typed: amounts that do not fit, amounts with marks that are no part of a
// number, a save under a name another client's return holds. Each run saves
// its return, which is read back here and checked as a whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "entry/field_navigation.h"
#include "forms/field_values.h"
#include "forms/layouts.h"
#include "instance_invariants.h"
#include "return_fixture.h"
#include "returns/return_file.h"
#include "test_support.h"

namespace kestra {
namespace {

using test::TempDir;

struct EnteredValuesRun : ::testing::Test {
    TempDir home;
    // A session of its own, to find the fields on the shipped screens and to
    // read the saved returns back.
    test::ReturnSession r{1};
    Session& s = r.s;

    std::map<std::string, std::string> env(const std::string& keys) {
        return {{"KESTRA_HOME", home.path().string()},
                {"KESTRA_KEYS", keys},
                {"KESTRA_CLOCK", "1995-04-03 09:05"},
                {"KESTRA_SCREEN_DUMP", (home / "dump.txt").string()}};
    }
    std::vector<std::string> dump(int number) {
        return test::dump_screen_text(test::read_file(home / "dump.txt"), number);
    }
    // The keys that bring the cursor from the first field of the resident
    // return to the field.
    std::string keys_to(int field) {
        Screen& scr = s.screen;
        load_form_screen(s, 1);
        const int page = page_of_field(scr, 1, field);
        std::string keys = "{Alt-" + std::to_string(page % 10) + "}";
        for (int f = first_field(scr, 1, page); f != field && f >= 0; f = next_field(scr, 1, page, f))
            keys += "{Enter}";
        return keys;
    }
    const ScreenField& field(int i) {
        load_form_screen(s, 1);
        return s.screen.store.work.fields[static_cast<size_t>(i)];
    }
    std::string shown(const std::vector<std::string>& screen, int i) {
        const ScreenField& f = field(i);
        return screen[static_cast<size_t>(f.row - 1)].substr(static_cast<size_t>(f.col - 1), f.length);
    }
    // The saved return read back into the session, checked as a whole.
    void read_back(const std::string& name) {
        const std::filesystem::path file = home / "KESTRA94" / (name + ".NJ4");
        ASSERT_TRUE(std::filesystem::exists(file));
        std::filesystem::create_directories(r.c / "SAVED");
        std::filesystem::copy_file(file, r.c / "SAVED" / (name + ".NJ4"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(read_return(s, "C:\\SAVED\\" + name + ".NJ4"), 1);
        test::expect_consistent(s);
    }
    int32_t main_amount(AmountRef ref) { return read_value(s.forms.main_area.data(), ref); }
};

std::string trimmed(std::string t) {
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

TEST_F(EnteredValuesRun, AmountsThatDoNotFitAreRefusedAndWhatIsTypedIsKept) {
    const int line = f1::amount(50).index;  // line 14
    const int line_15a = f1::amount(51).index;
    const std::string keys = "11" + keys_to(line) + "30000000{Tab}{Dump}" + "99999999{Tab}{Dump}" +
                             "42949672.95{Dump}" + "9999999999{Tab}{Dump}" + "5-00{Tab}{Dump}" +
                             "$42000{Tab}{Dump}" + "1.2.3{Tab}{Dump}" +
                             "{F2}AMOUNTS{Tab}ANN AMOUNTS{F2}{Dump}{Esc}Q";
    auto run = test::run_program(KESTRA_BINARY, {}, env(keys));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (int refused = 1; refused <= 4; ++refused) {
        SCOPED_TRACE(refused);
        const auto screen = dump(refused);
        EXPECT_NE(screen[23].find("Invalid value"), std::string::npos) << screen[23];
        EXPECT_EQ(trimmed(shown(screen, line)), "");
    }
    // Typed "5-00": the minus after a digit was refused at the key.
    EXPECT_EQ(trimmed(shown(dump(5), line)), "500.00");
    // The next lines take "$42000" and "1.2.3" as 42000.00 and 1.23.
    EXPECT_EQ(trimmed(shown(dump(6), line_15a)), "42000.00");
    read_back("AMOUNTS");
    EXPECT_EQ(main_amount(f1::amount(50)), 50000);
    EXPECT_EQ(main_amount(f1::amount(51)), 4200000);
    EXPECT_EQ(main_amount(f1::amount(52)), 123);
    recalc_all(s, 0);
    EXPECT_GT(main_amount(f1::total_income), 0);
}

TEST_F(EnteredValuesRun, SavingOverAnotherClientsReturnNamesThatClient) {
    const std::string first = "11Mary{Enter}Jones{F2}JONES{Tab}MARY JONES{F2}{Esc}";
    const std::string second = "11Ann{Enter}Lee{F2}JONES{Tab}ANN LEE{F2}{Dump}3{Esc}{Esc}y";
    auto run = test::run_program(KESTRA_BINARY, {}, env(first + second + "Q"));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto question = dump(1);
    EXPECT_NE(question[8].find("THIS TAX RETURN IS ON FILE ALREADY"), std::string::npos);
    EXPECT_NE(question[9].find("Client: MARY JONES"), std::string::npos) << question[9];
    read_back("JONES");
    EXPECT_EQ(s.shell.client_name, "MARY JONES" + std::string(15, ' '));
    EXPECT_EQ(read_value(s.forms.main_area.data(), f1::text(0)).substr(0, 4), "Mary");
}

}  // namespace
}  // namespace kestra
