// The DOS file services over a temporary drive map.
#include "platform/dos.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "test_support.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// Sets an environment variable for one scope and puts the old value back.
class EnvSetting {
  public:
    EnvSetting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvSetting() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class DosTest : public ::testing::Test {
  protected:
    DosTest() { dos.map_drive('C', tmp.path()); }
    TempDir tmp;
    Dos dos;
};

TEST_F(DosTest, OpensAnExistingFileWhateverTheCaseOfItsName) {
    write_file(tmp / "KeStRa94" / "Smith.nj4", "return");
    auto f = dos.open("C:\\KESTRA94\\SMITH.NJ4", OpenMode::Read);
    ASSERT_NE(f, nullptr);
    char buf[16] = {};
    EXPECT_EQ(f->read(buf, sizeof buf), 6u);
    EXPECT_EQ(std::string(buf), "return");
    EXPECT_EQ(dos.host_path("c:\\kestra94\\smith.NJ4"), tmp.path() / "KeStRa94" / "Smith.nj4");
}

TEST_F(DosTest, PrefersTheExactSpellingWhenTwoHostNamesDifferOnlyInCase) {
    write_file(tmp / "a.txt", "lower");
    write_file(tmp / "A.TXT", "upper");
    EXPECT_EQ(dos.host_path("C:\\a.txt"), tmp.path() / "a.txt");
    EXPECT_EQ(dos.host_path("C:\\A.txt"), tmp.path() / "A.TXT");
}

TEST_F(DosTest, NewFilesAndDirectoriesGetUpperCaseNames) {
    fs::create_directories(tmp / "data");
    {
        auto f = dos.open("C:\\Data\\new.nj4", OpenMode::Write);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->write_text("abc"));
        EXPECT_TRUE(f->sync());
        EXPECT_TRUE(f->close());
    }
    EXPECT_EQ(read_file(tmp / "data" / "NEW.NJ4"), "abc");
    EXPECT_TRUE(dos.make_directory("C:\\kestra94"));
    EXPECT_TRUE(fs::is_directory(tmp / "KESTRA94"));
    EXPECT_EQ(dos.host_path("C:\\nodir\\file.x"), tmp.path() / "NODIR" / "FILE.X");
}

TEST_F(DosTest, WritingIntoAMissingDirectoryFails) {
    EXPECT_EQ(dos.open("C:\\NODIR\\X.NJ4", OpenMode::Write), nullptr);
    EXPECT_EQ(dos.last_critical_error, CRIT_NONE);
}

TEST_F(DosTest, RefusesPathsThatLeaveTheDrive) {
    fs::create_directories(tmp / "sub");
    const char* refused[] = {
        "C:\\..\\etc\\passwd", "C:\\SUB\\..\\..\\X", "..\\X",        "C:\\SUB/../X",
        "/etc/passwd",         "C:/etc/passwd",      "C:\\SUB\\A*B", "C:\\SUB\\A:B",
    };
    for (const char* p : refused) {
        EXPECT_EQ(dos.host_path(p), std::nullopt) << p;
        EXPECT_EQ(dos.open(p, OpenMode::Read), nullptr) << p;
    }
    EXPECT_EQ(dos.last_critical_error, CRIT_NONE);
}

TEST_F(DosTest, AnUnmappedOrMissingDriveIsNotReady) {
    EXPECT_EQ(dos.host_path("Q:\\X.NJ4"), std::nullopt);
    EXPECT_EQ(dos.last_critical_error, CRIT_NOT_READY);

    dos.last_critical_error = CRIT_NONE;
    dos.map_drive('D', tmp / "gone");
    EXPECT_EQ(dos.open("D:\\X.NJ4", OpenMode::Write), nullptr);
    EXPECT_EQ(dos.last_critical_error, CRIT_NOT_READY);

    dos.last_critical_error = CRIT_NONE;
    EXPECT_EQ(dos.disk_space('Q'), std::nullopt);
    EXPECT_EQ(dos.last_critical_error, CRIT_NOT_READY);

    dos.last_critical_error = CRIT_NONE;
    EXPECT_TRUE(dos.find_all("Q:\\*.*").empty());
    EXPECT_EQ(dos.last_critical_error, CRIT_NOT_READY);
}

