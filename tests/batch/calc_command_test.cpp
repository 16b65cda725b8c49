// kestra-batch calc end to end: assignments typed into a new return, one
// recalculation, every field printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "session.h"
#include "shell/options_file.h"
#include "shell/start_up.h"
#include "test_support.h"

namespace kestra {
namespace {

#ifdef KESTRA_BATCH
// The printed value of one field, or "?" when the line is missing.
std::string printed(const std::string& out, const std::string& key) {
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + '\t', 0) == 0) {
            return line.substr(line.rfind('\t') + 1);
        }
    }
    return "?";
}

test::ProgramResult calc(const std::vector<std::string>& args) {
    test::TempDir home;
    std::vector<std::string> all{"calc"};
    all.insert(all.end(), args.begin(), args.end());
    return test::run_program(KESTRA_BATCH, all, {{"KESTRA_HOME", home.path().string()}});
}

TEST(CalcCommand, ResidentReturnWithASupportingForm) {
    const auto r = calc({"22=2", "50=50000.00", "85=500", "5.1:0=1", "5.1:5=30000", "5.1:6=60", "5.1:13=60"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(printed(r.out, "1.1:79"), "48000.00");
    EXPECT_EQ(printed(r.out, "1.1:84"), "1046.00");
    EXPECT_EQ(printed(r.out, "5.1:38"), "120.00");
    EXPECT_EQ(printed(r.out, "5.1:40"), "12.50");
    EXPECT_EQ(printed(r.out, "1.1:93"), "12.50");
    EXPECT_EQ(printed(r.out, "1.1:96"), "533.50");
    EXPECT_NE(r.out.find("1.1:84\ttotal_tax\t1046.00\n"), std::string::npos);
    EXPECT_NE(r.out.find("1.1:22\tfiling_status\t2\n"), std::string::npos);
}

// A Schedule A for each jurisdiction, on line 35 through F6 or not: each copy
// prints its own limit and credit, line 35 their sum.
TEST(CalcCommand, ScheduleACopiesForTwoJurisdictions) {
    const auto r = calc({"50=60000", "7.1:0=NEW YORK", "7.1:2=30000", "7.1:6=500", "7.2@81:0=PENNSYLVANIA",
                         "7.2:2=12000", "7.2:6=1000"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("7.1:0	"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tNEW YORK"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tPENNSYLVANIA"), std::string::npos) << r.out;
    EXPECT_EQ(printed(r.out, "7.1:5"), "1074.50");
    EXPECT_EQ(printed(r.out, "7.1:7"), "500.00");
    EXPECT_EQ(printed(r.out, "7.2:5"), "429.80");
    EXPECT_EQ(printed(r.out, "7.2:7"), "429.80");
    EXPECT_EQ(printed(r.out, "1.1:81"), "929.80");
}

// The figures calc prints are the settled ones of the run: a worksheet the
// recalculation makes is figured, a worksheet typed into keeps the main-form
// amount it takes over, a voucher made in the run copies the final figures,
// the credit for taxes paid elsewhere stays within the tax, and residence
// dates of less than half a month make a part year of 0 months.
TEST(CalcCommand, FiguresAreSettledInTheRunThatMakesTheirForms) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> printed;
    };
    const Case cases[] = {
        {{"22=1", "5=01/01/28", "51=15000"},
         {{"1.1:67", "7500.00"}, {"1.1:80", "0.00"}, {"1.1:96", "0.00"}, {"11.1:11", "7500.00"}}},
        {{"5=03/10/28", "13=08/20/27", "22=2", "56=6000", "12.1:5=3000"},
         {{"12.1:4", "6000.00"}, {"12.1:5", "3000.00"}, {"1.1:56", "9000.00"}, {"1.1:57", "9000.00"}}},
        {{"50=50000", "85=100", "6.1@48:1=X"},
         {{"1.1:84", "1531.00"}, {"6.1:10", "1531.00"}, {"6.1:11", "100.00"}, {"6.1:15", "1431.00"}}},
        {{"22=1", "50=50000", "7.1:2=80000", "7.1:6=5000"},
         {{"1.1:80", "1531.00"}, {"7.1:5", "1531.00"}, {"1.1:81", "1531.00"}, {"1.1:84", "0.00"}}},
        {{"45=12/20/94", "46=12/31/94", "50=50000"},
         {{"1.1:47", "0"}, {"1.1:73", "0.00"}, {"1.1:80", "1593.00"}}},
        {{"50=50000"}, {{"1.1:47", "12"}, {"1.1:73", "1000.00"}, {"1.1:80", "1531.00"}}},
    };
    for (const Case& c : cases) {
        const auto r = calc(c.args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        for (const auto& [field, value] : c.printed) {
            EXPECT_EQ(printed(r.out, field), value) << c.args.back() << " " << field;
        }
    }
}

TEST(CalcCommand, NonresidentAndAStatementOnALine) {
    const auto r = calc({"-n", "85=40000", "86=10000", "13.1@109:4=1234.56"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(printed(r.out, "2.1:109"), "1234.56");
    EXPECT_EQ(printed(r.out, "2.1:108"), "See Statement");
    EXPECT_EQ(printed(r.out, "2.1:67"), "24.25");  // 10,000 of 41,234.56
    EXPECT_EQ(printed(r.out, "13.1:1"), "1234.56");
}

// Texts stored as typed into line 14 (field 50): the value printed, or the
// error that names the message.
TEST(CalcCommand, TypedTextsAreStoredAsTheNumberTheyShowOrRefused) {
    struct Case {
        const char* arg;
        const char* printed;  // empty: refused
        const char* error;
    };
    const Case cases[] = {
        {"50=12.5", "12.50", ""},
        {"50=$42000", "42000.00", ""},  // "$" and "," are no part of the number
        {"50=1,234.50", "1234.50", ""},
        {"50=-75", "-75.00", ""},
        {"50=21474836.47", "21474836.47", ""},
        {"50=5-00", "", "field 50 refused: Invalid value"},
        {"50=1.2.3", "", "field 50 refused: Invalid value"},
        {"50=30000000", "", "field 50 refused: Invalid value"},
        {"50=99999999", "", "field 50 refused: Invalid value"},
        {"50=42949672.95", "", "field 50 refused: Invalid value"},
        {"50=9999999999", "", "field 50 refused: Invalid value"},
        {"2=123-45-6789", "", ""},
        {"2=123-45-678", "", "field 2 refused: Invalid value"},
        {"2=000-00-0000", "", "field 2 refused: Invalid value"},
        {"5=02/30/58", "", "field 5 refused: Bad date format. Enter as MM-DD-YY (04/15/94)"},
        {"45=07/01/93", "", "field 45 refused: Residence dates must be from 01/01/94 to 12/31/94"},
        // Days of 1994: no more than the year has.
        {"127=365", "", ""},
        {"130=366", "", "field 130 refused: Invalid value"},
        {"10.1:1=366", "", "field 1 refused: Invalid value"},
        {"10.1:46=400", "", "field 46 refused: Invalid value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        const auto r = calc({c.arg});
        if (c.error[0] != '\0') {
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty());
        } else {
            ASSERT_EQ(r.exit_code, 0) << r.err;
            if (c.printed[0] != '\0') {
                EXPECT_EQ(printed(r.out, "1.1:50"), c.printed);
            }
        }
    }
    // A period that ends before it begins is refused at its second date.
    const auto r = calc({"45=07/01/94", "46=03/31/94"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("46=03/31/94: field 46 refused: Ending date must be after beginning date"),
              std::string::npos)
        << r.err;
}
// A nonresident whose income from everywhere is $7,000 owes no tax, as a
// resident with the same income owes none; above $7,500 the tax comes back.
TEST(CalcCommand, NonresidentAtTheMinimumOwesNoTax) {
    const struct {
        std::vector<std::string> args;
        const char* full_tax;
    } cases[] = {
        {{"-n", "85=7000", "86=7000"}, "0.00"},
        {{"-n", "85=7500", "86=7500"}, "0.00"},
        {{"-n", "22=3", "85=3750", "86=3750"}, "0.00"},
        {{"-n", "85=7500.01", "86=7500.01"}, "124.00"},
    };
    for (const auto& c : cases) {
        const auto r = calc(c.args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(printed(r.out, "2.1:66"), c.full_tax) << c.args[1];
        if (std::string(c.full_tax) == "0.00") {
            EXPECT_EQ(printed(r.out, "2.1:68"), "0.00");
        }
    }
}

TEST(CalcCommand, BadAssignmentsAreErrors) {
    struct Case {
        const char* arg;
        int code;
    };
    const Case cases[] = {{"50", 2}, {"x=1", 2}, {"99.1:0=1", 2}, {"500=1", 1}, {"13.1:4=1", 1}};
    for (const Case& c : cases) {
        const auto r = calc({c.arg});
        EXPECT_EQ(r.exit_code, c.code) << c.arg;
        EXPECT_TRUE(r.out.empty()) << c.arg;
        EXPECT_FALSE(r.err.empty()) << c.arg;
    }
    // A refusal reads as the message's text, without its level digit.
    EXPECT_NE(calc({"13.1:4=1"}).err.find(": Must access this form using F6 on specific line\n"),
              std::string::npos);
}

// What F6 and form entry would refuse, calc refuses too, naming the rule.
TEST(CalcCommand, RefusesWhatFormEntryCouldNotBuild) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"50=1000.00", "13.1@51:4=100", "13.2@51:4=7"}, "line 51 carries a form already"},
        {{"6.2:0=X"}, "form type 6 allows 1 copy"},
        {{"5.3:0=1"}, "form type 5 allows 2 copies"},
        {{"7.11:2=1"}, "form type 7 allows 10 copies"},
        {{"13.1@50:4=1", "13.1@51:4=2"}, "copy 1 of form type 13 is attached to another line"},
        {{"7.1@50:4=1"}, "line 50 takes form type 13"},
        {{"13.1@0:4=1"}, "line 0 takes no supporting form"},
    };
    for (const Case& c : cases) {
        const auto r = calc(c.args);
        EXPECT_EQ(r.exit_code, 1) << c.reason;
        EXPECT_TRUE(r.out.empty()) << c.reason;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    const auto same_copy_again = calc({"13.1@50:3=Salary", "13.1@50:4=100", "13.2@51:4=7"});
    EXPECT_EQ(same_copy_again.exit_code, 0) << same_copy_again.err;
}

// Output that cannot be written (a full disk) fails the command, whether
// it is written at once (calc) or through the streams (fields).
TEST(CalcCommand, OutputThatCannotBeWrittenFailsTheCommand) {
    for (const char* command : {"calc 50=52000", "fields 1"}) {
        test::TempDir home;
        const auto r = test::run_program(
            "/bin/sh", {"-c", std::string("exec \"$0\" ") + command + " >/dev/full", KESTRA_BATCH},
            {{"KESTRA_HOME", home.path().string()}});
        EXPECT_EQ(r.exit_code, 1) << command;
        EXPECT_NE(r.err.find("the output could not be written: No space left on device"), std::string::npos)
            << command << ": " << r.err;
    }
}

// The settings of the program directory apply, and the work file is gone
// when the command ends.
TEST(CalcCommand, TakesTheProgramDirectorysSettingsAndLeavesNoWorkFile) {
    test::TempDir home;
    {
        Session s;
        s.machine.dos.map_drive('C', home.path());
        enter_program_directory(s);
        set_default_options(s);
        s.options.flags[0] = 'Y';  // whole dollars
        write_options(s);
    }
    const std::vector<std::string> args{"calc", "50=52000.40", "13.1@51:4=10.40"};
    const auto r = test::run_program(KESTRA_BATCH, args, {{"KESTRA_HOME", home.path().string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(printed(r.out, "13.1:1"), "10.00");
    EXPECT_FALSE(std::filesystem::exists(home / "KESTRA94" / "TEMP!.S94"));
}

// Copies of the batch tool running at once on one drive, each swapping
// copies of a form through its work file: every run gives the output of a
// run alone, and none leaves a file behind.
TEST(CalcCommand, RunsAtOnceOnOneDriveGiveTheOutputOfARunAlone) {
    const std::vector<std::string> args{"calc",        "22=2",    "50=50000.00", "5.1:0=1",
                                        "5.1:5=30000", "5.2:0=2", "5.2:5=20000"};
    test::TempDir home;
    const auto alone = test::run_program(KESTRA_BATCH, args, {{"KESTRA_HOME", home.path().string()}});
    ASSERT_EQ(alone.exit_code, 0) << alone.err;
    test::TempDir outputs;
    constexpr int RUNS = 300, AT_ONCE = 15;
    std::string command = "\"$KESTRA_BATCH\"";
    for (const std::string& arg : args) command += " " + arg;
    const std::string script = "seq " + std::to_string(RUNS) + " | xargs -P " + std::to_string(AT_ONCE) +
                               " -I{} sh -c '" + command +
                               " > \"$OUT/{}\" 2>&1 || echo {} >> \"$OUT/failed\"'";
    const auto r = test::run_program("/bin/sh", {"-c", script},
                                     {{"KESTRA_HOME", home.path().string()},
                                      {"KESTRA_BATCH", KESTRA_BATCH},
                                      {"OUT", outputs.path().string()}},
                                     600);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(outputs / "failed")) << test::read_file(outputs / "failed");
    int differing = 0;
    for (int run = 1; run <= RUNS; ++run)
        if (test::read_file(outputs / std::to_string(run)) != alone.out) ++differing;
    EXPECT_EQ(differing, 0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(home / "KESTRA94"))
        if (entry.path().filename().string().rfind("TEMP!", 0) == 0) left.push_back(entry.path().filename());
    EXPECT_TRUE(left.empty()) << left.front();
}
#endif

}  // namespace
}  // namespace kestra
