// Running other programs: file names, the fallbacks, a missing program and
// a program that really runs.
#include "shell/other_programs.h"

#include <gtest/gtest.h>

#include "forms/work_file.h"
#include "platform/scripted_keys.h"
#include "screen/message_line.h"
#include "screen/video.h"
#include "session.h"
#include "test_support.h"

namespace kestra {
namespace {

struct OtherProgramsTest : ::testing::Test {
    test::TempDir tmp;
    Session s;
    OtherProgramsTest() {
        std::filesystem::create_directories(tmp / "KESTRA94");
        s.machine.dos.map_drive('C', tmp.path());
        s.machine.dos.change_directory("C:\\KESTRA94");
        name_work_file(s, "C:\\", ".S94");
    }
    // A program that leaves a mark in its working directory.
    void program(const std::string& relative) {
        const auto path = tmp / relative;
        test::write_file(path, "#!/bin/sh\necho \"$0\" > RAN\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::string row24() const {
        std::string row;
        for (int c = 1; c <= 60; ++c) row += static_cast<char>(s.machine.video.at(24, c).ch);
        return row;
    }
};

TEST(ProgramFileName, CodesNameTheirFiles) {
    EXPECT_EQ(program_file_name("QB"), "QB94.EXE");
    EXPECT_EQ(program_file_name("QA"), "WARD94.EXE");
    EXPECT_EQ(program_file_name("qa"), "WARD94.EXE");
    EXPECT_EQ(program_file_name("A "), "A94.EXE");
}

TEST_F(OtherProgramsTest, AProgramInItsDirectoryRunsThere) {
    program("AB94.EXE");
    test::write_file(tmp / "TEMP!.S94", "work");
    run_program(s, "C:\\", "AB");
    EXPECT_TRUE(std::filesystem::exists(tmp / "RAN"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "KESTRA94" / "RI94.OPT"));  // written before
    EXPECT_FALSE(std::filesystem::exists(tmp / "TEMP!.S94"));
    EXPECT_EQ(row24().find(message_text(17)), std::string::npos);
}

TEST_F(OtherProgramsTest, TheWorkFileOfAReturnInMemoryOutlivesTheProgram) {
    program("AB94.EXE");
    test::write_file(tmp / "TEMP!.S94", "copies");
    s.forms.instances[0].type = 1;
    run_program(s, "C:\\", "AB");
    EXPECT_TRUE(std::filesystem::exists(tmp / "RAN"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "KESTRA94" / "RI94.OPT"));
    EXPECT_EQ(test::read_file(tmp / "TEMP!.S94"), "copies");
    EXPECT_FALSE(s.forms.work_file.file);
}

TEST_F(OtherProgramsTest, CompanionProgramsFallBackToTheirFixedPlaces) {
    program("QB94/QB94.EXE");
    program("KESTRA94/WARD94.EXE");
    run_program(s, "C:\\NOWHERE", "QB");
    EXPECT_TRUE(std::filesystem::exists(tmp / "QB94" / "RAN"));
    run_program(s, "C:\\NOWHERE", "qa");
    EXPECT_TRUE(std::filesystem::exists(tmp / "KESTRA94" / "RAN"));
}

TEST_F(OtherProgramsTest, AMissingProgramShowsMessage17AfterTheOptionsAreWritten) {
    s.screen.current_attr = 0x17;
    run_program(s, "C:\\", "ZZ");
    EXPECT_NE(row24().find(message_text(17)), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(tmp / "KESTRA94" / "RI94.OPT"));
    EXPECT_EQ(s.machine.video.at(10, 10).ch, ' ');  // the screen was cleared
}

TEST_F(OtherProgramsTest, TheMenuRunsAProgramSetUpInASlot) {
    s.machine.dos.map_drive('B', KESTRA_DATA_DIR);
    program("AB94/AB94.EXE");
    s.machine.set_keys(
        std::make_unique<ScriptedKeys>("I{Tab}AB{Esc}"
                                       "1"
                                       "Q"));
    other_programs_menu(s);
    EXPECT_EQ(s.options.programs[0].code, "AB");
    EXPECT_EQ(s.options.programs[0].directory, "C:\\AB94" + std::string(18, ' '));  // found by its code
    EXPECT_TRUE(std::filesystem::exists(tmp / "AB94" / "RAN"));
    EXPECT_EQ(s.screen.store.menu_file, "NJSCRN1.S94");
}

TEST_F(OtherProgramsTest, TheSetupPagePutsBackTheWholeRowsUnderTheMenu) {
    s.machine.dos.map_drive('B', KESTRA_DATA_DIR);
    fill_rect(s.screen, 1, 1, 25, 80, 'x', 0x17);
    s.machine.set_keys(std::make_unique<ScriptedKeys>("I{Esc}Q"));
    other_programs_menu(s);
    for (const int col : {1, 3, 79, 80}) EXPECT_EQ(s.machine.video.at(5, col).ch, 'x') << "column " << col;
}

}  // namespace
}  // namespace kestra