TEST_F(DosTest, ADirectoryThatRefusesNewFilesIsWriteProtected) {
    fs::create_directories(tmp / "RO");
    write_file(tmp / "RO" / "OLD.NJ4", "x");
    ::chmod((tmp / "RO").c_str(), 0555);
    const auto passed = test::checks_pass_without_root(tmp.path(), [&] {
        EXPECT_EQ(dos.open("C:\\RO\\NEW.NJ4", OpenMode::Write), nullptr);
        EXPECT_EQ(dos.last_critical_error, CRIT_WRITE_PROTECT);
        dos.last_critical_error = CRIT_NONE;
        EXPECT_NE(dos.open("C:\\RO\\OLD.NJ4", OpenMode::Read), nullptr);
        EXPECT_EQ(dos.last_critical_error, CRIT_NONE);
    });
    ::chmod((tmp / "RO").c_str(), 0755);
    if (!passed) GTEST_SKIP() << "no user without root's rights can be taken on";
    EXPECT_TRUE(*passed);
}

TEST_F(DosTest, RelativePathsFollowTheCurrentDirectoryOfTheirDrive) {
    TempDir other;
    dos.map_drive('D', other.path());
    write_file(tmp / "KESTRA94" / "RI94.OPT", "c");
    write_file(tmp / "KESTRA94" / "DATA" / "A.NJ4", "a");
    write_file(other / "b.nj4", "d");

    EXPECT_EQ(dos.current_drive(), 2);
    EXPECT_EQ(dos.current_directory(2), "C:\\");
    EXPECT_TRUE(dos.change_directory("\\kestra94"));
    EXPECT_EQ(dos.current_directory(2), "C:\\KESTRA94");
    EXPECT_TRUE(dos.exists("RI94.OPT"));
    EXPECT_TRUE(dos.exists("C:RI94.OPT"));
    EXPECT_TRUE(dos.exists("DATA\\A.NJ4"));
    EXPECT_TRUE(dos.exists(".\\DATA\\.\\A.NJ4"));
    EXPECT_FALSE(dos.change_directory("NOSUCH"));
    EXPECT_FALSE(dos.change_directory("RI94.OPT"));
    EXPECT_TRUE(dos.change_directory("data"));
    EXPECT_EQ(dos.current_directory(2), "C:\\KESTRA94\\DATA");

    // Another drive's directory changes without changing the current drive.
    EXPECT_TRUE(dos.change_directory("D:\\"));
    EXPECT_EQ(dos.current_drive(), 2);
    EXPECT_TRUE(dos.select_drive(3));
    EXPECT_TRUE(dos.exists("B.NJ4"));
    EXPECT_TRUE(dos.exists("C:A.NJ4"));
    EXPECT_FALSE(dos.select_drive(16));  // Q: is not mapped
    EXPECT_EQ(dos.current_drive(), 3);
}

// A directory unchanged for a while is read once for all look-ups of names
// in another case; a file added since is still found.
TEST_F(DosTest, NamesInAnotherCaseAreFoundInASettledDirectoryAndAfterItChanges) {
    write_file(tmp / "DATA" / "Smith.nj4", "s");
    const struct timeval past[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimes((tmp / "DATA").c_str(), past), 0);
    EXPECT_EQ(dos.host_path("C:\\DATA\\SMITH.NJ4"), tmp.path() / "DATA" / "Smith.nj4");
    EXPECT_EQ(dos.host_path("C:\\DATA\\JONES.NJ4"), tmp.path() / "DATA" / "JONES.NJ4");
    write_file(tmp / "DATA" / "jones.NJ4", "j");
    const struct timeval later[2] = {{2, 0}, {2, 0}};
    ASSERT_EQ(::utimes((tmp / "DATA").c_str(), later), 0);
    EXPECT_EQ(dos.host_path("C:\\DATA\\JONES.NJ4"), tmp.path() / "DATA" / "jones.NJ4");
    EXPECT_EQ(dos.host_path("C:\\DATA\\SMITH.NJ4"), tmp.path() / "DATA" / "Smith.nj4");
}

