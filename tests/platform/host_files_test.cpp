// Host files: replacement files and private directories made private and
// cleaned up after an ended process, and inputs read only when regular and
// within their bound.
#include "platform/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "test_support.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

using test::file_mode;

// A file another running process holds, as a replacement file being written is held.
struct HeldFile {
    explicit HeldFile(const fs::path& p) : fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldFile() { ::close(fd); }
    int fd;
};

TEST(ReplacementFile, IsPrivateWhileWrittenAndTakesTheModeOfTheFileItReplaces) {
    TempDir tmp;
    const fs::path target = tmp / "SMITH.NJ4";
    write_file(target, "old");
    ::chmod(target.c_str(), 0640);
    {
        ReplacementFile f(target);
        ASSERT_TRUE(f.is_open()) << f.why();
        EXPECT_EQ(file_mode(f.path()), 0600u);
        EXPECT_TRUE(f.write("new"));
        EXPECT_EQ(read_file(target), "old");
        ASSERT_TRUE(f.commit()) << f.why();
    }
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(file_mode(target), 0640u);
    // A new file gets the mode of this process's new files.
    const mode_t mask = ::umask(027);
    {
        ReplacementFile f(tmp / "NEW.PDF");
        ASSERT_TRUE(f.write("pdf") && f.commit());
    }
    ::umask(mask);
    EXPECT_EQ(file_mode(tmp / "NEW.PDF"), 0640u);
    // Without commit nothing is left.
    {
        ReplacementFile f(target);
        EXPECT_TRUE(f.write("lost"));
    }
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 2);
}

TEST(ReplacementFile, RemovesWhatEndedProcessesLeftBesideItsTargetAndNothingElse) {
    TempDir tmp;
    const fs::path target = tmp / "SMITH.NJ4";
    write_file(tmp / "SMITH.NJ4.Ab12Cd", "left by a kill");
    write_file(tmp / "SMITH.NJ4.Xy34Zw", "being written by another copy");
    write_file(tmp / "SMITH.NJ4.notours", "a name of another kind");
    write_file(tmp / "JONES.NJ4.Qq11Rr", "the leftover of another file");
    const HeldFile other(tmp / "SMITH.NJ4.Xy34Zw");
    ReplacementFile f(target);
    ASSERT_TRUE(f.write("new") && f.commit());
    EXPECT_FALSE(fs::exists(tmp / "SMITH.NJ4.Ab12Cd"));
    EXPECT_TRUE(fs::exists(tmp / "SMITH.NJ4.Xy34Zw"));
    EXPECT_TRUE(fs::exists(tmp / "SMITH.NJ4.notours"));
    EXPECT_TRUE(fs::exists(tmp / "JONES.NJ4.Qq11Rr"));
    // A clean-up of the whole directory takes every leftover nobody holds.
    remove_abandoned_replacements(tmp.path());
    EXPECT_FALSE(fs::exists(tmp / "JONES.NJ4.Qq11Rr"));
    EXPECT_TRUE(fs::exists(tmp / "SMITH.NJ4.Xy34Zw"));
    EXPECT_TRUE(fs::exists(tmp / "SMITH.NJ4.notours"));
    EXPECT_EQ(read_file(target), "new");
}

TEST(ReplacementFile, ATargetThatIsNotARegularFileIsLeftAlone) {
    TempDir tmp;
    ASSERT_EQ(::mkfifo((tmp / "PIPE").c_str(), 0600), 0);
    fs::create_directory(tmp / "DIR");
    for (const char* name : {"PIPE", "DIR"}) {
        ReplacementFile f(tmp / name);
        EXPECT_TRUE(f.write("bytes"));
        EXPECT_FALSE(f.commit()) << name;
        EXPECT_EQ(f.why(), "not a regular file") << name;
    }
    struct stat st;
    ASSERT_EQ(::lstat((tmp / "PIPE").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_empty(tmp / "DIR"));
}

TEST(RegularHostFile, OnlyARegularFileWithinItsBoundIsRead) {
    TempDir tmp;
    write_file(tmp / "TEN", "0123456789");
    ASSERT_EQ(::mkfifo((tmp / "PIPE").c_str(), 0600), 0);
    fs::create_directory(tmp / "DIR");
    std::string bytes, why;
    EXPECT_EQ(read_regular_host_file(tmp / "TEN", 10, bytes, why), HostRead::Read);
    EXPECT_EQ(bytes, "0123456789");
    const struct {
        fs::path path;
        size_t limit;
        HostRead result;
        const char* why;
    } refused[] = {
        {tmp / "TEN", 9, HostRead::Failed, "too large"},
        {tmp / "PIPE", 100, HostRead::NotRegular, "not a regular file"},
        {"/dev/zero", 100, HostRead::NotRegular, "not a regular file"},
        {tmp / "DIR", 100, HostRead::NotRegular, "Is a directory"},
        {tmp / "NONE", 100, HostRead::Failed, "No such file or directory"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(read_regular_host_file(r.path, r.limit, bytes, why), r.result) << r.path;
        EXPECT_EQ(why, r.why) << r.path;
        EXPECT_EQ(bytes, "") << r.path;
    }
    // Every byte arrives whatever the size against the reading block, and
    // files whose stated size is not their length (none for /proc, a page
    // for /sys) are read to their end.
    for (const size_t size :
         {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300001}}) {
        std::string text(size, 'x');
        for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
        write_file(tmp / "SIZED", text);
        EXPECT_EQ(read_regular_host_file(tmp / "SIZED", size, bytes, why), HostRead::Read) << size;
        EXPECT_EQ(bytes, text) << size;
    }
    EXPECT_EQ(read_regular_host_file("/proc/self/status", 1 << 20, bytes, why), HostRead::Read);
    EXPECT_NE(bytes.find("\nPid:"), std::string::npos);
    if (const fs::path page_sized = "/sys/kernel/mm/transparent_hugepage/enabled"; fs::exists(page_sized)) {
        EXPECT_EQ(read_regular_host_file(page_sized, 1 << 20, bytes, why), HostRead::Read);
        EXPECT_TRUE(bytes.ends_with('\n'));
    }
    EXPECT_TRUE(may_write_host_file(tmp / "TEN", why));
    EXPECT_TRUE(may_write_host_file(tmp / "NONE", why));
    EXPECT_FALSE(may_write_host_file(tmp / "PIPE", why));
    EXPECT_FALSE(may_write_host_file("/dev/null", why));
    EXPECT_FALSE(may_write_host_file(tmp / "DIR", why));
}

}  // namespace
}  // namespace kestra
