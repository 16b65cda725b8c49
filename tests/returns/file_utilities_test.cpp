// The return file operations: copy and move with the FROM/TO dialog,
// delete with its question, and restore from backups.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "platform/scripted_keys.h"
#include "return_fixture.h"
#include "returns/file_operations.h"
#include "returns/return_file.h"
#include "returns/return_lock.h"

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

// A copy or move ends with a line that names the return, or how many there
// were, and where they went; when nothing went, there is no such line.
TEST_F(FileUtilitiesTest, CopyAndMoveEndWithALineSayingWhatWentWhere) {
    struct Case {
        bool move;
        const char* keys;
        bool adams_on_a;  // a return of that name is on A: already
        const char* line;
    };
    const Case cases[] = {
        {false, "{Tab}A:\\{Enter}{F9}{Enter}", false, "2 returns copied to A:\\"},
        {false, "{Tab}a:\\clients{Enter}{Home}{Enter}", false, "ADAMS copied to a:\\clients"},
        {true, "{Tab}A:\\CLIENTS\\{Enter}{Down}{Enter}", false, "BAKER moved to A:\\CLIENTS\\"},
        {true, "{Tab}A:\\{Enter}{F9}{Enter}", false, "2 returns moved to A:\\"},
        {true, "{Tab}A:\\{Enter}{F9}{Enter}N", true, "BAKER moved to A:\\"},  // ADAMS kept where it was
        {false, "{Tab}A:\\{Enter}{Home}{Enter}N", true, ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(a.path() / "CLIENTS");
        for (const char* name : {"ADAMS.NJ4", "BAKER.NJ4"}) fs::remove(a / name);
        fs::create_directories(a / "CLIENTS");
        write_file(data / "ADAMS.NJ4", std::string(3000, 'A'));
        write_file(data / "BAKER.NJ4", std::string(3000, 'B'));
        if (c.adams_on_a) write_file(a / "ADAMS.NJ4", "the copy on A:");
        keys(c.keys);
        c.move ? move_returns(s) : copy_returns(s);
        EXPECT_EQ(row24(s), c.line) << c.keys;
    }
}

// A move takes the return's backup with it, keeping the date of the save
// the backup holds; a copy leaves the backup where it is.
TEST_F(FileUtilitiesTest, AMoveTakesTheBackupWithTheReturn) {
    write_file(data / "ADAMS.BNJ", "the backup of ADAMS");
    const auto saved = fs::last_write_time(data / "ADAMS.BNJ") - std::chrono::hours(48);
    fs::last_write_time(data / "ADAMS.BNJ", saved);
    keys("{Tab}A:\\{Enter}{F9}{Enter}");
    copy_returns(s);
    EXPECT_EQ(read_file(data / "ADAMS.BNJ"), "the backup of ADAMS");
    EXPECT_FALSE(fs::exists(a / "ADAMS.BNJ"));

    fs::remove(a / "ADAMS.NJ4");
    fs::remove(a / "BAKER.NJ4");
    keys("{Tab}A:\\{Enter}{F9}{Enter}");
    move_returns(s);
    EXPECT_EQ(read_file(a / "ADAMS.NJ4"), std::string(3000, 'A'));
    EXPECT_EQ(read_file(a / "ADAMS.BNJ"), "the backup of ADAMS");
    EXPECT_EQ(fs::last_write_time(a / "ADAMS.BNJ"), saved);
    EXPECT_EQ(read_file(a / "BAKER.NJ4"), std::string(3000, 'B'));
    EXPECT_FALSE(fs::exists(a / "BAKER.BNJ"));  // it had none
    EXPECT_TRUE(fs::is_empty(data));
}

// Esc and F10 cancel the FROM/TO dialog whatever its paths hold.
TEST_F(FileUtilitiesTest, EscapeAndF10CancelTheDialogWithAPathThatIsNotThere) {
    for (const char* script : {"{Tab}Q:\\NOPE{Esc}", "{Tab}C:\\NOPE{F10}", "Q:\\{Esc}"}) {
        keys(script);
        move_returns(s);
        EXPECT_TRUE(fs::exists(data / "ADAMS.NJ4")) << script;
        EXPECT_TRUE(fs::exists(data / "BAKER.NJ4")) << script;
        EXPECT_TRUE(fs::is_empty(a.path())) << script;
    }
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

// The bytes of a return file: the return in memory with a client name.
std::string return_bytes(Session& s, const std::string& client) {
    const std::string keep = s.shell.client_name;
    s.shell.client_name = client + std::string(25 - client.size(), ' ');
    std::vector<uint8_t> b;
    EXPECT_EQ(encode_return(s, b), 0);
    s.shell.client_name = keep;
    return std::string(b.begin(), b.end());
}

TEST_F(FileUtilitiesTest, RestoreReplacesTheReturnByItsBackup) {
    const std::string adams = return_bytes(s, "ADAMS"), clark = return_bytes(s, "CLARK");
    write_file(data / "ADAMS.BNJ", adams);
    write_file(data / "CLARK.BNJ", clark);
    keys("{F9}{Enter}");
    restore_backups(s);
    EXPECT_EQ(read_file(data / "ADAMS.NJ4"), adams);
    EXPECT_EQ(read_file(data / "CLARK.NJ4"), clark);
    EXPECT_FALSE(fs::exists(data / "ADAMS.BNJ"));
    EXPECT_FALSE(fs::exists(data / "CLARK.BNJ"));
    EXPECT_EQ(read_file(data / "BAKER.NJ4"), std::string(3000, 'B'));
}

// A backup the reader refuses (empty after a crash, or torn) never goes
// over a return: the restore stops there and says which return it kept.
TEST_F(FileUtilitiesTest, RestoreKeepsTheReturnWhenItsBackupIsDamaged) {
    const std::string good = return_bytes(s, "ADAMS");
    for (const std::string& damaged : {std::string(), good.substr(0, good.size() - 5)}) {
        write_file(data / "ADAMS.BNJ", damaged);
        keys("{Enter}");
        restore_backups(s);
        EXPECT_EQ(row24(s), "Error loading tax return - ADAMS.NJ4 kept");
        EXPECT_EQ(read_file(data / "ADAMS.NJ4"), std::string(3000, 'A'));
        EXPECT_EQ(read_file(data / "ADAMS.BNJ"), damaged);
    }
    EXPECT_EQ(s.forms.instances[0].type, 1) << "the return in memory stays";
}

// Copying onto an existing return that cannot be written whole leaves the
// old return; the temporary copy is gone.
TEST_F(FileUtilitiesTest, CopyThatFailsKeepsTheExistingTarget) {
    write_file(a / "ADAMS.NJ4", "the old copy on A:");
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = 1000;
    keys("{Tab}A:\\{Enter}{Enter}Y");
    setrlimit(RLIMIT_FSIZE, &limit);
    copy_returns(s);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(row24(s), "Diskette error (probably full)");
    EXPECT_EQ(read_file(a / "ADAMS.NJ4"), "the old copy on A:");
    EXPECT_FALSE(fs::exists(a / "ADAMS.$$C"));
}

// A return another workstation has open is neither deleted, moved, copied
// onto nor restored over: the operation says so and changes no file, the
// other returns chosen with it included.
TEST_F(FileUtilitiesTest, AReturnInUseAtAnotherWorkstationStopsTheOperationBeforeItChangesAnything) {
    enum class Operation { Delete, Move, CopyOnto, RestoreOnto };
    struct Case {
        Operation operation;
        const char* keys;
        const char* locked;
    };
    const Case cases[] = {
        {Operation::Delete, "{F9}{Enter}Y", "C:\\DATA\\ADAMS.NJ4"},
        {Operation::Move, "{Tab}A:\\{Enter}{F9}{Enter}", "C:\\DATA\\ADAMS.NJ4"},
        {Operation::CopyOnto, "{Tab}A:\\{Enter}{F9}{Enter}YY", "A:\\ADAMS.NJ4"},
        {Operation::RestoreOnto, "{F9}{Enter}", "C:\\DATA\\ADAMS.NJ4"},
    };
    const std::string backup = return_bytes(s, "ADAMS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        write_file(a / "ADAMS.NJ4", "the copy on A:");
        write_file(data / "ADAMS.BNJ", backup);
        write_file(data / "BAKER.BNJ", backup);
        Dos other_workstation;
        other_workstation.map_drive('C', r.c.path());
        other_workstation.map_drive('A', a.path());
        std::unique_ptr<FileLock> held;
        ASSERT_EQ(other_workstation.lock(c.locked, held), LockResult::Locked);
        keys(c.keys);
        switch (c.operation) {
            case Operation::Delete: delete_returns(s); break;
            case Operation::Move: move_returns(s); break;
            case Operation::CopyOnto: copy_returns(s); break;
            case Operation::RestoreOnto: restore_backups(s); break;
        }
        EXPECT_EQ(row24(s), "Tax return is in use at another workstation");
        EXPECT_EQ(read_file(data / "ADAMS.NJ4"), std::string(3000, 'A'));
        EXPECT_EQ(read_file(data / "BAKER.NJ4"), std::string(3000, 'B'));
        EXPECT_EQ(read_file(a / "ADAMS.NJ4"), "the copy on A:");
        EXPECT_FALSE(fs::exists(a / "BAKER.NJ4"));
        EXPECT_TRUE(fs::exists(data / "ADAMS.BNJ"));
        EXPECT_TRUE(fs::exists(data / "BAKER.BNJ"));
    }
}

// A copy or move onto a return that exists asks before it replaces it; No
// keeps that return and goes on with the others.
TEST_F(FileUtilitiesTest, CopyOrMoveOntoAnExistingReturnAsksFirst) {
    struct Case {
        bool move;
        const char* answer;
        bool replaced;
    };
    for (const Case& c : {Case{false, "N", false}, Case{false, "Y", true}, Case{true, "N", false}}) {
        SCOPED_TRACE(std::string(c.move ? "move " : "copy ") + c.answer);
        write_file(data / "ADAMS.NJ4", std::string(3000, 'A'));
        write_file(data / "BAKER.NJ4", std::string(3000, 'B'));
        write_file(a / "ADAMS.NJ4", "the copy on A:");
        fs::remove(a / "BAKER.NJ4");
        keys(std::string("{Tab}A:\\{Enter}{F9}{Enter}") + c.answer);
        c.move ? move_returns(s) : copy_returns(s);
        EXPECT_EQ(read_file(a / "ADAMS.NJ4"), c.replaced ? std::string(3000, 'A') : "the copy on A:");
        EXPECT_EQ(fs::exists(data / "ADAMS.NJ4"), !c.move || !c.replaced);
        EXPECT_EQ(read_file(a / "BAKER.NJ4"), std::string(3000, 'B'));
        EXPECT_EQ(fs::exists(data / "BAKER.NJ4"), !c.move);
    }
}

// Restoring the backup of the return in memory here is this workstation's
// own change; the restored file is that return's, locked against others.
TEST_F(FileUtilitiesTest, RestoringTheReturnInMemoryKeepsItLockedHere) {
    ASSERT_TRUE(lock_return_file(s, "C:\\DATA\\ADAMS.NJ4"));
    const std::string backup = return_bytes(s, "ADAMS");
    write_file(data / "ADAMS.BNJ", backup);
    keys("{Enter}");
    restore_backups(s);
    EXPECT_EQ(read_file(data / "ADAMS.NJ4"), backup);
    Dos other_workstation;
    other_workstation.map_drive('C', r.c.path());
    std::unique_ptr<FileLock> held;
    EXPECT_EQ(other_workstation.lock("C:\\DATA\\ADAMS.NJ4", held), LockResult::InUse);
}

// On a drive that cannot be changed, delete, restore, copy and move say
// so and name the file they left.
TEST_F(FileUtilitiesTest, ADriveThatCannotBeChangedIsReported) {
    write_file(data / "ADAMS.BNJ", return_bytes(s, "ADAMS"));
    s.machine.dos.set_read_only('C');
    keys("{Enter}Y");
    delete_returns(s);
    EXPECT_EQ(row24(s), "Disk drive error - ADAMS.NJ4 kept");
    EXPECT_TRUE(fs::exists(data / "ADAMS.NJ4"));
    keys("{Enter}");
    restore_backups(s);
    EXPECT_EQ(row24(s), "Disk drive error - ADAMS.NJ4 kept");
    EXPECT_EQ(read_file(data / "ADAMS.NJ4"), std::string(3000, 'A'));
    s.machine.dos.set_read_only('C', false);
    s.machine.dos.set_read_only('A');
    keys("{Tab}A:\\{Enter}{Enter}");
    copy_returns(s);
    EXPECT_EQ(row24(s), "Disk drive error");
    EXPECT_TRUE(fs::is_empty(a.path()));
    s.machine.dos.set_read_only('A', false);
    s.machine.dos.set_read_only('C');
    keys("{Tab}A:\\{Enter}{Enter}");
    move_returns(s);
    EXPECT_EQ(row24(s), "Disk drive error - ADAMS.NJ4 kept");
    EXPECT_TRUE(fs::exists(data / "ADAMS.NJ4"));
}

}  // namespace
}  // namespace kestra