// A directory with a sub-second time stamp is read once from shortly after
// its last change on; one with a whole-second stamp only two seconds after
// it; one whose stamp is not that far behind the clock is read again at each
// look-up. A file added without moving the stamp shows which reading a
// look-up used.
TEST_F(DosTest, ADirectoryIsReadOnceFromShortlyAfterItsLastChangeOn) {
    struct timespec now {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    const struct {
        const char* why;
        struct timespec changed;
        bool read_again;
    } cases[] = {
        {"fine stamp, long ago", {1, 500'000'000}, false},
        {"fine stamp, over half a second ago", {now.tv_sec - 1, 400'000'000}, false},
        {"fine stamp, later than now", {now.tv_sec + 3600, 500'000'000}, true},
        {"whole-second stamp, this second", {now.tv_sec, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(tmp / "DATA");
        fs::create_directories(tmp / "DATA");
        write_file(tmp / "DATA" / "Smith.nj4", "s");
        const struct timespec stamp[2] = {c.changed, c.changed};
        ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "DATA").c_str(), stamp, 0), 0);
        Dos fresh;
        fresh.map_drive('C', tmp.path());
        EXPECT_EQ(fresh.host_path("C:\\DATA\\SMITH.NJ4"), tmp.path() / "DATA" / "Smith.nj4");
        write_file(tmp / "DATA" / "jones.NJ4", "j");
        ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "DATA").c_str(), stamp, 0), 0);
        const fs::path jones = c.read_again ? "jones.NJ4" : "JONES.NJ4";
        EXPECT_EQ(fresh.host_path("C:\\DATA\\JONES.NJ4"), tmp.path() / "DATA" / jones);
    }
}

// What this program makes, renames and removes in a directory is entered in
// the name index it read, which look-ups and listings go on using; a file
// another program adds (the directory's stamp moves) is still found.
TEST_F(DosTest, OwnChangesKeepADirectorysNamesAndAnotherProgramsAreNoticed) {
    write_file(tmp / "DATA" / "Smith.nj4", "s");
    write_file(tmp / "DATA" / "smith.NJ4", "s");
    write_file(tmp / "DATA" / "OLD.$$$", "left by an ended run");
    const struct timeval past[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimes((tmp / "DATA").c_str(), past), 0);
    constexpr std::string_view LEFTOVERS[] = {"*.$$$"};
    dos.remove_leftovers("C:\\DATA", LEFTOVERS);
    EXPECT_FALSE(fs::exists(tmp / "DATA" / "OLD.$$$"));
    EXPECT_EQ(dos.host_path("C:\\DATA\\SMITH.NJ4"), tmp.path() / "DATA" / "Smith.nj4");
    const uint64_t one_reading = dos.directory_reads();

    ASSERT_NE(dos.open("C:\\DATA\\NEW.NJ4", OpenMode::Write), nullptr);
    ASSERT_TRUE(write_through_temporary(dos, "C:\\DATA\\R.$$$", "C:\\DATA\\R.OPT",
                                        [](DosFile& f) { return f.write_text("settings"); }));
    ASSERT_TRUE(dos.rename("C:\\DATA\\SMITH.NJ4", "C:\\DATA\\BROWN.NJ4"));
    ASSERT_TRUE(dos.remove("C:\\DATA\\NEW.NJ4"));
    ASSERT_TRUE(dos.make_directory("C:\\DATA\\SUB"));
    ASSERT_NE(dos.claim_name("C:\\DATA", "TEMP!"), nullptr);
    std::vector<std::string> names;
    for (const auto& f : dos.find_all("C:\\DATA\\*.*", true)) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"BROWN.NJ4", "R.OPT", "SMITH.NJ4", "SUB"}));
    // The other spelling of the name renamed takes its place.
    EXPECT_EQ(dos.host_path("C:\\DATA\\SMITH.NJ4"), tmp.path() / "DATA" / "smith.NJ4");
    EXPECT_EQ(dos.directory_reads(), one_reading);

    write_file(tmp / "DATA" / "jones.nj4", "j");
    const struct timeval later[2] = {{2, 0}, {2, 0}};
    ASSERT_EQ(::utimes((tmp / "DATA").c_str(), later), 0);
    EXPECT_EQ(dos.host_path("C:\\DATA\\JONES.NJ4"), tmp.path() / "DATA" / "jones.nj4");
    EXPECT_EQ(dos.directory_reads(), one_reading + 1);
}

