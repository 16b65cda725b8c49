// Worked returns printed to file through kestra-batch print, compared with
// reviewed golden files: every text, value position and control code of the
// substitute forms, the schedules and the statements. KESTRA_UPDATE_GOLDEN=1
// writes the golden files afresh for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::ProgramResult;
using test::TempDir;

// The folder comes from the path this source had when it was compiled, so the golden files are
// found from whatever directory the test runs in, as long as the source tree is still there.
const fs::path GOLDEN = fs::path(__FILE__).parent_path() / "golden";

// Each string is one assignment for calc: the cell on the left of the equals sign, its text on the
// right. A bare number is a cell of the main form, 9.1:0 is cell 0 of a form of type 9, and
// 13.1@51:3 is cell 3 of the statement attached to main form cell 51. Keep the two in step: the
// statement's 700.50 and 500.00 add up to the 1200.50 in cell 51.
const std::vector<std::string> RESIDENT = {"0=JOHN Q",
                                           "1=SMITH",
                                           "2=123-45-6789",
                                           "8=MARY",
                                           "9=SMITH",
                                           "10=987-65-4321",
                                           "16=12 MAIN STREET",
                                           "17=TRENTON",
                                           "18=NJ",
                                           "19=08608",
                                           "20=1104",
                                           "22=2",
                                           "6=X",
                                           "50=45000.00",
                                           "51=1200.50",
                                           "53=310.25",
                                           "89=1850.00",
                                           "9.1:0=12 OAK AVE",
                                           "9.1:1=9600.00",
                                           "9.1:2=7200.00",
                                           "13.1@51:3=FIRST BANK",
                                           "13.1@51:4=700.50",
                                           "13.1@51:5=SAVINGS AND LOAN",
                                           "13.1@51:6=500.00",
                                           "131=N",
                                           "132=X",
                                           "133=SMITH TAX SERVICE",
                                           "134=22-1234567",
                                           "135=ANN PREPARER",
                                           "136=1 BROAD ST",
                                           "137=TRENTON",
                                           "138=NJ",
                                           "139=08608"};

// This set belongs with the -n switch, so it has to go through printed() with its first argument
// true.
const std::vector<std::string> NONRESIDENT = {"0=ROBERT",
                                              "1=JONES",
                                              "2=111-22-3333",
                                              "16=40 ELM ROAD",
                                              "17=NEW HOPE",
                                              "18=PA",
                                              "19=18938",
                                              "22=1",
                                              "85=52000.00",
                                              "86=18000.00",
                                              "87=800.00",
                                              "88=200.00",
                                              "8.1:0=100 SHARES XYZ CORP",
                                              "8.1:1=01/05/90",
                                              "8.1:2=06/10/94",
                                              "8.1:3=5000.00",
                                              "8.1:4=3000.00"};

// Each test gets its own empty home directory, so no settings or returns carry over. home must
// stay declared before env, whose initializer reads its path. The fixed clock keeps anything that
// depends on the date or time the same from run to run.
struct PrintGoldenTest : ::testing::Test {
    TempDir home;
    std::map<std::string, std::string> env{{"KESTRA_HOME", home.path().string()},
                                           {"KESTRA_CLOCK", "1995-04-10 10:30"}};
    ProgramResult batch(const std::vector<std::string>& args) {
        return test::run_program(KESTRA_BATCH, args, env);
    }

    // The return saved by calc and printed by print; its printed bytes.
    std::string printed(bool nonresident, const std::vector<std::string>& assignments,
                        const std::vector<std::string>& options = {}) {
        std::vector<std::string> calc{"calc"};
        if (nonresident) calc.push_back("-n");
        calc.insert(calc.end(), assignments.begin(), assignments.end());
        calc.insert(calc.end(), {"--save", (home / "WORKED.NJ4").string()});
        const ProgramResult saved = batch(calc);
        // EXPECT is used because gtest's ASSERT macros need a function that returns void. A failed
        // calc therefore doesn't stop here, and the errors that follow it are only its
        // consequences.
        EXPECT_EQ(saved.exit_code, 0) << saved.err;
        std::vector<std::string> print{"print", (home / "WORKED.NJ4").string(), (home / "OUT.PRN").string()};
        print.insert(print.end(), options.begin(), options.end());
        const ProgramResult r = batch(print);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // The names WORKED.NJ4 and OUT.PRN are the same on each call, so a test that calls this
        // several times relies on both commands replacing the earlier file.
        return test::read_file(home / "OUT.PRN");
    }
    void compare(const std::string& bytes, const std::string& golden) {
        // Only the presence of the variable counts, so even an empty value rewrites the file. The
        // new bytes are written before the comparison reads them back, which is why an update run
        // passes.
        if (std::getenv("KESTRA_UPDATE_GOLDEN")) test::write_file(GOLDEN / golden, bytes);
        EXPECT_EQ(bytes, test::read_file(GOLDEN / golden)) << golden;
    }
};

TEST_F(PrintGoldenTest, AWorkedResidentReturnOnAnEpson24PinPrinter) {
    compare(printed(false, RESIDENT), "resident-epson24.prn");
}

TEST_F(PrintGoldenTest, AWorkedNonresidentReturnOnALaserPrinter) {
    // 5 is the model digit; the print menu test picks the same digit and gets the HP driver.
    compare(printed(true, NONRESIDENT, {"--model", "5"}), "nonresident-hp.prn");
}

TEST_F(PrintGoldenTest, ThePreprintedFormsGetTheValuesAlone) {
    fs::create_directories(home / "KESTRA94");
    // Data mode for the main form and the schedules, copies 1.
    test::write_file(home / "KESTRA94" / "RI94.OPT", "D124121YNNYNNYYNNYYYNNN\n");
    compare(printed(false, RESIDENT), "resident-data.prn");
}

// Schedules A and C print from the one shared file through the schedule A
// instance, and the schedule C page shows schedule C's own figures whatever
// the print modes.
TEST_F(PrintGoldenTest, AReturnWithSchedulesAAndCPrintsScheduleCsFiguresInEveryMode) {
    std::vector<std::string> worked = RESIDENT;
    // Type 7 is schedule A. Without these two cells the return would hold only schedule C, and the
    // sharing of the print file would not be tested.
    worked.insert(worked.end(), {"7.1:0=NEW YORK", "7.1:2=30000.00"});
    fs::create_directories(home / "KESTRA94");
    // The first character of each pair goes to flags[1] and the second to flags[3]: "41" turns
    // 114111 into 144111, and "12" turns it into 114211.
    for (const char* modes : {"11", "22", "33", "41", "12", "21"}) {
        std::string flags = "114111YNNYNNYYNNYYYNNN";
        flags[1] = modes[0];
        flags[3] = modes[1];
        test::write_file(home / "KESTRA94" / "RI94.OPT", "D" + flags + "\n");
        const std::string out = printed(false, worked);
        size_t count = 0;
        for (size_t at = out.find("9,600.00"); at != std::string::npos; at = out.find("9,600.00", at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << modes;  // the rents and the rents total of schedule C
        EXPECT_NE(out.find("12 OAK AVE"), std::string::npos) << modes;
        EXPECT_NE(out.find("NEW YORK"), std::string::npos) << modes;
        // Equal first and last positions mean the address is printed once. The check for npos
        // above is needed too, since a missing text would also give two equal results.
        EXPECT_EQ(out.find("12 OAK AVE"), out.rfind("12 OAK AVE")) << modes;
    }
}

}  // namespace
}  // namespace kestra

#endif
