#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "session.h"
#include "shell/options_file.h"
#include "test_support.h"

namespace kestra {
namespace {

TEST(StartUpTest, VersionTagTakesMonthAndDayOfTheBuildDate) {
    struct Case {
        const char* date;
        const char* tag;
    };
    // A day below 10 has a blank in the date and a zero in the tag. An unknown month gives 00.
    for (Case c : {Case{"Dec 20 1994", "RI94PRO.1220"}, Case{"Jan  5 1995", "RI94PRO.0105"},
                   Case{"Sep 30 2026", "RI94PRO.0930"}, Case{"Xyz 12 1994", "RI94PRO.0012"}})
        EXPECT_EQ(build_version_tag("RI94PRO.mmdd", c.date), c.tag) << c.date;
}

TEST(StartUpTest, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool defaults;
        KeyCode key;
    };
    // The program name is skipped. Only -I or -i asks for defaults and leaves the key blank;
    // otherwise the first character is the key, even a dash.
    const Case cases[] = {
        {{"kestra"}, false, ' '},      {{"kestra", "-I"}, true, ' '},    {{"kestra", "-i"}, true, ' '},
        {{"kestra", "q"}, false, 'q'}, {{"kestra", "1abc"}, false, '1'}, {{"kestra", "-X"}, false, '-'},
    };
    for (const Case& c : cases) {
        CommandLine cmd = parse_command_line(c.args);
        EXPECT_EQ(cmd.defaults, c.defaults);
        EXPECT_EQ(cmd.initial_key, c.key);
    }
}

// A copy of the program that starts just after another ended (its settings
// written as it left) reads the program directory once: its own lock file,
// leftovers and look-ups of the definition files do not read it again.
TEST(StartUpTest, JustAfterAnotherCopyEndedReadsTheProgramDirectoryOnce) {
    test::TempDir home;
    for (const char* name : {"SMITH.NJ4", "jones.nj4", "OLD.$$$"})
        test::write_file(home / "KESTRA94" / name, "");
    const auto started = [&home] {
        auto s = std::make_unique<Session>();
        s->machine.dos.map_drive('C', home.path());
        s->machine.dos.map_drive('B', KESTRA_DATA_DIR);
        start_up(*s, CommandLine{});
        return s;
    };
    write_options(*started());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto s = started();
    EXPECT_EQ(s->machine.dos.directory_reads(), 1u);
    EXPECT_EQ(s->machine.dos.host_path("C:\\KESTRA94\\JONES.NJ4"), home / "KESTRA94" / "jones.nj4");
    EXPECT_EQ(s->machine.dos.directory_reads(), 1u);
}

}  // namespace
}  // namespace kestra
