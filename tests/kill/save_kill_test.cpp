// Saves with backups, copies and restores killed at random moments: after
// every kill each return file is the whole old or the whole new file, never
// torn and never missing. KESTRA_KILLS sets how many kills (300 by default;
// thousands for a long run outside CI, by its own CTest label "kill").
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include "return_fixture.h"
#include "returns/file_copy.h"
#include "returns/return_file.h"
#include "returns/save_return.h"

namespace kestra {
namespace {

using test::read_file;
namespace fs = std::filesystem;

int kills_asked() {
    const char* v = std::getenv("KESTRA_KILLS");
    const int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : 300;
}

struct SaveKillTest : test::DataPathTest {
    test::TempDir a;
    std::vector<std::string> versions;
    void SetUp() override {
        DataPathTest::SetUp();
        s.machine.dos.map_drive('A', a.path());
        s.machine.clock.fix({1994, 4, 12, 9, 5, 0});
        s.returns.on_encoded = nullptr;
        for (int v = 0; v < 3; ++v) versions.push_back(bytes_of(v));
    }
    void set_version(int v) {
        const std::string name = "VERSION " + std::to_string(v);
        s.shell.client_name = name + std::string(25 - name.size(), ' ');
    }
    std::string bytes_of(int v) {
        set_version(v);
        std::vector<uint8_t> b;
        EXPECT_EQ(encode_return(s, b), 0);
        return std::string(b.begin(), b.end());
    }
    bool whole(const fs::path& p) {
        const std::string bytes = read_file(p);
        return std::find(versions.begin(), versions.end(), bytes) != versions.end();
    }
    // The child's work until it is killed: saves with a backup, copies to
    // drive A: and restores from the backup, round after round.
    [[noreturn]] void work(unsigned seed) {
        Dos& dos = s.machine.dos;
        for (unsigned round = seed;; ++round) {
            set_version(static_cast<int>(round % 3));
            store_return_file(s, "C:\\DATA", "SMITH", true);
            copy_file(dos, "C:\\DATA\\SMITH.NJ4", "A:\\SMITH.NJ4");
            if (round % 4 == 0 && check_return_file(s, "C:\\DATA\\SMITH.BNJ") == 0)
                dos.replace("C:\\DATA\\SMITH.BNJ", "C:\\DATA\\SMITH.NJ4");
        }
    }
};

TEST_F(SaveKillTest, EveryReturnFileIsWholeAfterEachKill) {
    test::write_file(data / "SMITH.NJ4", versions[0]);
    std::mt19937 random(1994);
    const int kills = kills_asked();
    int survived = 0;
    std::set<std::string> seen;  // the versions the killed saves left
    for (int k = 0; k < kills; ++k) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) work(static_cast<unsigned>(k));
        usleep(static_cast<useconds_t>(random() % 10000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "kill " << k << ": the saves stopped by themselves";
        ASSERT_TRUE(fs::exists(data / "SMITH.NJ4")) << "kill " << k;
        ASSERT_TRUE(whole(data / "SMITH.NJ4")) << "kill " << k << ": the return is torn";
        seen.insert(read_file(data / "SMITH.NJ4"));
        for (const fs::path& p : {data / "SMITH.BNJ", a / "SMITH.NJ4"}) {
            if (fs::exists(p)) {
                ASSERT_TRUE(whole(p)) << "kill " << k << ": " << p << " is torn";
            }
        }
        ++survived;
    }
    // The kills fell while saves were going on: the return was saved anew
    // before some of them (it starts as version 0).
    EXPECT_GT(seen.size(), 1u) << "no kill came after a save";
    RecordProperty("kills_survived", survived);
    std::printf("%d kills survived\n", survived);
}

}  // namespace
}  // namespace kestra
