// Saving a return: the file steps through ".$$$" with and without the
// ".BNJ" backup, saves that fail part-way, the save dialog and its names.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/scripted_keys.h"
#include "return_fixture.h"
#include "returns/return_file.h"
#include "returns/return_lock.h"
#include "returns/return_name.h"
#include "returns/save_return.h"

namespace kestra {
namespace {

using test::read_file;
using test::ReturnSession;
using test::write_file;
namespace fs = std::filesystem;

std::string row24(const Session& s) { return test::message_line(s.machine.video); }
std::string row_of(const Session& s, int row) {
    std::string out;
    for (int c = 1; c <= 80; ++c) out += static_cast<char>(s.machine.video.at(row, c).ch);
    return out;
}

// Files written beyond the limit fail as on a full disk, for as long as the
// object lives.
class FullDisk {
  public:
    explicit FullDisk(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

struct SaveTest : test::DataPathTest {
    void SetUp() override {
        DataPathTest::SetUp();
        s.machine.clock.fix({1994, 4, 12, 9, 5, 0});
    }
    std::string encoded() {
        std::vector<uint8_t> b;
        EXPECT_EQ(encode_return(s, b), 0);
        return std::string(b.begin(), b.end());
    }
};

TEST_F(SaveTest, SavedReturnIsTheFileAndNoTemporaryStays) {
    ASSERT_EQ(store_return_file(s, "C:\\DATA", "SMITH", false), 1);
    EXPECT_EQ(read_file(data / "SMITH.NJ4"), encoded());
    EXPECT_FALSE(fs::exists(data / "SMITH.$$$"));
    EXPECT_FALSE(fs::exists(data / "SMITH.BNJ"));
}

TEST_F(SaveTest, BackupKeepsThePreviousReturn) {
    write_file(data / "SMITH.NJ4", "previous return");
    write_file(data / "SMITH.BNJ", "older backup");
    const auto saved_at = fs::file_time_type(std::chrono::hours(24 * 365 * 50));
    fs::last_write_time(data / "SMITH.NJ4", saved_at);
    ASSERT_EQ(store_return_file(s, "C:\\DATA", "SMITH", true), 1);
    EXPECT_EQ(read_file(data / "SMITH.BNJ"), "previous return");
    // The backup keeps the date and time of the save it holds.
    EXPECT_EQ(fs::last_write_time(data / "SMITH.BNJ"), saved_at);
    EXPECT_EQ(read_file(data / "SMITH.NJ4"), encoded());
    EXPECT_FALSE(fs::exists(data / "SMITH.$$$"));
}

TEST_F(SaveTest, FailedSaveLeavesThePreviousReturnAndNoTemporary) {
    const std::string previous(3000, 'P');
    struct Case {
        const char* what;
        rlim_t limit;  // bytes a file may grow to
        bool backup;
    };
    for (const Case& c : {Case{"full disk", 64, false}, Case{"full disk with backup", 64, true},
                          Case{"no room for the backup", 1000, true}}) {
        write_file(data / "SMITH.NJ4", previous);
        write_file(data / "SMITH.BNJ", "older backup");
        int result;
        {
            FullDisk full(c.limit);
            result = store_return_file(s, "C:\\DATA", "SMITH", c.backup);
        }
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(row24(s), "Diskette error (probably full)") << c.what;
        EXPECT_EQ(read_file(data / "SMITH.NJ4"), previous) << c.what;
        EXPECT_FALSE(fs::exists(data / "SMITH.$$$")) << c.what;
        // The previous backup stays whole too.
        EXPECT_EQ(read_file(data / "SMITH.BNJ"), "older backup") << c.what;
        EXPECT_FALSE(fs::exists(data / "SMITH.$$C")) << c.what;
    }
}

// B: holds the shipped definition files: no return is written there.
TEST_F(SaveTest, TheShippedFilesDriveTakesNoReturn) {
    s.machine.dos.map_drive('B', data);
    s.machine.dos.set_read_only('B');
    write_file(data / "SMITH.NJ4", "previous return");
    for (const bool backup : {false, true}) {
        EXPECT_EQ(store_return_file(s, "B:\\", "SMITH", backup), 0);
        EXPECT_EQ(row24(s), "Disk drive error");
        EXPECT_EQ(read_file(data / "SMITH.NJ4"), "previous return");
        EXPECT_FALSE(fs::exists(data / "SMITH.$$$"));
        EXPECT_FALSE(fs::exists(data / "SMITH.BNJ"));
    }
}

// A FIFO or a device in the return's place is not a return: the save
// neither waits on it nor puts the return over it.
TEST_F(SaveTest, ANameThatIsNotARegularFileIsNotSavedOver) {
    ASSERT_EQ(mkfifo((data / "SMITH.NJ4").c_str(), 0600), 0);
    EXPECT_EQ(save_sequence(s, "C:\\DATA\\", "SMITH"), 0);
    EXPECT_EQ(row24(s), "Can't write tax return to disk");
    EXPECT_TRUE(fs::is_fifo(data / "SMITH.NJ4"));
    EXPECT_FALSE(fs::exists(data / "SMITH.$$$"));
}

// A directory that takes no new files stands for a write-protected disk.
TEST_F(SaveTest, ReadOnlyDirectoryKeepsThePreviousReturn) {
    write_file(data / "SMITH.NJ4", "previous return");
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    const auto passed = test::checks_pass_without_root(r.c.path(), [&] {
        for (const bool backup : {false, true}) {
            EXPECT_EQ(store_return_file(s, "C:\\DATA", "SMITH", backup), 0) << backup;
            EXPECT_EQ(row24(s), "Disk drive error") << backup;
            EXPECT_EQ(read_file(data / "SMITH.NJ4"), "previous return") << backup;
            EXPECT_FALSE(fs::exists(data / "SMITH.$$$")) << backup;
            EXPECT_FALSE(fs::exists(data / "SMITH.BNJ")) << backup;
        }
    });
    fs::permissions(data, fs::perms::owner_all);
    if (!passed) GTEST_SKIP() << "no user without root's rights can be taken on";
    EXPECT_TRUE(*passed);
}

TEST_F(SaveTest, DriveNotReadyWritesNothing) {
    EXPECT_EQ(store_return_file(s, "Q:\\", "SMITH", false), 0);
    EXPECT_EQ(row24(s), "Disk drive error");
}

TEST_F(SaveTest, DialogSavesUnderTheTypedNameAndMarksTheDirectory) {
    s.returns.directory.reread = false;
    keys("smith{Tab}JOHN SMITH{F2}");
    ASSERT_EQ(save_return(s), 1);
    const std::string file = read_file(data / "SMITH.NJ4");
    EXPECT_EQ(file.substr(16, 25), "JOHN SMITH" + std::string(15, ' '));
    EXPECT_EQ(s.shell.return_name, "SMITH   ");
    EXPECT_TRUE(s.forms.saved);
    EXPECT_TRUE(s.returns.directory.reread);

    // The same name again: the overwrite question, answered with a backup.
    s.returns.directory.reread = false;
    keys("{F2}1");
    ASSERT_EQ(save_return(s), 1);
    EXPECT_EQ(read_file(data / "SMITH.BNJ"), file);
    EXPECT_FALSE(s.returns.directory.reread);

    // Cancelled at the question: the dialog comes back, Esc leaves it.
    keys("{F2}3{Esc}");
    EXPECT_EQ(save_return(s), 0);
    EXPECT_EQ(read_file(data / "SMITH.BNJ"), file);
}

// Saving another client's return under a name already taken: the question
// names whose return the file holds, so that the answer is not a guess.
TEST_F(SaveTest, OverwriteQuestionNamesTheClientOfTheFileOnTheDisk) {
    // The rows of the question box as it waits for the answer.
    std::string title, client;
    auto answer = [&](const std::string& choice) {
        auto script = std::make_unique<ScriptedKeys>("smith{Tab}MARY JONES{F2}{Dump}" + choice + "{Esc}");
        script->on_dump = [&] {
            title = row_of(s, 9);
            client = row_of(s, 10).substr(16, 44);
            client.erase(client.find_last_not_of(' ') + 1);
        };
        s.machine.set_keys(std::move(script));
        return save_return(s);
    };
    s.shell.client_name = "JOHN SMITH" + std::string(15, ' ');
    ASSERT_EQ(store_return_file(s, "C:\\DATA", "SMITH", false), 1);
    const std::string johns = read_file(data / "SMITH.NJ4");
    ASSERT_EQ(new_return(s, 1), 1);
    EXPECT_EQ(answer("3"), 0);
    EXPECT_NE(title.find("THIS TAX RETURN IS ON FILE ALREADY"), std::string::npos);
    EXPECT_EQ(client, "Client: JOHN SMITH");
    EXPECT_EQ(read_file(data / "SMITH.NJ4"), johns);

    // A file without a header of its own names nobody.
    write_file(data / "SMITH.NJ4", "damaged");
    EXPECT_EQ(answer("3"), 0);
    EXPECT_EQ(client, "Client:");
}

// The dialog starts where the preparer has to type: on the path while it
// names no directory, else on the file name.
TEST_F(SaveTest, DialogOpensOnTheFirstFieldToBeTyped) {
    struct Case {
        const char* data_path;
        const char* script;
    };
    const Case cases[] = {
        {"C:\\DATA", "smith{F2}"},
        {"c:\\data\\", "smith{F2}"},
        {"C:\\NOWHERE", "C:\\DATA{Tab}smith{F2}"},
        {"Q:\\", "C:\\DATA{Tab}smith{F2}"},  // a drive that is not there
    };
    for (const Case& c : cases) {
        fs::remove(data / "SMITH.NJ4");
        s.options.data_path = c.data_path;
        keys(c.script);
        EXPECT_EQ(save_return(s), 1) << c.data_path;
        EXPECT_TRUE(fs::exists(data / "SMITH.NJ4")) << c.data_path;
    }
}

// Esc and F10 cancel the dialog whatever its path field holds: a drive or
// path that is not there does not hold the preparer in it.
TEST_F(SaveTest, EscapeAndF10CancelWithAPathThatIsNotThere) {
    struct Case {
        const char* data_path;
        const char* script;
    };
    const Case cases[] = {
        {"C:\\NOWHERE", "{Esc}"},
        {"C:\\NOWHERE", "{F10}"},
        {"Q:\\", "Q:\\OTHER{Esc}"},
        {"C:\\DATA", "{S-Tab}{C-End}1:\\{F10}"},  // typed over a good path
    };
    for (const Case& c : cases) {
        s.options.data_path = c.data_path;
        keys(c.script);
        EXPECT_EQ(save_return(s), 0) << c.script;
        EXPECT_TRUE(fs::is_empty(data)) << c.script;
        EXPECT_EQ(row24(s), "") << c.script;
    }
    // A path that is not there still keeps the save from going on.
    s.options.data_path = "C:\\NOWHERE";
    std::string message;
    auto script = std::make_unique<ScriptedKeys>("{F2}{Dump}{Esc}");
    script->on_dump = [&] { message = row24(s); };
    s.machine.set_keys(std::move(script));
    EXPECT_EQ(save_return(s), 0);
    EXPECT_EQ(message, "Drive and/or path invalid.");
    EXPECT_TRUE(fs::is_empty(data));
}

TEST_F(SaveTest, NameThatIsNotABaseNameWritesNothing) {
    for (const char* name : {"..", "A.B", "C:X", "A\\B", "A/B", "AB*", "A?"}) {
        // The dialog stays open after the message; the script ends there.
        keys(std::string(name) + "{F2}");
        EXPECT_THROW(save_return(s), ScriptEnded) << name;
        EXPECT_EQ(row24(s), "Invalid filename") << name;
        EXPECT_TRUE(fs::is_empty(data)) << name;
        // Nothing anywhere on the drive but the work file.
        int files = 0;
        for (const auto& e : fs::recursive_directory_iterator(r.c.path()))
            files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1) << name;
    }
}

TEST(ReturnName, OneToEightPlainCharacters) {
    for (const char* good : {"A", "SMITH", "12345678", "O'NEIL", "A-B_C"})
        EXPECT_TRUE(is_return_name(good)) << good;
    for (const char* bad : {"", "123456789", ".", "..", "A.NJ4", "C:", "C:A", "\\A", "A/B", "*", "A?", "A B"})
        EXPECT_FALSE(is_return_name(bad)) << bad;
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// The lock of the return in memory follows its saves: a save under its own
// name keeps the file locked, a cancelled save elsewhere leaves the lock
// where it was, and a file locked by another workstation is not written.
TEST_F(SaveTest, TheReturnsLockFollowsItsSaves) {
    Dos other;
    other.map_drive('C', r.c.path());
    auto locked_elsewhere = [&](const char* path) {
        std::unique_ptr<FileLock> held;
        return other.lock(path, held) == LockResult::InUse;
    };
    ASSERT_EQ(store_return_file(s, "C:\\DATA", "SMITH", false), 1);
    ASSERT_TRUE(lock_return_file(s, "C:\\DATA\\SMITH.NJ4"));
    EXPECT_TRUE(locked_elsewhere("C:\\DATA\\SMITH.NJ4"));

    keys("2");  // replace without a backup
    EXPECT_EQ(save_sequence(s, "C:\\DATA\\", "SMITH"), 1);
    EXPECT_TRUE(locked_elsewhere("C:\\DATA\\SMITH.NJ4")) << "the saved file is locked";

    write_file(data / "JONES.NJ4", "another client");
    keys("3");  // cancel at the overwrite question
    EXPECT_EQ(save_sequence(s, "C:\\DATA\\", "JONES"), 0);
    EXPECT_TRUE(locked_elsewhere("C:\\DATA\\SMITH.NJ4"));
    EXPECT_FALSE(locked_elsewhere("C:\\DATA\\JONES.NJ4"));

    std::unique_ptr<FileLock> theirs;
    ASSERT_EQ(other.lock("C:\\DATA\\JONES.NJ4", theirs), LockResult::Locked);
    EXPECT_EQ(save_sequence(s, "C:\\DATA\\", "JONES"), 0);
    EXPECT_EQ(row24(s), "Tax return is in use at another workstation");
    EXPECT_EQ(read_file(data / "JONES.NJ4"), "another client");
}

}  // namespace
}  // namespace kestra
