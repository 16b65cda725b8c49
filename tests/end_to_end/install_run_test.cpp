// The installed program: cmake --install lays out the GNU directories under
// a staging DESTDIR, and the installed tree works wherever it is moved,
// finding its definition files from its own place.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

#if defined(KESTRA_CMAKE) && defined(KESTRA_BUILD_DIR)

namespace kestra {
namespace {

namespace fs = std::filesystem;

TEST(InstallRun, TheInstalledTreeRunsWhereverItIsMoved) {
    test::TempDir tmp;
    const fs::path stage = tmp / "stage";
    const test::ProgramResult installed =
        test::run_program(KESTRA_CMAKE, {"--install", KESTRA_BUILD_DIR, "--prefix", "/usr/local"},
                          {{"DESTDIR", stage.string()}});
    ASSERT_EQ(installed.exit_code, 0) << installed.err;
    const fs::path prefix = stage / "usr" / "local";
    for (const char* file :
         {"bin/kestra", "bin/kestra-batch", "share/kestra/NJFORMS.S94", "share/kestra/RI94.S94",
          "share/kestra/NJ1040.P94", "share/kestra/RI94.H94", "share/man/man1/kestra.1",
          "share/man/man1/kestra-batch.1", "share/bash-completion/completions/kestra-batch"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // The programs draw their PDFs themselves: no helper program is installed.
    EXPECT_FALSE(fs::exists(prefix / "libexec"));

    // Moved elsewhere, the tree still takes B: from its own share/kestra
    // (a help file only there is found) and draws PDFs.
    const fs::path moved = tmp / "moved";
    fs::rename(prefix, moved);
    test::write_file(moved / "share" / "kestra" / "MINE.H94", std::string("^\x01one\xFF~", 7));
    test::write_file(tmp / "PAGE.LDT", "One page\r\n\f");
    const std::map<std::string, std::string> env{{"KESTRA_HOME", (tmp / "home").string()}};
    const std::string batch = (moved / "bin" / "kestra-batch").string();
    EXPECT_EQ(test::run_program(batch, {"--version"}, env).exit_code, 0);
    const test::ProgramResult help = test::run_program(batch, {"help", "MINE.H94", "1"}, env);
    EXPECT_EQ(help.out, "one\n") << help.err;
    const test::ProgramResult pdf = test::run_program(
        batch, {"pdf", "--model", "5", (tmp / "PAGE.LDT").string(), (tmp / "P.pdf").string()}, env);
    EXPECT_EQ(pdf.exit_code, 0) << pdf.err;
    EXPECT_EQ(test::read_file(tmp / "P.pdf").substr(0, 5), "%PDF-");

    // A definition file missing from it: the message that stays in the
    // terminal names the file and the directories looked in.
    fs::remove(moved / "share" / "kestra" / "NJFORMS.S94");
    std::map<std::string, std::string> keys = env;
    keys["KESTRA_KEYS"] = "Q";
    const test::ProgramResult fatal = test::run_program((moved / "bin" / "kestra").string(), {}, keys);
    EXPECT_EQ(fatal.exit_code, 8);
    EXPECT_NE(fatal.err.find("NJFORMS.S94 not found"), std::string::npos) << fatal.err;
    EXPECT_NE(fatal.err.find("on drive B: (" + (moved / "share" / "kestra").string() + ";"),
              std::string::npos)
        << fatal.err;
    EXPECT_NE(fatal.err.find("C:\\KESTRA94 (" + (tmp / "home" / "KESTRA94").string() + ")"),
              std::string::npos)
        << fatal.err;
}

}  // namespace
}  // namespace kestra

#endif