// A file another program adds in the same tick of the file system's clock
// as one of this program's changes leaves the stamp as that change set it;
// the directory is read again once the tick is well past.
TEST_F(DosTest, AFileAddedInTheTickOfAnOwnChangeIsFoundOnceTheTickIsPast) {
    fs::create_directories(tmp / "DATA");
    const struct timeval past[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimes((tmp / "DATA").c_str(), past), 0);
    EXPECT_EQ(dos.host_path("C:\\DATA\\LATE.NJ4"), tmp.path() / "DATA" / "LATE.NJ4");
    ASSERT_NE(dos.open("C:\\DATA\\OWN.NJ4", OpenMode::Write), nullptr);
    struct stat own;
    ASSERT_EQ(::stat((tmp / "DATA").c_str(), &own), 0);
    write_file(tmp / "DATA" / "late.nj4", "l");
    const struct timespec stamp[2] = {own.st_mtim, own.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "DATA").c_str(), stamp, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(dos.host_path("C:\\DATA\\LATE.NJ4"), tmp.path() / "DATA" / "late.nj4");
}

// Sessions one after another in one process share what they read: the
// changes each makes keep the directory's names for the next.
TEST_F(DosTest, DosesThatShareTheirNamesReadADirectoryOnceForAll) {
    write_file(tmp / "DATA" / "Smith.nj4", "s");
    const struct timeval past[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimes((tmp / "DATA").c_str(), past), 0);
    EXPECT_EQ(dos.host_path("C:\\DATA\\SMITH.NJ4"), tmp.path() / "DATA" / "Smith.nj4");
    ASSERT_NE(dos.open("C:\\DATA\\REPORT.RPT", OpenMode::Write), nullptr);
    Dos next;
    next.map_drive('C', tmp.path());
    next.share_name_indexes(dos.name_indexes());
    EXPECT_EQ(next.host_path("C:\\DATA\\SMITH.NJ4"), tmp.path() / "DATA" / "Smith.nj4");
    EXPECT_TRUE(next.remove("C:\\DATA\\REPORT.RPT"));
    EXPECT_EQ(dos.host_path("C:\\DATA\\SMITH.NJ4"), tmp.path() / "DATA" / "Smith.nj4");
    EXPECT_EQ(dos.directory_reads() + next.directory_reads(), 1u);
}

TEST_F(DosTest, AListingLimitedToItsFirstEntriesInNameOrder) {
    for (const char* name : {"C.NJ4", "a.nj4", "B.NJ4", "b.nj4"}) write_file(tmp / name, "");
    std::vector<std::string> names;
    for (const auto& f : dos.find_all("C:\\*.NJ4", false, 2)) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.NJ4", "B.NJ4"}));
}

