// Running host programs.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

fs::path make_script(const TempDir& tmp, const std::string& name, const std::string& body) {
    const fs::path p = tmp / name;
    write_file(p, "#!/bin/sh\n" + body);
    ::chmod(p.c_str(), 0755);
    return p;
}

TEST(Process, GivesTheExitStatus) {
    TempDir tmp;
    EXPECT_EQ(run_host_program(make_script(tmp, "ok", "exit 0\n"), {}, tmp.path()), 0);
    EXPECT_EQ(run_host_program(make_script(tmp, "three", "exit 3\n"), {}, tmp.path()), 3);
}

TEST(Process, PassesArgumentsWithoutAShellAndRunsInTheWorkingDirectory) {
    TempDir tmp;
    fs::create_directories(tmp / "work");
    const fs::path p = make_script(tmp, "args", "printf '%s|' \"$@\" > out.txt\npwd >> out.txt\n");
    EXPECT_EQ(run_host_program(p, {"a b", "$HOME", "*"}, tmp / "work"), 0);
    EXPECT_EQ(read_file(tmp / "work" / "out.txt"),
              "a b|$HOME|*|" + fs::canonical(tmp / "work").string() + "\n");
}

TEST(Process, AProgramThatCannotStartGivesMinusOne) {
    TempDir tmp;
    EXPECT_EQ(run_host_program(tmp / "missing", {}, tmp.path()), -1);
    // Not executable.
    write_file(tmp / "plain", "#!/bin/sh\nexit 0\n");
    ::chmod((tmp / "plain").c_str(), 0644);
    EXPECT_EQ(run_host_program(tmp / "plain", {}, tmp.path()), -1);
    // No PATH search: a bare name is not looked for.
    EXPECT_EQ(run_host_program("sh", {"-c", "exit 0"}, tmp.path()), -1);
    // A working directory that does not exist.
    EXPECT_EQ(run_host_program(make_script(tmp, "ok", "exit 0\n"), {}, tmp / "nowhere"), -1);
    // A directory is not a program.
    EXPECT_EQ(run_host_program(tmp.path(), {}, tmp.path()), -1);
}

}  // namespace
}  // namespace kestra
