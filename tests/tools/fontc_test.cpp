// kestra-fontc: the faces of a monospace TrueType font compiled into the
// source of the PDF's type, and files that are no such font refused by name.
#include <gtest/gtest.h>

#include "test_support.h"

#if defined(KESTRA_FONTC) && defined(KESTRA_FONT_DIR)

namespace kestra {
namespace {

const std::string FONTS = KESTRA_FONT_DIR;

TEST(Fontc, TheFourFacesCompileAndWhatIsNoMonospaceFontIsRefused) {
    test::TempDir dir;
    test::write_file(dir / "NOTE.ttf", "not a font");
    const std::string out = (dir / "FONT.cpp").string();
    const std::vector<std::string> faces{FONTS + "/DejaVuSansMono.ttf", FONTS + "/DejaVuSansMono-Bold.ttf",
                                         FONTS + "/DejaVuSansMono-Oblique.ttf",
                                         FONTS + "/DejaVuSansMono-BoldOblique.ttf"};
    std::vector<std::string> args{"-o", out};
    args.insert(args.end(), faces.begin(), faces.end());
    const auto made = test::run_program(KESTRA_FONTC, args, {});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::string source = test::read_file(out);
    for (const char* name : {"\"DejaVuSansMono\"", "\"DejaVuSansMono-Bold\"", "\"DejaVuSansMono-Oblique\"",
                             "\"DejaVuSansMono-BoldOblique\""})
        EXPECT_NE(source.find(name), std::string::npos) << name;

    const struct {
        std::string file, reason;
    } refused[] = {
        {(dir / "NOTE.ttf").string(), "not a font file"},
        {(dir / "NONE.ttf").string(), "not a font file"},
        {FONTS + "/DejaVuSans.ttf", "not a monospace TrueType font"},
    };
    for (const auto& r : refused) {
        std::vector<std::string> with = args;
        with[3] = r.file;
        const auto run = test::run_program(KESTRA_FONTC, with, {});
        EXPECT_EQ(run.exit_code, 1) << r.file;
        EXPECT_NE(run.err.find(r.file + ": " + r.reason), std::string::npos) << run.err;
    }
    args.pop_back();
    EXPECT_EQ(test::run_program(KESTRA_FONTC, args, {}).exit_code, 2);
}

}  // namespace
}  // namespace kestra

#endif