TEST_F(DosTest, FindsDosNamesByWildcardInNameOrder) {
    write_file(tmp / "DATA" / "SMITH.NJ4", "12345");
    write_file(tmp / "DATA" / "jones.nj4", "1");
    write_file(tmp / "DATA" / "README", "");
    write_file(tmp / "DATA" / "SMITH.R94", "");
    write_file(tmp / "DATA" / "a long name.nj4", "");
    write_file(tmp / "DATA" / "TOOLONGNAME.NJ4", "");
    write_file(tmp / "DATA" / "X.NJ44", "");
    fs::create_directories(tmp / "DATA" / "SUB.NJ4");

    auto names = [&](std::string_view pattern, bool dirs = false) {
        std::vector<std::string> out;
        for (const auto& f : dos.find_all(pattern, dirs)) out.push_back(f.name);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names("C:\\DATA\\*.NJ4"), (V{"JONES.NJ4", "SMITH.NJ4"}));
    EXPECT_EQ(names("C:\\data\\*.nj4", true), (V{"JONES.NJ4", "SMITH.NJ4", "SUB.NJ4"}));
    EXPECT_EQ(names("C:\\DATA\\*.*"), (V{"JONES.NJ4", "README", "SMITH.NJ4", "SMITH.R94"}));
    EXPECT_EQ(names("C:\\DATA\\*"), (V{"README"}));
    EXPECT_EQ(names("C:\\DATA\\SMITH.*"), (V{"SMITH.NJ4", "SMITH.R94"}));
    EXPECT_EQ(names("C:\\DATA\\?????.NJ4"), (V{"JONES.NJ4", "SMITH.NJ4"}));
    EXPECT_EQ(names("C:\\DATA\\????.NJ4"), (V{}));
    EXPECT_EQ(names("C:\\DATA\\S*.R?4"), (V{"SMITH.R94"}));
    EXPECT_EQ(names("C:\\DATA\\NONE.NJ4"), (V{}));
    EXPECT_EQ(dos.last_critical_error, CRIT_NONE);

    ASSERT_TRUE(dos.change_directory("C:\\DATA"));
    EXPECT_EQ(names("*.R94"), (V{"SMITH.R94"}));
    EXPECT_EQ(names("C:*.R94"), (V{"SMITH.R94"}));
}

TEST_F(DosTest, FindFirstAndNextGiveSizeAndPackedLocalDateAndTime) {
    write_file(tmp / "A.NJ4", "12345");
    write_file(tmp / "B.NJ4", "");
    std::tm tm{};
    tm.tm_year = 1995 - 1900;
    tm.tm_mon = 3;  // April
    tm.tm_mday = 14;
    tm.tm_hour = 17;
    tm.tm_min = 45;
    tm.tm_sec = 31;
    tm.tm_isdst = -1;
    const struct timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "A.NJ4").c_str(), times, 0), 0);

    auto a = dos.find_first("C:\\*.NJ4");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "A.NJ4");
    EXPECT_EQ(a->size, 5u);
    EXPECT_FALSE(a->directory);
    EXPECT_EQ(a->date, ((1995 - 1980) << 9) | (4 << 5) | 14);
    EXPECT_EQ(a->time, (17 << 11) | (45 << 5) | 15);
    auto b = dos.find_next();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name, "B.NJ4");
    EXPECT_EQ(dos.find_next(), std::nullopt);
    EXPECT_EQ(dos.find_first("C:\\*.XYZ"), std::nullopt);
}

TEST(DosNames, PackingAndNameRules) {
    EXPECT_EQ(pack_dos_date(1994, 12, 20), ((14 << 9) | (12 << 5) | 20));
    EXPECT_EQ(pack_dos_date(1970, 1, 1), pack_dos_date(1980, 1, 1));
    EXPECT_EQ(pack_dos_time(23, 59, 59), ((23 << 11) | (59 << 5) | 29));

    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"SMITH.NJ4", true},    {"smith.nj4", true},   {"A", true},
        {"12345678.123", true}, {"A_B-C~1.$$$", true}, {"123456789", false},
        {"A.1234", false},      {"A.", false},         {".NJ4", false},
        {"A B.NJ4", false},     {"A.B.C", false},      {"A*.NJ4", false},
        {"..", false},          {"", false},           {"\xC3\xA9.NJ4", false},
        {"A+B", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_dos_file_name(c.name), c.valid) << c.name;

    EXPECT_TRUE(dos_name_matches("*.*", "README"));
    EXPECT_TRUE(dos_name_matches("*.nj4", "SMITH.NJ4"));
    EXPECT_TRUE(dos_name_matches("SM?TH.NJ4", "smith.nj4"));
    EXPECT_TRUE(dos_name_matches("A?.TXT", "A.TXT"));  // '?' also matches the padding
    EXPECT_FALSE(dos_name_matches("*", "A.TXT"));
    EXPECT_FALSE(dos_name_matches("*.NJ4", "SMITH.NJ"));
}

