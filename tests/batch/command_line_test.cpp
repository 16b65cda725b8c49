// kestra-batch's command line as GNU tools read theirs: --help and
// --version, options in either form and anywhere, "--" ending them, "-" for
// the standard streams, and missing files named with the system's reason.
#include <gtest/gtest.h>

#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra {
namespace {

using test::ProgramResult;

struct BatchCommandLine : ::testing::Test {
    test::TempDir home;
    std::map<std::string, std::string> env() const { return {{"KESTRA_HOME", home.path().string()}}; }
    ProgramResult batch(const std::vector<std::string>& args) {
        return test::run_program(KESTRA_BATCH, args, env());
    }
    ProgramResult batch_fed(const std::vector<std::string>& args, const std::string& input) {
        return test::run_program_with_input(KESTRA_BATCH, args, env(), input);
    }
    std::string path(const std::string& name) const { return (home / name).string(); }
};

TEST_F(BatchCommandLine, HelpAndVersionGoToStandardOutput) {
    const ProgramResult help = batch({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.err, "");
    for (const char* command :
         {"fields", "calc", "show", "r94", "import", "import-txf", "letter", "pdf", "print", "audit", "help"})
        EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;

    const ProgramResult version = batch({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.substr(0, 23), "kestra-batch (Kestra) 1");
    EXPECT_NE(version.out.find("tax year 1994"), std::string::npos);

    // Each command's own help, wherever --help stands, runs nothing.
    const ProgramResult calc = batch({"calc", "50=1", "--help", "--save", path("X.NJ4")});
    EXPECT_EQ(calc.exit_code, 0);
    EXPECT_EQ(calc.out.substr(0, 25), "Usage: kestra-batch calc ");
    EXPECT_NE(calc.out.find("--client NAME"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home / "X.NJ4"));
}

TEST_F(BatchCommandLine, FaultsOfTheCommandLineEndWithStatusTwoAndWhereToLook) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "a command is missing"},
        {{"calcx"}, "unknown command 'calcx'"},
        {{"calc", "--bogus"}, "unrecognized option '--bogus'"},
        {{"calc", "-x"}, "invalid option -- 'x'"},
        {{"calc", "--save"}, "option '--save' requires an argument"},
        {{"show", "--recalc=yes", "F.NJ4"}, "doesn't allow an argument"},
        {{"show"}, "show takes one return file"},
        {{"print", "A.NJ4", "B", "--selection=2"}, "--selection takes 1"},
        // After "--" an option is an operand: here no assignment.
        {{"calc", "--", "-n"}, "not an assignment: -n"},
    };
    for (const auto& c : cases) {
        const ProgramResult r = batch(c.args);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_NE(batch({"calc", "--bogus"}).err.find("Try 'kestra-batch calc --help'"), std::string::npos);
}

TEST_F(BatchCommandLine, OptionsTakeTheirValueEitherWayAndStandAnywhere) {
    const ProgramResult first = batch({"calc", "-n", "0=SMITH", "--save", path("A.NJ4")});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"calc", "--save=" + path("B.NJ4"), "0=SMITH", "--nonresident"},
             std::vector<std::string>{"calc", "0=SMITH", "--save", path("B.NJ4"), "-n"},
             std::vector<std::string>{"calc", "-n", "--save", path("B.NJ4"), "--", "0=SMITH"},
         }) {
        const ProgramResult r = batch(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, first.out);
        EXPECT_EQ(batch({"show", path("B.NJ4")}).out, batch({"show", path("A.NJ4")}).out);
    }
    EXPECT_NE(first.out.find("2.1:"), std::string::npos);
}

TEST_F(BatchCommandLine, DashIsStandardInputAndOutput) {
    // A return file written to standard output, and read from standard input.
    const ProgramResult saved = batch({"calc", "0=SMITH", "50=1234", "--save", "-"});
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    test::write_file(home / "SMITH.NJ4", saved.out);
    const ProgramResult shown = batch({"show", path("SMITH.NJ4")});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_NE(shown.out.find("1.1:50\twages\t1234.00\n"), std::string::npos);
    EXPECT_EQ(batch_fed({"show", "-"}, saved.out).out, shown.out);
    EXPECT_EQ(batch_fed({"audit", "-"}, saved.out).out, batch({"audit", path("SMITH.NJ4")}).out);
    EXPECT_EQ(batch_fed({"letter", "-"}, saved.out).exit_code, 0);

    // A federal text and file through both streams.
    const std::string text = "name SMITH, JOHN\n43 0 B 1\n43 42 A NJ\n43 44 $ 1000.00\nend\n";
    const ProgramResult fed = batch_fed({"r94", "-", "-"}, text);
    ASSERT_EQ(fed.exit_code, 0) << fed.err;
    test::write_file(home / "TEXT", text);
    ASSERT_EQ(batch({"r94", path("TEXT"), path("SMITH.R94")}).exit_code, 0);
    EXPECT_EQ(fed.out, test::read_file(home / "SMITH.R94"));
    EXPECT_EQ(batch_fed({"import", "-"}, fed.out).out, batch({"import", path("SMITH.R94")}).out);

    // Printer bytes from standard input, the PDF to standard output (the
    // page count then on standard error), and the raw print to standard output.
    const ProgramResult raw = batch_fed({"print", "-", "-", "--model", "5"}, saved.out);
    ASSERT_EQ(raw.exit_code, 0) << raw.err;
    ASSERT_FALSE(raw.out.empty());
    const ProgramResult pdf = batch_fed({"pdf", "--model", "5", "-", "-"}, raw.out);
    ASSERT_EQ(pdf.exit_code, 0) << pdf.err;
    EXPECT_EQ(pdf.out.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.err.find(" pages\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("-"));
}

TEST_F(BatchCommandLine, AFileThatCannotBeReadIsNamedWithTheSystemsReason) {
    std::filesystem::create_directory(home / "DIR.NJ4");
    const std::string none = path("NONE.NJ4");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"show", none}, none + ": No such file or directory"},
        {{"audit", none}, none + ": No such file or directory"},
        {{"letter", none}, none + ": No such file or directory"},
        {{"print", none, path("OUT")}, none + ": No such file or directory"},
        {{"import", none}, none + ": No such file or directory"},
        {{"import-txf", none}, none + ": No such file or directory"},
        {{"r94", none, path("OUT")}, none + ": No such file or directory"},
        {{"pdf", none, path("OUT.pdf")}, none + ": No such file or directory"},
        {{"pdf", path("DIR.NJ4"), path("OUT.pdf")}, path("DIR.NJ4") + ": Is a directory"},
        {{"show", path("DIR.NJ4")}, path("DIR.NJ4") + ": not a return file"},
        {{"calc", "--save", path("NODIR/X.NJ4")},
         path("NODIR/X.NJ4") + ": cannot be written (No such file or directory)"},
    };
    for (const auto& c : cases) {
        const ProgramResult r = batch(c.args);
        EXPECT_EQ(r.exit_code, 1) << c.args[0];
        EXPECT_NE(r.err.find("kestra-batch: " + c.says + "\n"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(home / "OUT"));
}

}  // namespace
}  // namespace kestra

#endif
