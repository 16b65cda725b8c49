// The return file operations: copy and move with the FROM/TO dialog,
// delete with its question, and restore from backups.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "platform/scripted_keys.h"
#include "return_fixture.h"
#include "returns/file_operations.h"

namespace kestra {
namespace {

using test::read_file;
using test::ReturnSession;
using test::TempDir;
using test::write_file;
namespace fs = std::filesystem;

std::string row24(const Session& s) { return test::message_line(s.machine.video); }

struct FileUtilitiesTest : test::DataPathTest {
    TempDir a;
    void SetUp() override {
        DataPathTest::SetUp();
        s.machine.dos.map_drive('A', a.path());
        write_file(data / "ADAMS.NJ4", std::string(3000, 'A'));
        write_file(data / "BAKER.NJ4", std::string(3000, 'B'));
    }
};

TEST_F(FileUtilitiesTest, CopyAndMoveEveryMarkedReturn) {
    keys("{Tab}A:\\{Enter}{F9}{Enter}");
    copy_returns(s);
    EXPECT_EQ(read_file(a / "ADAMS.NJ4"), std::string(3000, 'A'));
    EXPECT_EQ(read_file(a / "BAKER.NJ4"), std::string(3000, 'B'));
    EXPECT_TRUE(fs::exists(data / "ADAMS.NJ4"));
    EXPECT_TRUE(s.returns.directory.reread);

    fs::remove(a / "ADAMS.NJ4");
    keys("{Tab}A:\\{Enter}{Enter}");  // Enter alone takes the highlighted return
    move_returns(s);
    EXPECT_EQ(read_file(a / "ADAMS.NJ4"), std::string(3000, 'A'));
    EXPECT_FALSE(fs::exists(data / "ADAMS.NJ4"));
    EXPECT_TRUE(fs::exists(data / "BAKER.NJ4"));
}

TEST_F(FileUtilitiesTest, CopyToTheSamePathInAnotherCaseSkipsEveryReturn) {
    keys("{Tab}c:\\data\\{Enter}{F9}{Enter}");
    copy_returns(s);
    EXPECT_EQ(read_file(data / "ADAMS.NJ4"), std::string(3000, 'A'));
    EXPECT_EQ(read_file(data / "BAKER.NJ4"), std::string(3000, 'B'));
    EXPECT_EQ(row24(s), "");
}

TEST_F(FileUtilitiesTest, MoveWhoseTargetWriteFailsKeepsTheSource) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = 1000;
    keys("{Tab}A:\\{Enter}{F9}{Enter}");
    setrlimit(RLIMIT_FSIZE, &limit);
    move_returns(s);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(row24(s), "Diskette error (probably full)");
    EXPECT_EQ(read_file(data / "ADAMS.NJ4"), std::string(3000, 'A'));
    EXPECT_EQ(read_file(data / "BAKER.NJ4"), std::string(3000, 'B'));
    EXPECT_TRUE(fs::is_empty(a.path()));
}

// Keys of a script; the file goes away when the key is read.
struct KeysThatRemoveAFile : KeySource {
    ScriptedKeys keys;
    KeyCode when;
    fs::path file;
    KeysThatRemoveAFile(const std::string& script, KeyCode k, fs::path f)
        : keys(script), when(k), file(std::move(f)) {}
    std::optional<KeyCode> next_key(int timeout_ms) override {
        std::optional<KeyCode> k = keys.next_key(timeout_ms);
        if (k == when) fs::remove(file);
        return k;
    }
};

TEST_F(FileUtilitiesTest, CopyStopsAtASourceThatCannotBeOpened) {
    // The file goes while the list is shown, after the directory was read.
    s.machine.set_keys(
        std::make_unique<KeysThatRemoveAFile>("{Tab}A:\\{Enter}{F9}{Enter}", key::F9, data / "ADAMS.NJ4"));
    copy_returns(s);
    EXPECT_EQ(row24(s), "Can't open tax file");
    EXPECT_FALSE(fs::exists(a / "BAKER.NJ4"));
}

TEST_F(FileUtilitiesTest, DeleteAsksOnceAndKeepsBackups) {
    write_file(data / "ADAMS.BNJ", "backup");
    keys("{F9}{Enter}N");
    delete_returns(s);
    EXPECT_TRUE(fs::exists(data / "ADAMS.NJ4"));
    EXPECT_TRUE(fs::exists(data / "BAKER.NJ4"));
    keys("{F9}{Enter}Y");
    delete_returns(s);
    EXPECT_FALSE(fs::exists(data / "ADAMS.NJ4"));
    EXPECT_FALSE(fs::exists(data / "BAKER.NJ4"));
    EXPECT_EQ(read_file(data / "ADAMS.BNJ"), "backup");
}

TEST_F(FileUtilitiesTest, RestoreReplacesTheReturnByItsBackup) {
    write_file(data / "ADAMS.BNJ", "backup of adams");
    write_file(data / "CLARK.BNJ", "backup of clark");
    keys("{F9}{Enter}");
    restore_backups(s);
    EXPECT_EQ(read_file(data / "ADAMS.NJ4"), "backup of adams");
    EXPECT_EQ(read_file(data / "CLARK.NJ4"), "backup of clark");
    EXPECT_FALSE(fs::exists(data / "ADAMS.BNJ"));
    EXPECT_FALSE(fs::exists(data / "CLARK.BNJ"));
    EXPECT_EQ(read_file(data / "BAKER.NJ4"), std::string(3000, 'B'));
}

}  // namespace
}  // namespace kestra