TEST_F(DosTest, RenameRefusesAnExistingTargetAndReplaceOverwritesIt) {
    write_file(tmp / "OLD.NJ4", "old");
    write_file(tmp / "TAKEN.NJ4", "taken");
    EXPECT_FALSE(dos.rename("C:\\OLD.NJ4", "C:\\TAKEN.NJ4"));
    EXPECT_EQ(read_file(tmp / "TAKEN.NJ4"), "taken");
    EXPECT_TRUE(dos.rename("C:\\old.nj4", "C:\\new.nj4"));
    EXPECT_FALSE(fs::exists(tmp / "OLD.NJ4"));
    EXPECT_EQ(read_file(tmp / "NEW.NJ4"), "old");
    EXPECT_FALSE(dos.rename("C:\\MISSING.NJ4", "C:\\OTHER.NJ4"));

    EXPECT_TRUE(dos.replace("C:\\NEW.NJ4", "C:\\TAKEN.NJ4"));
    EXPECT_EQ(read_file(tmp / "TAKEN.NJ4"), "old");
    EXPECT_FALSE(fs::exists(tmp / "NEW.NJ4"));

    TempDir other;
    dos.map_drive('D', other.path());
    EXPECT_FALSE(dos.rename("C:\\TAKEN.NJ4", "D:\\TAKEN.NJ4"));
    EXPECT_FALSE(dos.replace("C:\\TAKEN.NJ4", "D:\\TAKEN.NJ4"));
}

TEST_F(DosTest, RemoveDeletesFilesOnly) {
    write_file(tmp / "x.nj4", "");
    fs::create_directories(tmp / "DIR");
    EXPECT_TRUE(dos.remove("C:\\X.NJ4"));
    EXPECT_FALSE(fs::exists(tmp / "x.nj4"));
    EXPECT_FALSE(dos.remove("C:\\X.NJ4"));
    EXPECT_FALSE(dos.remove("C:\\DIR"));
    EXPECT_TRUE(dos.is_directory("C:\\dir"));
    EXPECT_TRUE(dos.remove_directory("C:\\dir"));
    EXPECT_FALSE(dos.is_directory("C:\\DIR"));
}

TEST_F(DosTest, FileOperations) {
    {
        auto f = dos.open("C:\\F.BIN", OpenMode::Write);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->write("abcdef", 6), 6u);
    }
    {
        auto f = dos.open("C:\\F.BIN", OpenMode::Update);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->size(), 6);
        EXPECT_TRUE(f->seek(2));
        EXPECT_EQ(f->get_byte(), 'c');
        EXPECT_TRUE(f->seek(4));
        EXPECT_EQ(f->write("XY", 2), 2u);
        EXPECT_EQ(f->tell(), 6);
        EXPECT_EQ(f->get_byte(), -1);
        EXPECT_TRUE(f->eof());
    }
    {
        auto f = dos.open("C:\\F.BIN", OpenMode::Append);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->write_text("!"));
    }
    EXPECT_EQ(read_file(tmp / "F.BIN"), "abcdXY!");
    EXPECT_EQ(dos.open("C:\\NONE.BIN", OpenMode::Update), nullptr);
    EXPECT_EQ(dos.open("C:\\", OpenMode::Read), nullptr);
}

TEST_F(DosTest, DiskSpaceOfAMappedDrive) {
    auto s = dos.disk_space('c');
    ASSERT_TRUE(s);
    EXPECT_GT(s->total, 0u);
    EXPECT_LE(s->free, s->total);
}

TEST(DosDrives, MapFromTheEnvironment) {
    TempDir tmp;
    const fs::path home = tmp / "home";
    const fs::path shipped = tmp / "shipped";
    fs::create_directories(shipped);
    EnvSetting kestra_home("KESTRA_HOME", home.c_str());
    EnvSetting drive_e("KESTRA_DRIVE_E", (tmp / "e").c_str());
    EnvSetting drive_b("KESTRA_DRIVE_B", nullptr);
    Dos dos;
    map_drives_from_environment(dos, shipped);
    EXPECT_TRUE(fs::is_directory(home));
    EXPECT_EQ(dos.drive_root('C'), home);
    EXPECT_EQ(dos.drive_root('B'), shipped);
    EXPECT_EQ(dos.drive_root('E'), tmp / "e");
    EXPECT_EQ(dos.drive_root('D'), std::nullopt);
    EXPECT_EQ(dos.current_drive(), 2);
}

