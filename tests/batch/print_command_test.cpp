// kestra-batch print: the raw printer bytes of a saved return, to a file or
// standard output, the same as the print job in the program gives them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "batch/batch_commands.h"
#include "batch_home.h"
#include "forms/field_values.h"
#include "letters/print_letter.h"
#include "letters/template_file.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/printer_driver.h"
#include "return_fixture.h"
#include "returns/load_return.h"
#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::ProgramResult;

struct PrintCommandTest : test::BatchHomeTest {
    std::string file = (home / "JONES.NJ4").string();
    void SetUp() override {
        const ProgramResult saved = batch({"calc", "0=ANN", "1=JONES", "50=30000", "--save", file});
        ASSERT_EQ(saved.exit_code, 0) << saved.err;
    }
};

TEST_F(PrintCommandTest, StandardOutputAndAFileGetTheSameBytes) {
    const ProgramResult to_stdout = batch({"print", file, "-"});
    ASSERT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
    ASSERT_EQ(batch({"print", file, (home / "OUT.PRN").string()}).exit_code, 0);
    EXPECT_EQ(test::read_file(home / "OUT.PRN"), to_stdout.out);
    EXPECT_NE(to_stdout.out.find("ANN"), std::string::npos);
    EXPECT_EQ(to_stdout.out.substr(0, 10),
              "\x1b"
              "ENJ-1040\x1b");  // Epson emphasis around the title
    // A page printer starts every page with its reset and page set-up.
    const ProgramResult hp = batch({"print", file, "-", "--model", "5"});
    EXPECT_EQ(hp.out.substr(0, 7),
              "\x1b"
              "E\x1b&l0O");
    // Letters only: the client letter and invoice built from the shipped
    // sections, which also end the whole return.
    const ProgramResult letters = batch({"print", file, "-", "--selection", "3"});
    EXPECT_EQ(letters.exit_code, 0);
    EXPECT_EQ(letters.out.substr(0, 4), "\r\n\r\n");
    EXPECT_NE(letters.out.find("     JONES, ANN\r\n"), std::string::npos);
    EXPECT_NE(letters.out.find("STATEMENT FOR SERVICES"), std::string::npos);
    ASSERT_GT(to_stdout.out.size(), letters.out.size());
    EXPECT_EQ(to_stdout.out.substr(to_stdout.out.size() - letters.out.size()), letters.out);
}

// OUT names a file whatever it begins with: "|touch X" is written as a file
// of that name, and no program is started.
TEST_F(PrintCommandTest, AnOutputNamedLikeAProgramIsAFile) {
    const fs::path marker = fs::current_path() / "KESTRA-PORT-STARTED";
    const std::string out = "|touch KESTRA-PORT-STARTED";
    const fs::path written = fs::current_path() / out;
    std::error_code ec;
    fs::remove(marker, ec);
    const ProgramResult r = batch({"print", file, out});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(fs::exists(written));
    fs::remove(written, ec);
    fs::remove(marker, ec);
}

// The interactive job with the same settings, printing to file, writes the
// bytes kestra-batch writes.
TEST_F(PrintCommandTest, TheSameBytesAsThePrintJobOfTheProgram) {
    const ProgramResult batch_out = batch({"print", file, "-"});
    ASSERT_EQ(batch_out.exit_code, 0);
    test::ReturnSession r(1);
    Session& s = r.s;
    s.machine.dos.change_directory("C:\\KESTRA94");
    s.machine.clock.fix({1995, 4, 10, 10, 30, 0});
    s.options.print_flags = "114111YNNNNNYYNNYYYNNN";
    s.options.print_dir = "C:\\KESTRA94";
    s.options.data_path = "C:\\DATA";
    fs::create_directories(r.c / "DATA");
    fs::copy_file(file, r.c / "DATA" / "JONES.NJ4");
    load_printer_driver(s);
    install_template_sections(s);
    install_letter_print_hooks(s);
    ASSERT_EQ(load_return(s, "JONES"), 1);
    ASSERT_EQ(print_return_job(s), 1);
    EXPECT_EQ(test::read_file(r.c / "KESTRA94" / "JONES.LDT"), batch_out.out);
}

// A return file whose figures were never recalculated, as an older version
// or another program may leave one: print, letter and audit recalculate it
// first, and give what they give for the return as calc saved it.
TEST_F(PrintCommandTest, AFileWithStaleFiguresPrintsTheRecalculatedOnes) {
    const fs::path dir = home / "STALE";
    fs::create_directories(dir);
    const std::string stale = (dir / "JONES.NJ4").string();
    {
        test::ReturnSession r(1);
        ASSERT_TRUE(load_host_return(r.s, file).loaded);
        uint8_t* m = r.s.forms.main_area.data();
        ASSERT_GT(read_value(m, f1::balance_due), 0);
        for (const AmountRef line : {f1::tax, f1::tax_after_credit, f1::total_tax, f1::balance_due})
            write_value(m, line, 0);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(encode_return(r.s, bytes), 0);
        test::write_file(stale, std::string(bytes.begin(), bytes.end()));
    }
    const std::vector<std::vector<std::string>> commands{
        {"print", "-"}, {"letter"}, {"letter", "--statement"}, {"audit"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + (command.size() > 1 ? command[1] : ""));
        auto with = [&](const std::string& path) {
            std::vector<std::string> args{command[0], path};
            args.insert(args.end(), command.begin() + 1, command.end());
            return batch(args);
        };
        const ProgramResult settled = with(file);
        const ProgramResult recalculated = with(stale);
        // The audit's findings end it with status 4, as on the settled file.
        ASSERT_EQ(settled.exit_code, command[0] == "audit" ? 4 : 0) << settled.err;
        ASSERT_EQ(recalculated.exit_code, settled.exit_code) << recalculated.err;
        EXPECT_EQ(recalculated.out, settled.out);
    }
}

TEST_F(PrintCommandTest, AMissingPrintFileOrBadArgumentsAreErrors) {
    const fs::path b = home / "B";
    fs::create_directories(b);
    for (const auto& e : fs::directory_iterator(KESTRA_DATA_DIR))
        if (e.path().extension() != ".P94") fs::copy_file(e.path(), b / e.path().filename());
    env["KESTRA_DRIVE_B"] = b.string();
    const ProgramResult missing = batch({"print", file, "-"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("Print file for form not found: B:NJ1040.P94"), std::string::npos)
        << missing.err;
    env.erase("KESTRA_DRIVE_B");
    EXPECT_EQ(batch({"print", file}).exit_code, 2);
    EXPECT_EQ(batch({"print", file, "-", "--selection", "2"}).exit_code, 2);
    EXPECT_EQ(batch({"print", file, "-", "--model", "7"}).exit_code, 2);
    EXPECT_EQ(batch({"print", (home / "NONE.NJ4").string(), "-"}).exit_code, 1);
    EXPECT_EQ(batch({"print", file, (home / "no" / "dir" / "OUT").string()}).exit_code, 1);
}

}  // namespace
}  // namespace kestra

#endif
