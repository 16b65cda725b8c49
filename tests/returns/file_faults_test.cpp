// Saving, backing up, copying, moving and restoring under every injected
// file fault at every call it can strike: the previous files stay whole,
// the failure is told with its message, and a success is complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "forms/work_file.h"
#include "platform/file_faults.h"
#include "return_fixture.h"
#include "returns/file_operations.h"
#include "returns/return_file.h"
#include "returns/save_return.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;
namespace fs = std::filesystem;

constexpr FileFault ALL_FAULTS[] = {FileFault::NoSpace,    FileFault::ShortWrite,  FileFault::IoError,
                                    FileFault::FlushFails, FileFault::RenameFails, FileFault::DriveGone};
constexpr int MAX_CALLS = 60;

const char* fault_name(FileFault f) {
    switch (f) {
        case FileFault::NoSpace: return "no space";
        case FileFault::ShortWrite: return "short write";
        case FileFault::IoError: return "I/O error";
        case FileFault::FlushFails: return "failed flush";
        case FileFault::RenameFails: return "failed rename";
        case FileFault::DriveGone: return "drive gone";
    }
    return "?";
}

std::string row24(const Session& s) { return test::message_line(s.machine.video); }

struct FileFaultsTest : test::DataPathTest {
    TempDir a;
    FileFaults faults;
    std::string previous, older, target_copy;
    void SetUp() override {
        DataPathTest::SetUp();
        s.machine.dos.map_drive('A', a.path());
        s.machine.clock.fix({1994, 4, 12, 9, 5, 0});
        previous = bytes_with_client("PREVIOUS");
        older = bytes_with_client("OLDER");
        target_copy = bytes_with_client("ON DRIVE A");
        s.machine.dos.faults = &faults;
    }
    void TearDown() override { s.machine.dos.faults = nullptr; }
    std::string bytes_with_client(const std::string& client) {
        const std::string keep = s.shell.client_name;
        s.shell.client_name = client + std::string(25 - client.size(), ' ');
        std::vector<uint8_t> b;
        EXPECT_EQ(encode_return(s, b), 0);
        s.shell.client_name = keep;
        return std::string(b.begin(), b.end());
    }
    void files(const std::string& nj4, const std::string& bnj) {
        s.machine.dos.faults = nullptr;
        for (const auto& e : fs::directory_iterator(data)) fs::remove(e.path());
        for (const auto& e : fs::directory_iterator(a.path())) fs::remove(e.path());
        write_file(data / "SMITH.NJ4", nj4);
        if (!bnj.empty()) write_file(data / "SMITH.BNJ", bnj);
        s.machine.dos.faults = &faults;
        s.screen.message_showing = false;
        show_message(s.screen, 2);
        clear_message_line();
    }
    void clear_message_line() {
        for (int c = 1; c <= 80; ++c) s.machine.video.at(24, c).ch = ' ';
        s.screen.message_showing = false;
    }
    // No temporary file is left beside the returns (unless the drive went,
    // which leaves it where nothing can reach it).
    void expect_no_temporaries(const fs::path& dir, FileFault f, const std::string& what) {
        if (f == FileFault::DriveGone) return;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string ext = e.path().extension().string();
            EXPECT_TRUE(ext != ".$$$" && ext != ".$$C") << what << ": " << e.path();
        }
    }
    // Runs the operation under the fault at each call it can strike, until
    // the operation gets through without it.
    template <class Run, class Check>
    void sweep(FileFault f, Run run, Check check) {
        for (int nth = 1; nth <= MAX_CALLS; ++nth) {
            const std::string what = std::string(fault_name(f)) + " at call " + std::to_string(nth);
            faults.arm(f, nth);
            const bool ok = run();
            const bool struck = faults.struck();
            faults.disarm();
            check(ok, struck, what);
            if (!struck) return;
        }
        ADD_FAILURE() << fault_name(f) << " still strikes after " << MAX_CALLS << " calls";
    }
};

TEST_F(FileFaultsTest, SaveAndBackupKeepThePreviousFiles) {
    const std::set<std::string> messages = {"Diskette error (probably full)", "Invalid filename",
                                            "Disk drive error", "Can't write tax return to disk"};
    for (const bool backup : {false, true}) {
        for (const FileFault f : ALL_FAULTS) {
            sweep(
                f,
                [&] {
                    files(previous, older);
                    return store_return_file(s, "C:\\DATA", "SMITH", backup) == 1;
                },
                [&](bool ok, bool struck, const std::string& what) {
                    const std::string nj4 = read_file(data / "SMITH.NJ4"),
                                      bnj = read_file(data / "SMITH.BNJ");
                    if (ok) {
                        EXPECT_FALSE(struck && f == FileFault::DriveGone) << what;
                        EXPECT_EQ(nj4.size(), bytes_with_client(" ").size()) << what;
                        EXPECT_NE(nj4, previous) << what;
                        EXPECT_EQ(bnj, backup ? previous : older) << what;
                    } else {
                        EXPECT_TRUE(struck) << what;
                        EXPECT_EQ(nj4, previous) << what;
                        EXPECT_TRUE(bnj == older || (backup && bnj == previous)) << what;
                        EXPECT_TRUE(messages.count(row24(s))) << what << ": " << row24(s);
                    }
                    expect_no_temporaries(data, f, what);
                });
        }
    }
}