// B: without KESTRA_DRIVE_B: an installation's share/kestra beside its bin,
// else the data directory of a build tree beside the program, else the
// build's own data directory.
TEST(DosDrives, ShippedDataIsFoundFromTheProgramsPlace) {
    const struct {
        bool installed, beside;
        const char* found;
    } cases[] = {{true, false, "share/kestra"},
                 {false, true, "bin/data"},
                 {true, true, "share/kestra"},
                 {false, false, "built"}};
    for (const auto& c : cases) {
        TempDir tmp;
        fs::create_directories(tmp / "bin");
        if (c.installed) fs::create_directories(tmp / "share" / "kestra");
        if (c.beside) fs::create_directories(tmp / "bin" / "data");
        EXPECT_EQ(shipped_data_directory(tmp / "bin", "../share/kestra", tmp / "built"), tmp / c.found)
            << c.found;
    }
    EXPECT_EQ(shipped_data_directory({}, "../share/kestra", "/built"), fs::path("/built"));
}

TEST(DosDrives, WorkingAreaDefaultsUnderTheXdgDataHome) {
    EnvSetting kestra_home("KESTRA_HOME", nullptr);
    EnvSetting xdg("XDG_DATA_HOME", "/xdg/data");
    EnvSetting home("HOME", "/home/preparer");
    EXPECT_EQ(default_working_area(), fs::path("/xdg/data/kestra"));
    EnvSetting no_xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(default_working_area(), fs::path("/home/preparer/.local/share/kestra"));
}

using test::file_mode;

bool is_link(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A drive whose directory holds links: into the drive, out of it, and to
// nothing.
class DosLinkTest : public ::testing::Test {
  protected:
    DosLinkTest() {
        dos.map_drive('C', drive.path());
        fs::create_directories(drive / "DATA");
        write_file(drive / "DATA" / "SMITH.NJ4", "inside");
        write_file(outside / "SECRET", "outside");
        fs::create_symlink(drive / "DATA", drive / "INSIDE");
        fs::create_symlink(drive / "DATA" / "SMITH.NJ4", drive / "DATA" / "ALIAS.NJ4");
        fs::create_symlink(outside.path(), drive / "LINKED");
        fs::create_symlink(outside / "SECRET", drive / "DATA" / "OUT.NJ4");
        fs::create_symlink(outside / "NEW", drive / "DATA" / "DANGLING.NJ4");
    }
    TempDir drive;
    TempDir outside;
    Dos dos;
};

TEST_F(DosLinkTest, ALinkIsFollowedOnlyWithinItsDrive) {
    EXPECT_TRUE(dos.is_directory("C:\\INSIDE"));
    EXPECT_NE(dos.open("C:\\INSIDE\\SMITH.NJ4", OpenMode::Read), nullptr);
    EXPECT_NE(dos.open("C:\\DATA\\ALIAS.NJ4", OpenMode::Read), nullptr);
    // Out of the drive, or to nothing: no path at all, for reading or writing.
    EXPECT_FALSE(dos.is_directory("C:\\LINKED"));
    EXPECT_FALSE(dos.host_path("C:\\LINKED\\SECRET"));
    for (const char* path :
         {"C:\\LINKED\\SECRET", "C:\\LINKED\\NEW.NJ4", "C:\\DATA\\OUT.NJ4", "C:\\DATA\\DANGLING.NJ4"}) {
        for (const OpenMode mode : {OpenMode::Read, OpenMode::Write, OpenMode::Append, OpenMode::Update})
            EXPECT_EQ(dos.open(path, mode), nullptr) << path;
        EXPECT_FALSE(dos.exists(path)) << path;
        EXPECT_FALSE(dos.make_directory(std::string(path) + "\\SUB")) << path;
    }
    EXPECT_EQ(read_file(outside / "SECRET"), "outside");
    EXPECT_FALSE(fs::exists(outside / "NEW"));
    EXPECT_FALSE(fs::exists(outside / "NEW.NJ4"));
    // A listing shows what the drive holds, not what lies beyond it.
    std::vector<std::string> names;
    for (const FindData& f : dos.find_all("C:\\DATA\\*.NJ4")) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ALIAS.NJ4", "SMITH.NJ4"}));
}

TEST_F(DosLinkTest, ATemporaryFileIsMadeNewAndPrivateNeverWrittenThroughAName) {
    for (const char* name : {"OUT.NJ4", "DANGLING.NJ4", "ALIAS.NJ4"}) {
        const std::string path = std::string("C:\\DATA\\") + name;
        auto f = dos.open(path, OpenMode::Temporary);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f->write_text("temporary"));
        EXPECT_TRUE(f->close());
        EXPECT_FALSE(is_link(drive / "DATA" / name)) << name;
        EXPECT_EQ(file_mode(drive / "DATA" / name), 0600u) << name;
        EXPECT_EQ(read_file(drive / "DATA" / name), "temporary") << name;
    }
    EXPECT_EQ(read_file(outside / "SECRET"), "outside");
    EXPECT_FALSE(fs::exists(outside / "NEW"));
    EXPECT_EQ(read_file(drive / "DATA" / "SMITH.NJ4"), "inside");
    // A leftover is replaced; a temporary file another copy still writes is not.
    write_file(drive / "DATA" / "SMITH.$$$", "left by a kill");
    {
        auto again = dos.open("C:\\DATA\\SMITH.$$$", OpenMode::Temporary);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(dos.open("C:\\DATA\\SMITH.$$$", OpenMode::Temporary), nullptr);
    }
    EXPECT_EQ(read_file(drive / "DATA" / "SMITH.$$$"), "");
}

