// Files a program without a terminal leaves behind when a signal ends it.
#include "platform/signal_end.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "test_support.h"

namespace kestra {
namespace {

// Each ending signal removes the kept files and still ends the process with
// that signal; a file no longer kept stays.
TEST(SignalEnd, AnEndingSignalRemovesTheKeptFilesAndEndsTheProcessWithIt) {
    for (int sig : {SIGINT, SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        test::TempDir dir;
        const auto work = dir / "TEMP!.S94", lock = dir / "TEMP!.LCK", earlier = dir / "EARLIER";
        for (const auto& p : {work, lock, earlier}) test::write_file(p, "x");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            { const RemovedAtSignalEnd gone_before({earlier}); }
            const RemovedAtSignalEnd removed({work, lock});
            raise(sig);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
        EXPECT_FALSE(std::filesystem::exists(work));
        EXPECT_FALSE(std::filesystem::exists(lock));
        EXPECT_TRUE(std::filesystem::exists(earlier));
    }
}

}  // namespace
}  // namespace kestra