// A move takes the return's backup with it: each of the two files is whole
// at its source or at its target whatever fault strikes, and the source
// goes only once its target is whole.
TEST_F(FileFaultsTest, CopyAndMoveKeepTheTargetWholeAndTheSourceUntilDone) {
    std::set<std::string> messages;
    for (const char* m : {"Can't open tax file", "Can't create tax file", "Diskette error (probably full)",
                          "Disk drive error"}) {
        messages.insert(m);
        messages.insert(std::string(m) + " - SMITH.BNJ kept");
    }
    messages.insert("Disk drive error - SMITH.NJ4 kept");
    for (const bool move : {false, true}) {
        for (const FileFault f : ALL_FAULTS) {
            sweep(
                f,
                [&] {
                    files(previous, older);
                    s.machine.dos.faults = nullptr;
                    write_file(a / "SMITH.NJ4", target_copy);
                    s.machine.dos.faults = &faults;
                    keys("{Tab}A:\\{Enter}{Enter}Y");
                    copy_or_move_returns(s, move);
                    return row24(s) == (move ? "SMITH moved to A:\\" : "SMITH copied to A:\\");
                },
                [&](bool ok, bool struck, const std::string& what) {
                    const std::string target = read_file(a / "SMITH.NJ4");
                    EXPECT_TRUE(target == previous || target == target_copy) << what;
                    const bool backup_at_source = fs::exists(data / "SMITH.BNJ");
                    if (backup_at_source) {
                        EXPECT_EQ(read_file(data / "SMITH.BNJ"), older) << what;
                    }
                    if (fs::exists(a / "SMITH.BNJ")) {
                        EXPECT_EQ(read_file(a / "SMITH.BNJ"), older) << what;
                    }
                    if (ok) {
                        EXPECT_FALSE(struck && f == FileFault::DriveGone) << what;
                        EXPECT_EQ(target, previous) << what;
                        EXPECT_EQ(fs::exists(data / "SMITH.NJ4"), !move) << what;
                        EXPECT_EQ(backup_at_source, !move) << what;
                        EXPECT_EQ(fs::exists(a / "SMITH.BNJ"), move) << what;
                    } else {
                        EXPECT_TRUE(struck) << what;
                        EXPECT_TRUE(messages.count(row24(s))) << what << ": " << row24(s);
                        // The return leaves its source only after the whole
                        // backup is at the target; the backup goes last.
                        if (fs::exists(data / "SMITH.NJ4")) {
                            EXPECT_EQ(read_file(data / "SMITH.NJ4"), previous) << what;
                        } else {
                            EXPECT_EQ(target, previous) << what;
                            EXPECT_EQ(row24(s), "Disk drive error - SMITH.BNJ kept") << what;
                        }
                        EXPECT_TRUE(backup_at_source) << what;
                    }
                    expect_no_temporaries(a.path(), f, what);
                });
        }
    }
}

TEST_F(FileFaultsTest, RestoreKeepsTheReturnUnlessTheWholeBackupTakesItsPlace) {
    for (const FileFault f : ALL_FAULTS) {
        sweep(
            f,
            [&] {
                files(previous, older);
                keys("{Enter}");
                restore_backups(s);
                return row24(s).empty();
            },
            [&](bool ok, bool struck, const std::string& what) {
                const std::string nj4 = read_file(data / "SMITH.NJ4");
                if (ok) {
                    EXPECT_FALSE(struck && f == FileFault::DriveGone) << what;
                    EXPECT_EQ(nj4, older) << what;
                    EXPECT_FALSE(fs::exists(data / "SMITH.BNJ")) << what;
                } else {
                    EXPECT_TRUE(struck) << what;
                    EXPECT_EQ(nj4, previous) << what;
                    EXPECT_EQ(read_file(data / "SMITH.BNJ"), older) << what;
                    EXPECT_NE(row24(s).find("SMITH.NJ4 kept"), std::string::npos) << what << ": " << row24(s);
                }
            });
    }
}

// The work file of a multi-copy form fails with its message; what is in
// memory still saves as a file the reader takes.
TEST_F(FileFaultsTest, WorkFileFaultsAreReported) {
    for (const FileFault f :
         {FileFault::NoSpace, FileFault::ShortWrite, FileFault::IoError, FileFault::DriveGone}) {
        int reported = 0;
        for (int nth = 1; nth <= 16; ++nth) {
            test::ReturnSession fresh{1, 1};  // mode 1: every access opens the work file
            Session& t = fresh.s;
            t.machine.dos.faults = &faults;
            faults.arm(f, nth);
            // Two copies, each made resident in turn: the other goes to the
            // work file and comes back from it.
            const int first = add_form(t, 5);
            const int second = add_form(t, 5);
            load_form_screen(t, 5);
            select_copy(t, 5, second);
            select_copy(t, 5, first);
            ASSERT_EQ(load_form_screen(t, 1), 1);
            faults.disarm();
            const std::string what = std::string(fault_name(f)) + " at call " + std::to_string(nth);
            // A fault that struck a screen read rather than the work file
            // leaves no message (the screen is read again when needed).
            EXPECT_TRUE(row24(t).empty() || row24(t) == "Error with temp storage file")
                << what << ": " << row24(t);
            if (!row24(t).empty()) ++reported;
            std::vector<uint8_t> b;
            EXPECT_EQ(encode_return(t, b), 0) << what;
            t.machine.dos.faults = nullptr;
        }
        // An I/O error strikes reads, and a slot known in memory is read
        // without the file; every other fault meets a write of the work file.
        if (f != FileFault::IoError) {
            EXPECT_GT(reported, 0) << fault_name(f) << " struck the work file in none of its calls";
        }
    }
}

}  // namespace
}  // namespace kestra