TEST_F(DosLinkTest, AReplaceTakesTheNameAndTheModeOfTheFileItReplaces) {
    ::chmod((drive / "DATA" / "SMITH.NJ4").c_str(), 0640);
    for (const char* target : {"C:\\DATA\\SMITH.NJ4", "C:\\DATA\\OUT.NJ4"}) {
        auto f = dos.open("C:\\DATA\\SMITH.$$$", OpenMode::Temporary);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->write_text("saved"));
        EXPECT_TRUE(f->close());
        EXPECT_TRUE(dos.replace("C:\\DATA\\SMITH.$$$", target)) << target;
    }
    EXPECT_EQ(read_file(drive / "DATA" / "SMITH.NJ4"), "saved");
    EXPECT_EQ(file_mode(drive / "DATA" / "SMITH.NJ4"), 0640u);
    // The link planted at the target is replaced, not followed.
    EXPECT_FALSE(is_link(drive / "DATA" / "OUT.NJ4"));
    EXPECT_EQ(read_file(drive / "DATA" / "OUT.NJ4"), "saved");
    EXPECT_EQ(read_file(outside / "SECRET"), "outside");
}

TEST_F(DosLinkTest, LeftoversNobodyHoldsAreRemoved) {
    for (const char* name : {"SMITH.$$$", "SMITH.$$C", "JONES.$$$", "SMITH.NJ4.Ab12Cd"})
        write_file(drive / "DATA" / name, "left");
    auto held = dos.open("C:\\DATA\\JONES.$$$", OpenMode::Temporary);
    ASSERT_NE(held, nullptr);
    const std::string_view patterns[] = {"*.$$$", "*.$$C"};
    dos.remove_leftovers("C:\\DATA", patterns);
    EXPECT_FALSE(fs::exists(drive / "DATA" / "SMITH.$$$"));
    EXPECT_FALSE(fs::exists(drive / "DATA" / "SMITH.$$C"));
    EXPECT_FALSE(fs::exists(drive / "DATA" / "SMITH.NJ4.Ab12Cd"));
    EXPECT_TRUE(fs::exists(drive / "DATA" / "JONES.$$$"));
    EXPECT_EQ(read_file(drive / "DATA" / "SMITH.NJ4"), "inside");
    EXPECT_EQ(read_file(outside / "SECRET"), "outside");
}

}  // namespace
}  // namespace kestra
