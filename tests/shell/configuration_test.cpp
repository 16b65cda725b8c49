// The configuration menu and its pages, run on the shipped NJSCRN3.S94.
#include "shell/configuration.h"

#include <gtest/gtest.h>

#include "platform/scripted_keys.h"
#include "screen/video.h"
#include "session.h"
#include "test_support.h"

namespace kestra {
namespace {

// Drive C: is a temporary directory and B: holds the shipped screens. The data, temporary and
// federal paths start out the same, so a changed path stands out from those a test leaves alone.
struct ConfigurationTest : ::testing::Test {
    test::TempDir tmp;
    Session s;
    ConfigurationTest() {
        for (const char* d : {"KESTRA94", "DATA", "TEMP"}) std::filesystem::create_directories(tmp / d);
        s.machine.dos.map_drive('C', tmp.path());
        s.machine.dos.map_drive('B', KESTRA_DATA_DIR);
        s.machine.dos.change_directory("C:\\KESTRA94");
        s.options.data_path = s.options.temp_path = s.options.federal_dir = "C:\\KESTRA94";
        s.shell.work_file_path = "C:\\KESTRA94\\TEMP!.S94";
    }
    // Each call installs a fresh key script, which has to leave its page with Esc and the menu
    // with Q. Session settings carry over from one call to the next.
    void run(const std::string& script) {
        s.machine.set_keys(std::make_unique<ScriptedKeys>(script));
        configuration_menu(s);
    }
};

TEST_F(ConfigurationTest, ThePathsPageSetsPathsAndOptionsAndMovesTheWorkFile) {
    test::write_file(tmp / "KESTRA94" / "TEMP!.S94", "copies");
    // The two Tabs after the first path pass over the federal directory, which therefore keeps its
    // value. The 3 typed last ends up second in the flags, so the order of the fields on the page
    // is not the order of the stored characters.
    run("1"
        "C:\\DATA{Tab}{Tab}c:\\temp{Tab}yn{Tab}3{Esc}Q");
    EXPECT_EQ(s.options.data_path, "C:\\DATA");
    EXPECT_EQ(s.options.federal_dir, "C:\\KESTRA94");
    EXPECT_EQ(s.options.temp_path, "C:\\TEMP");
    EXPECT_EQ(s.options.flags, "Y3YNDA");
    // The work file follows the temporary path: its stored name changes, its bytes arrive in the
    // new directory and the old copy goes.
    EXPECT_EQ(s.shell.work_file_path, "C:\\TEMP\\TEMP!.S94");
    EXPECT_EQ(test::read_file(tmp / "TEMP" / "TEMP!.S94"), "copies");
    EXPECT_FALSE(std::filesystem::exists(tmp / "KESTRA94" / "TEMP!.S94"));
    EXPECT_EQ(s.screen.store.menu_file, "NJSCRN1.S94");
    EXPECT_TRUE(s.returns.directory.reread);
}

TEST_F(ConfigurationTest, AnotherSpellingOfTheSameTemporaryPathKeepsTheWorkFile) {
    // These all name the directory the work file is already in. Taking one for a new place,
    // copying the file onto itself and then deleting the old name would lose it.
    for (const char* typed : {"C:\\KESTRA94\\", "c:\\kestra94\\", "C:\\KESTRA94\\."}) {
        test::write_file(tmp / "KESTRA94" / "TEMP!.S94", "copies");
        // The pass before may have stored its own spelling, so both paths are set back each time.
        s.options.temp_path = "C:\\KESTRA94";
        s.shell.work_file_path = "C:\\KESTRA94\\TEMP!.S94";
        run(std::string("1{Tab}{Tab}") + typed + "{Esc}Q");
        EXPECT_EQ(test::read_file(tmp / "KESTRA94" / "TEMP!.S94"), "copies") << typed;
    }
}

TEST_F(ConfigurationTest, OnlyThePathsPageMarksTheReturnListForReReading) {
    for (const auto& [script, reread] : std::vector<std::pair<std::string, bool>>{
             {"1{Esc}Q", true}, {"2{Esc}Q", false}, {"3{Esc}Q", false}, {"4{Esc}Q", false}}) {
        // The first case sets the flag, so it must be cleared before each run or the later cases
        // would see the old value.
        s.returns.directory.reread = false;
        run(script);
        EXPECT_EQ(s.returns.directory.reread, reread) << script;
    }
}

TEST_F(ConfigurationTest, TheSameTemporaryPathInLowerCaseMovesNothing) {
    test::write_file(tmp / "KESTRA94" / "TEMP!.S94", "copies");
    run("1{Tab}{Tab}c:\\kestra94{Esc}Q");
    EXPECT_EQ(s.options.temp_path, "C:\\KESTRA94");
    EXPECT_EQ(s.shell.work_file_path, "C:\\KESTRA94\\TEMP!.S94");
    EXPECT_EQ(test::read_file(tmp / "KESTRA94" / "TEMP!.S94"), "copies");
}

TEST_F(ConfigurationTest, ColoursTakeEffectWhenThePageIsLeft) {
    run("2"
        "4{Tab}{Esc}Q");
    EXPECT_EQ(s.options.colours[0], "04");
    // Background 4 from the screen colour and text 7 make 0x47.
    EXPECT_EQ(s.screen.roles.normal, 0x47);
    run("2{F3}{Esc}Q");
    EXPECT_EQ(s.options.colours[0], "00");
    EXPECT_EQ(s.screen.roles.normal, 0x07);
    // F2 first brings back the default colours. Typing 1 in both fields then gives 01 on 01, which
    // is refused, and the pair returns to 01 and 07.
    run("2{F2}1{Tab}1{Esc}Q");  // screen background equal to normal text
    EXPECT_EQ(s.options.colours[0] + s.options.colours[1], "0107");
}

TEST_F(ConfigurationTest, LeavingAPagePutsBackTheWholeRowsUnderTheMenu) {
    for (const char* script : {"1{Esc}Q", "3{Esc}Q", "4{Esc}Q"}) {
        fill_rect(s.screen, 1, 1, 25, 80, 'x', 0x17);
        run(script);
        // Columns 1 and 80 are the edges of the screen, so putting back only the area inside them
        // would fail here. The colours page is left out because a change of colours clears these
        // rows.
        for (const int col : {1, 6, 77, 80}) {
            EXPECT_EQ(s.machine.video.at(5, col).ch, 'x') << script << " column " << col;
        }
    }
}

TEST_F(ConfigurationTest, NewColoursRedrawTheHeader) {
    fill_rect(s.screen, 1, 1, 25, 80, 'x', 0x17);
    run("2"
        "4{Tab}{Esc}Q");
    std::string header;
    for (int c = 26; c < 32; ++c) header += static_cast<char>(s.machine.video.at(1, c).ch);
    EXPECT_EQ(header, "Kestra");
    // The mask keeps the background half of the attribute, which must be the new colour 4.
    EXPECT_EQ(s.machine.video.at(1, 26).attr & 0xF0, 0x40);
    EXPECT_EQ(s.machine.video.at(5, 1).ch, ' ');  // cleared in the new colours
}

TEST_F(ConfigurationTest, PreparerAndIdentificationPages) {
    // A one-character field advances by itself; Enter leaves a long field.
    run("3"
        "XJANE PREPARER{Enter}{Enter}{Enter}{Tab}{Tab}{Tab}221234567{Esc}"
        "4"
        "12345{Esc}Q");
    EXPECT_EQ(s.options.preparer_flags, "XX ");
    EXPECT_EQ(s.options.preparer_name, "JANE PREPARER" + std::string(17, ' '));
    // Nine digits are typed, and the dash and the closing blank that fill the 11 characters are
    // added to them.
    EXPECT_EQ(s.options.preparer_ein, "22-1234567 ");
    EXPECT_EQ(s.options.identification, "12345");
    EXPECT_EQ(s.screen.identification, "12345");
    std::string header;
    for (int c = 14; c < 19; ++c) header += static_cast<char>(s.machine.video.at(1, c).ch);
    EXPECT_EQ(header, "12345");
}

TEST_F(ConfigurationTest, TheMenuReopensOnTheItemAfterTheLastChoice) {
    s.options.colours[0] = "04";
    // If Enter opened the first page again, the colour would stay 04.
    run("1{Esc}{Enter}{F2}{Esc}Q");  // Enter on "2" opens the colours page, whose F2 resets them
    EXPECT_EQ(s.options.colours[0], "01");
    EXPECT_EQ(s.options.data_path, "C:\\KESTRA94");
}

}  // namespace
}  // namespace kestra
