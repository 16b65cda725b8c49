// RI94.OPT: the defaults, reading, writing and the colour scheme.
#include "shell/options_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <random>
#include <sstream>

#include "screen/message_line.h"
#include "session.h"
#include "shell/start_up.h"
#include "test_support.h"

namespace kestra {
namespace {

std::string blanks(size_t n) { return std::string(n, ' '); }

struct OptionsFileTest : ::testing::Test {
    test::TempDir tmp;
    Session s;

    OptionsFileTest() {
        std::filesystem::create_directories(tmp / "KESTRA94");
        s.machine.dos.map_drive('C', tmp.path());
        s.machine.dos.change_directory("C:\\KESTRA94");
    }

    std::filesystem::path opt_path() const { return tmp / "KESTRA94" / "RI94.OPT"; }

    void read_text(const std::string& bytes) {
        test::write_file(opt_path(), bytes);
        auto f = s.machine.dos.open("C:\\KESTRA94\\RI94.OPT", OpenMode::Read);
        ASSERT_TRUE(f);
        read_options(s, *f);
    }

    std::string row_text(int row) const {
        std::string t;
        for (int c = 1; c <= 80; ++c) t += static_cast<char>(s.machine.video.at(row, c).ch);
        return t;
    }
};

// The lines the defaults give when the program runs from C:\KESTRA94.
std::string default_file() {
    std::string v = "D";
    for (int i = 0; i < 55; ++i) v += "  0";
    const std::string lines[] = {
        "AC:\\KESTRA94",
        "BC:\\KESTRA94",
        "bC:\\KESTRA94",
        "CC:\\KESTRA94",
        "c00000",
        "D114111YNNYNNYYNNYYYNNN",
        "E01071507111103001515",
        "FN2YYDA",
        "G" + blanks(40),
        "H   ",
        "I   ",
        "J X ",
        "K" + blanks(11),
        "L" + blanks(30),
        "M" + blanks(30),
        "N" + blanks(20),
        "O" + blanks(10),
        "P" + blanks(11),
        "Q" + blanks(6),
        "R" + blanks(12),
        "q" + blanks(30),
        "r" + blanks(9),
        "s" + blanks(8),
        "S21",
        "T  ",
        "U" + blanks(30),
        "V" + v,
        "X" + blanks(52),
        "Y" + blanks(52),
        "Z" + blanks(52),
        "tC:\\KESTRA94",
        "5" + blanks(90),
    };
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

TEST_F(OptionsFileTest, DefaultsAreWrittenExactlyInFileOrder) {
    set_default_options(s);
    EXPECT_NE(row_text(24).find("System options have been set to defaults"), std::string::npos);
    write_options(s);
    EXPECT_EQ(test::read_file(opt_path()), default_file());
    EXPECT_EQ(s.screen.roles.normal, 0x17);
    EXPECT_EQ(s.screen.roles.menu_bar, 0x0F);
}

TEST_F(OptionsFileTest, MonochromeDefaultsUseTheDefaultAttributeBytes) {
    s.shell.display_type = 'M';
    set_default_options(s);
    const AttributeRoles& r = s.screen.roles;
    EXPECT_EQ(s.options.colours[0] + s.options.colours[9], "0015");
    EXPECT_EQ(r.normal, 0x07);
    EXPECT_EQ(r.title, 0x0F);
    EXPECT_EQ(r.key_name, 0x0F);
    EXPECT_EQ(r.line_clear, 0x00);
    EXPECT_EQ(r.menu, 0x07);
    EXPECT_EQ(r.key_label, 0x70);
    EXPECT_EQ(r.menu_bar, 0x70);
}

TEST_F(OptionsFileTest, DefaultsTakeOverTheStandardDirectoryWhenRunFromElsewhere) {
    test::write_file(opt_path(), "BD:\\RETURNS\nD19\nLJANE PREPARER\n");
    std::filesystem::create_directories(tmp / "OTHER");
    s.shell.program_dir = "C:\\OTHER";
    set_default_options(s);
    EXPECT_EQ(s.options.federal_dir, "D:\\RETURNS");
    EXPECT_EQ(s.options.data_path, "C:\\OTHER");
    EXPECT_EQ(s.options.qa_dir, "C:\\KESTRA94");
    EXPECT_EQ(s.options.print_flags.substr(0, 2), "11");
    EXPECT_EQ(s.options.preparer_name.substr(0, 4), "JANE");
}

TEST_F(OptionsFileTest, DefaultsDoNotReadBackTheProgramDirectorysOwnFile) {
    test::write_file(opt_path(), "LJANE PREPARER\nE07010101010101010101\n");
    set_default_options(s);
    write_options(s);
    EXPECT_EQ(test::read_file(opt_path()), default_file());
}

TEST_F(OptionsFileTest, DefaultsOnDriveAUseTheFloppyPaths) {
    s.shell.program_drive = 0;
    s.shell.program_dir = "A:\\";
    set_default_options(s);
    EXPECT_EQ(s.options.data_path, "B:\\");
    EXPECT_EQ(s.options.temp_path, "A:\\");
    EXPECT_EQ(s.options.print_dir, "B:\\");
    EXPECT_EQ(s.options.temp_file_mode, 1);  // A: is not mapped
}

TEST_F(OptionsFileTest, AFileOfOnlyABLineChangesOnlyTheDataPath) {
    set_default_options(s);
    s.options.preparer_name = "SOMEONE" + blanks(23);
    std::string before = format_options(s.options);
    read_text("BD:\\CLIENTS\n");
    EXPECT_EQ(s.options.data_path, "D:\\CLIENTS");
    before.replace(before.find("BC:\\KESTRA94"), 12, "BD:\\CLIENTS");
    EXPECT_EQ(format_options(s.options), before);
}

TEST_F(OptionsFileTest, AFullFileRoundTripsByteForByte) {
    std::string v = "L";
    for (int i = 0; i < 55; ++i) {
        const int values[] = {27, 0, 128, 155, -1, 100, 15, -99, 7};
        char buf[8];
        std::snprintf(buf, sizeof buf, "%3d", values[i % 9]);
        v += buf;
    }
    const std::string lines[] = {
        "AD:\\FEDERAL",
        "BD:\\CLIENTS\\1994",
        "bE:\\PRINT",
        "CF:\\",
        "c12345",
        "D214211NYYNYYNNYYNNNYNN",
        "E09140102030405060708",
        "FY1NNAD",
        "G\\27E" + blanks(36),
        "H-12",
        "I 40",
        "JXYZ",
        "K123-45-6789",
        "LJANE Q PREPARER" + blanks(15),
        "M1 MAIN ST" + blanks(21),
        "NTRENTON" + blanks(13),
        "O08625     ",
        "P22-1234567 ",
        "QABCDEF",
        "R609-555-1212",
        "q" + std::string(30, 'q'),
        "r123456789",
        "sABCDEFGH",
        "S53",
        "TNJ",
        "UFIRM" + blanks(26),
        "V" + v,
        "XQBC:\\QB94" + blanks(18) + "D:\\COMPANION" + blanks(13),
        "Y" + blanks(52),
        "ZZZE:\\" + blanks(22) + "TEXT" + blanks(21),
        "tC:\\WARD",
        "5" + blanks(2) + "5.00" + "999.99" + "-99.99" + " 12.34" + blanks(66),
    };
    std::string file;
    for (const auto& l : lines) file += l + "\r\n";
    read_text(file);
    EXPECT_EQ(s.options.h_adjust_value, -12);
    EXPECT_EQ(s.options.v_adjust_value, 40);
    EXPECT_EQ(s.options.control_codes[2], -128);
    EXPECT_EQ(s.options.fees[0], 500);
    EXPECT_EQ(s.options.fees[2], -9999);
    EXPECT_EQ(s.options.identification, "12345");
    EXPECT_EQ(s.screen.identification, "12345");
    write_options(s);
    EXPECT_EQ(test::read_file(opt_path()), file);
}

TEST_F(OptionsFileTest, ControlCodesBelowMinus99KeepTheLineWidth) {
    set_default_options(s);
    s.options.control_codes[0] = -128;
    s.options.control_codes[1] = -101;
    s.options.control_codes[2] = -100;
    s.options.control_codes[3] = -99;
    write_options(s);
    const std::string text = test::read_file(opt_path());
    const size_t v = text.find("\r\nV") + 2;
    EXPECT_EQ(text.substr(v, 14), "VD128155156-99");
    EXPECT_EQ(text.find("\r\n", v) - v, 167u);
    s.options.control_codes.fill(0);
    read_text(text);
    EXPECT_EQ(s.options.control_codes[0], -128);
    EXPECT_EQ(s.options.control_codes[1], -101);
    EXPECT_EQ(s.options.control_codes[2], -100);
    EXPECT_EQ(s.options.control_codes[3], -99);
}

TEST_F(OptionsFileTest, AFeeTooLargeForSixCharactersDoesNotShiftTheOthers) {
    set_default_options(s);
    s.options.fees[0] = 123'456'78;
    s.options.fees[1] = -1'000'00;
    s.options.fees[2] = 25'00;
    const std::string text = format_options(s.options);
    const size_t f = text.find("\r\n5") + 3;
    EXPECT_EQ(text.substr(f, 18), "999.99-99.99 25.00");
    EXPECT_EQ(text.size() - f, 92u);
}

TEST_F(OptionsFileTest, ColourNumbersGiveTheAttributeRoles) {
    set_default_options(s);
    struct Case {
        const char* line;
        uint8_t normal;
        uint8_t menu;
        uint8_t key_label;
        uint8_t menu_bar;
        bool reset;
    };
    const Case cases[] = {
        {"E09070507111103001515", 0x17, 0x30, 0x71, 0x0F, false},  // 09 on the screen is background 1
        {"E04141414141412001515", 0x4E, 0x40, 0x64, 0x0F, false},  // menu background 12 becomes 4
        {"E01070707111100071515", 0x17, 0x07, 0x71, 0x70, false},  // menu background 0: black bar
        {"E01070707111103031515", 0x17, 0x30, 0x71, 0x0F, true},   // menu text equal to its background
        {"E01010707111103001515", 0x17, 0x30, 0x71, 0x0F, true},   // normal equal to the screen
        {"E01071607111103001515", 0x17, 0x30, 0x71, 0x0F, true},   // 16 is above 15
        {"E0107AB07111103001515", 0x17, 0x30, 0x71, 0x0F, true},   // letters
    };
    for (const Case& c : cases) {
        read_text(std::string(c.line) + "\n");
        EXPECT_EQ(s.screen.roles.normal, c.normal) << c.line;
        EXPECT_EQ(s.screen.roles.menu, c.menu) << c.line;
        EXPECT_EQ(s.screen.roles.key_label, c.key_label) << c.line;
        EXPECT_EQ(s.screen.roles.menu_bar, c.menu_bar) << c.line;
        std::string numbers;
        for (const auto& n : s.options.colours) numbers += n;
        EXPECT_EQ(numbers == "01071507111103001515", c.reset) << c.line;
    }
}

TEST_F(OptionsFileTest, OverLongValuesAreCutToTheirSettings) {
    set_default_options(s);
    const std::string long_path = "D:\\" + std::string(300, 'P');
    read_text("B" + long_path + "\nt" + long_path + "\nL" + std::string(5000, 'N') + "\nXAB" +
              std::string(80, 'D') + "\nF\n");
    EXPECT_EQ(s.options.data_path, long_path.substr(0, 25));
    EXPECT_EQ(s.options.qa_dir, long_path.substr(0, 25));
    EXPECT_EQ(s.options.preparer_name, std::string(30, 'N'));
    EXPECT_EQ(s.options.programs[0].code, "AB");
    EXPECT_EQ(s.options.programs[0].directory, std::string(25, 'D'));
    EXPECT_EQ(s.options.programs[0].text, std::string(25, 'D'));
    EXPECT_EQ(s.options.flags, "N2YYDA");  // an empty "F" line keeps every flag
}

TEST_F(OptionsFileTest, CarriageReturnsAreIgnored) {
    read_text("BD:\\X\r\nFY1NNAD\r\nH  7\r\r\n");
    EXPECT_EQ(s.options.data_path, "D:\\X");
    EXPECT_EQ(s.options.flags, "Y1NNAD");
    EXPECT_EQ(s.options.h_adjust, "  7");
    EXPECT_EQ(s.options.h_adjust_value, 7);
}

TEST_F(OptionsFileTest, LettersInNumbersKeepWhatCannotBeRead) {
    set_default_options(s);
    s.options.control_codes[1] = 44;
    read_text("VM 27ABC  9\n5 12.00xxxxxx  3.00\n");
    EXPECT_EQ(s.options.control_mode, 'M');
    EXPECT_EQ(s.options.control_codes[0], 27);
    EXPECT_EQ(s.options.control_codes[1], 44);
    EXPECT_EQ(s.options.control_codes[2], 9);
    EXPECT_EQ(s.options.fees[0], 1200);
    EXPECT_EQ(s.options.fees[2], 300);
}

TEST_F(OptionsFileTest, RandomBytesAreReadWithoutHarm) {
    std::mt19937 gen(1994);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string keys = "ABbCcDEFGHIJKLMNOPQRqrsSTUVXYZt5\n";
    for (int round = 0; round < 200; ++round) {
        set_default_options(s);
        std::string bytes;
        const int n = byte(gen) * 8;
        for (int i = 0; i < n; ++i) {
            const int b = byte(gen);
            bytes += static_cast<char>(b < 40 ? keys[static_cast<size_t>(b) % keys.size()] : b);
        }
        read_text(bytes);
        EXPECT_LE(s.options.data_path.size(), 25u);
        EXPECT_LE(s.options.temp_path.size(), 25u);
        std::istringstream lines(format_options(s.options));
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            line.pop_back();  // the carriage return
            const size_t width = line[0] == 'V'   ? 167
                                 : line[0] == '5' ? 91
                                 : line[0] == 'X' ? 53
                                 : line[0] == 'E' ? 21
                                                  : 0;
            if (width != 0) {
                EXPECT_EQ(line.size(), width) << line;
            }
        }
        EXPECT_EQ(count, 32);
    }
}

TEST_F(OptionsFileTest, TemporaryFileModeFollowsTheDrives) {
    test::TempDir other;
    s.machine.dos.map_drive('D', other.path());
    struct Case {
        const char* data;
        const char* temp;
        int mode;
    };
    const Case cases[] = {
        {"C:\\KESTRA94", "D:\\", 2},      // different drives
        {"c:\\KESTRA94", "C:\\TEMP", 2},  // same drive, a large disk
        {"Q:\\DATA", "q:\\", 1},          // same drive that is not ready
    };
    for (const Case& c : cases) {
        s.options.data_path = c.data;
        s.options.temp_path = c.temp;
        set_temp_file_mode(s);
        EXPECT_EQ(s.options.temp_file_mode, c.mode) << c.data << " " << c.temp;
    }
}

// Two copies of the program sharing one settings file, each changing some
// settings and writing the file (F2 on a settings screen, or the end of its
// run) in turn: neither undoes the other's changes, a copy that changed
// nothing leaves the file as the other wrote it, and of two changes to one
// setting the later written stands.
TEST_F(OptionsFileTest, TwoCopiesSharingTheFileNeverUndoEachOthersChanges) {
    set_default_options(s);
    write_options(s);
    Session other;
    other.machine.dos.map_drive('C', tmp.path());
    other.machine.dos.change_directory("C:\\KESTRA94");
    for (Session* copy : {&s, &other}) {
        copy->shell.program_dir = "C:\\KESTRA94";
        read_or_default_options(*copy, false);
    }
    other.options.fees[3] = 1250;
    other.options.preparer_name = "ANNA OTHER" + blanks(20);
    other.options.colours[1] = "14";
    write_options(other);
    s.options.fees[1] = 500;
    s.options.print_flags[0] = '3';
    s.options.data_path = "C:\\DATA";
    s.options.colours[2] = "13";
    write_options(s);
    other.options.fees[3] = 2000;
    other.options.fees[1] = 700;
    write_options(other);
    s.options.fees[1] = 600;
    write_options(s);
    write_options(s);

    Session fresh;
    fresh.machine.dos.map_drive('C', tmp.path());
    fresh.shell.program_dir = "C:\\KESTRA94";
    read_or_default_options(fresh, false);
    const Options& o = fresh.options;
    EXPECT_EQ(o.fees[1], 600);
    EXPECT_EQ(o.fees[3], 2000);
    EXPECT_EQ(o.preparer_name, "ANNA OTHER" + blanks(20));
    EXPECT_EQ(o.print_flags, "314111YNNYNNYYNNYYYNNN");
    EXPECT_EQ(o.data_path, "C:\\DATA");
    EXPECT_EQ(o.colours[1], "14");
    EXPECT_EQ(o.colours[2], "13");
}

// A copy started from the defaults ("-I") writes all its settings, as the
// defaults it was asked to take.
TEST_F(OptionsFileTest, ACopyStartedFromTheDefaultsWritesEverySetting) {
    test::write_file(opt_path(), "LSOMEONE ELSE\r\n");
    s.shell.program_dir = "C:\\KESTRA94";
    read_or_default_options(s, true);
    write_options(s);
    EXPECT_EQ(test::read_file(opt_path()), default_file());
}

TEST_F(OptionsFileTest, NoFileIsWrittenWhenItCannotBeCreated) {
    s.machine.dos.change_directory("C:\\");
    s.machine.dos.unmap_drive('C');
    write_options(s);
    EXPECT_FALSE(std::filesystem::exists(tmp / "RI94.OPT"));
}

TEST_F(OptionsFileTest, AFullDiskKeepsTheLastWrittenFile) {
    set_default_options(s);
    write_options(s);
    s.options.preparer_name = "SOMEONE" + blanks(23);
    {
        // Files written beyond 100 bytes fail as on a full disk.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        write_options(s);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(test::read_file(opt_path()), default_file());
    EXPECT_FALSE(std::filesystem::exists(tmp / "KESTRA94" / "RI94OPT.$$$"));
    write_options(s);
    EXPECT_NE(test::read_file(opt_path()).find("LSOMEONE"), std::string::npos);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Every file fault at every call it can strike: RI94.OPT is the whole old
// settings file or the whole new one, flushed before it takes the old one's
// place, and no work file is left.
TEST_F(OptionsFileTest, FileFaultsKeepTheLastSettingsWhole) {
    set_default_options(s);
    const std::string old_settings = "B" + std::string("C:\\OLD\\") + "\n";
    FileFaults faults;
    for (const FileFault f : {FileFault::NoSpace, FileFault::ShortWrite, FileFault::IoError,
                              FileFault::FlushFails, FileFault::RenameFails, FileFault::DriveGone}) {
        for (int nth = 1;; ++nth) {
            ASSERT_LT(nth, 20);
            test::write_file(opt_path(), old_settings);
            // The copy writes all its settings, as one started from the defaults does.
            s.configuration.options_on_disk.reset();
            s.machine.dos.faults = &faults;
            faults.arm(f, nth);
            write_options(s);
            const bool struck = faults.struck();
            faults.disarm();
            s.machine.dos.faults = nullptr;
            if (f == FileFault::FlushFails && nth == 1) {
                EXPECT_TRUE(struck) << "the settings are flushed to the disk before the rename";
            }
            const std::string now = test::read_file(opt_path());
            EXPECT_TRUE(now == old_settings || now == format_options(s.options)) << nth;
            if (struck) {
                EXPECT_EQ(now, old_settings) << nth;
            }
            if (f != FileFault::DriveGone) {
                EXPECT_FALSE(std::filesystem::exists(tmp / "KESTRA94" / "RI94OPT.$$$")) << nth;
            }
            if (!struck) break;
        }
    }
}

}  // namespace
}  // namespace kestra
