/*
 * Checks how start-up turns a build date into a version tag and how it takes the defaults switch
 * and the first key from the command line.
 */
#include <gtest/gtest.h>

#include "shell/start_up.h"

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

}  // namespace
}  // namespace kestra
