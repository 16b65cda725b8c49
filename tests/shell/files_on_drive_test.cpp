// The files the program writes stay on their drive: a link planted at the
// name of a temporary file (or of the audit report) leads no save out of
// the drive, a directory linked out of it is no path, and the print file
// and the audit report are replaced whole, never emptied.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "help/audit_report.h"
#include "letters/template_file.h"
#include "platform/file_faults.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "return_fixture.h"
#include "returns/save_return.h"
#include "shell/options_file.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

struct FilesOnDriveTest : test::DataPathTest {
    TempDir outside;
    fs::path program = r.c / "KESTRA94";
    void SetUp() override {
        DataPathTest::SetUp();
        s.machine.clock.fix({1995, 4, 10, 10, 30, 0});
        s.machine.dos.change_directory("C:\\KESTRA94");
        write_file(outside / "TARGET", "outside");
    }
    std::string row24() { return test::message_line(s.machine.video); }
};

// Each name the program writes under before a file takes its place (and
// the audit report, written in the open): a link there, to a file outside
// the drive, is removed, and the file the save makes is a file of its own.
TEST_F(FilesOnDriveTest, ALinkAtAWrittenNameLeadsNothingOutOfTheDrive) {
    LetterBytes text{};
    const struct {
        fs::path link;
        fs::path result;
        std::function<bool()> write;
    } cases[] = {
        {data / "SMITH.$$$", data / "SMITH.NJ4",
         [&] { return store_return_file(s, "C:\\DATA", "SMITH", false) == 1; }},
        {data / "SMITH.$$C", data / "SMITH.BNJ",
         [&] { return store_return_file(s, "C:\\DATA", "SMITH", true) == 1; }},
        {program / "RI94LTR.$$$", program / "RI94LTR.A", [&] { return save_template_section(s, 'A', text); }},
        {program / "RI94OPT.$$$", program / "RI94.OPT",
         [&] {
             write_options(s);
             return true;
         }},
        {program / "NJAUDIT.RPT", program / "NJAUDIT.RPT", [&] { return write_audit_file(s) == 1; }},
    };
    for (const auto& c : cases) {
        fs::create_symlink(outside / "TARGET", c.link);
        EXPECT_TRUE(c.write()) << c.link << ": " << row24();
        EXPECT_EQ(read_file(outside / "TARGET"), "outside") << c.link;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.result))) << c.result;
        EXPECT_NE(read_file(c.result), "outside") << c.result;
        if (c.link != c.result) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(c.link))) << c.link;
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
}

TEST_F(FilesOnDriveTest, ADirectoryLinkedOutOfTheDriveIsAnInvalidPath) {
    fs::create_symlink(outside.path(), r.c / "LINKED");
    fs::create_symlink(data, r.c / "INSIDE");
    s.options.data_path = "C:\\LINKED";
    std::string message;
    auto script = std::make_unique<ScriptedKeys>("{F2}{Dump}{Esc}");
    script->on_dump = [&] { message = row24(); };
    s.machine.set_keys(std::move(script));
    EXPECT_EQ(save_return(s), 0);
    EXPECT_EQ(message, "Drive and/or path invalid.");
    EXPECT_EQ(store_return_file(s, "C:\\LINKED", "SMITH", false), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
    // A link that stays on the drive is a path like any other.
    EXPECT_EQ(store_return_file(s, "C:\\INSIDE", "SMITH", false), 1);
    EXPECT_TRUE(fs::exists(data / "SMITH.NJ4"));
}

// The print file takes the new job's place only when the job is whole: while
// it prints (when a kill could strike) and after a full disk the last print
// file is there as it was, and nothing is left beside it.
TEST_F(FilesOnDriveTest, ThePrintFileIsReplacedWholeNeverTruncated) {
    set_print_flag(s.options, PrintFlag::ToPrinter, 'N');
    s.options.print_dir = "C:\\KESTRA94";
    s.print.return_name = "SMITH   ";
    write_file(program / "SMITH.LDT", "the last print");
    FileFaults faults;
    s.machine.dos.faults = &faults;
    for (const bool disk_full : {true, false}) {
        ASSERT_TRUE(open_print_output(s));
        EXPECT_EQ(test::file_mode(program / "SMITH.$$P"), 0600u);
        if (disk_full) faults.arm(FileFault::NoSpace, 1);
        send_line(s, "a new print");
        flush_print_output(s);
        EXPECT_EQ(read_file(program / "SMITH.LDT"), "the last print");
        close_print_output(s);
        faults.disarm();
        EXPECT_EQ(s.print.output_lost, disk_full);
        EXPECT_FALSE(fs::exists(program / "SMITH.$$P"));
    }
    EXPECT_EQ(read_file(program / "SMITH.LDT"), "a new print\r\n");
}

TEST_F(FilesOnDriveTest, AFullDiskKeepsTheLastAuditReport) {
    write_file(program / "NJAUDIT.RPT", "the last report");
    FileFaults faults;
    s.machine.dos.faults = &faults;
    faults.arm(FileFault::NoSpace, 1);
    EXPECT_EQ(write_audit_file(s), 0);
    faults.disarm();
    EXPECT_EQ(read_file(program / "NJAUDIT.RPT"), "the last report");
    EXPECT_FALSE(fs::exists(program / "NJAUDIT.$$A"));
    EXPECT_EQ(write_audit_file(s), 1);
    EXPECT_NE(read_file(program / "NJAUDIT.RPT"), "the last report");
}

}  // namespace
}  // namespace kestra
