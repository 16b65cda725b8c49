/*
 * Runs the help compiler on small sources and checks its messages, its stored bytes and the text
 * that the help reader gets back. The fixture writes sources into a temporary directory, compile
 * runs the tool through the shell and keeps its error output in errors, and shown_lines decodes a
 * compiled stream with the reader's own functions. A test must look at errors before its next
 * compile, which replaces them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "help/help_text.h"
#include "test_support.h"

namespace kestra {
namespace {

struct HelpcTest : ::testing::Test {
    test::TempDir work;
    std::string errors;

    std::string source(const std::string& name, const std::string& text) {
        test::write_file(work / name, text);
        return (work / name).string();
    }
    int compile(const std::string& mode, const std::string& out, const std::vector<std::string>& inputs) {
        std::string cmd =
            std::string("'") + KESTRA_HELPC + "' " + mode + " -o '" + (work / out).string() + "'";
        for (const auto& in : inputs) cmd += " '" + in + "'";
        cmd += " 2>'" + (work / "errors.txt").string() + "'";
        // The status is in the form std::system returns, not a plain exit code, so the tests
        // compare it only with 0.
        const int status = std::system(cmd.c_str());
        errors = test::read_file(work / "errors.txt");
        return status;
    }
    // The compiled lines as the window shows them (highlight in brackets).
    std::vector<std::string> shown_lines(const std::string& bytes) {
        HelpState h;
        parse_help_stream(bytes, h);
        std::vector<std::string> out;
        for (size_t at = 0; at < h.text_end; at = next_help_line(h, at)) {
            // The highlight starts off again on each line; a source line that leaves it on is
            // refused by the compiler.
            bool highlight = false;
            std::string line;
            for (const HelpCell& c : expand_help_line(help_line_at(h, at), highlight))
                line += c.highlight ? "[" + std::string(1, static_cast<char>(c.ch)) + "]"
                                    : std::string(1, static_cast<char>(c.ch));
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(HelpcTest, RejectsWhatAHelpLineCannotHoldWithFileAndLine) {
    const struct {
        const char* name;
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"wide", "@topic 1\nok\n" + std::string(57, 'x') + "\n", 3, "57 columns wide"},
        {"wide by a switch", "@topic 1\nx{" + std::string(54, 'y') + "}\n", 2, "57 columns wide"},
        {"topic 25", "# c\n@topic 25\nx\n", 2, "topic 25 is above 24"},
        {"topic twice", "@topic 1\nx\n@topic 1\n", 3, "given twice"},
        {"no number", "@topic x\n", 1, "needs a topic number"},
        {"text first", "x\n@topic 1\n", 1, "before the first"},
        {"not CP437", "@topic 1\nmaybe \xE2\x82\xAC\n", 2, "U+20AC is not in the PC character set"},
        {"a word byte",
         "@topic 1\nfa\xC3\xA7"
         "ade\n",
         2, "cannot be shown"},
        {"highlight left on", "@topic 1\n{x\n", 2, "still on"},
        {"close without open", "@topic 1\nx}\n", 2, "without a"},
        {"bad UTF-8", "@topic 1\n\xC3\n", 2, "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        const std::string in = source("GEN.hlp", c.text);
        EXPECT_NE(compile("", "GEN.H94", {in}), 0) << c.name;
        EXPECT_NE(errors.find(in + ":" + std::to_string(c.line) + ": "), std::string::npos)
            << c.name << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.name << errors;
        // A refused source must leave no output file behind.
        EXPECT_FALSE(std::filesystem::exists(work / "GEN.H94")) << c.name;
    }
}

TEST_F(HelpcTest, CompressesRunsAndWordsAndReadsBackAsWritten) {
    // The last line holds characters whose stored bytes also serve as marks: ^ before a topic
    // number, ~ at the end, and 0xAF and 0xF2 for » and ≥. They must still read back as plain
    // text.
    const std::string text =
        "# general help\n@topic 1\n{The total}and the income\n\n======== ══\n"
        "@topic 3\n^ caret, ~ tilde, » and ≥\n";
    ASSERT_EQ(compile("", "GEN.H94", {source("GEN.hlp", text)}), 0) << errors;
    const std::string bytes = test::read_file(work / "GEN.H94");
    EXPECT_EQ(bytes.substr(0, 2), "^\x01");
    // A run is stored as 0xF2, the count and the character, here eight times "=".
    EXPECT_NE(bytes.find("\xF2\x08="), std::string::npos);       // the run
    EXPECT_NE(bytes.find("\x94 \x93 \xAE"), std::string::npos);  // and, the, income
    EXPECT_EQ(bytes.back(), '~');
    EXPECT_EQ(shown_lines(bytes),
              (std::vector<std::string>{"[T][h][e][ ][t][o][t][a][l] and the income", "", "======== \xCD\xCD",
                                        "^ caret, ~ tilde, \xAF and \xF2"}));
    HelpState h;
    parse_help_stream(bytes, h);
    // A caret that opens a text line is stored behind 0xAF, so that it is not taken for the start
    // of a topic.
    EXPECT_EQ(help_line_at(h, h.topic[3]).substr(0, 2), "\xAF^");
}

TEST_F(HelpcTest, TheFormFileHasAnOffsetForEachFormWithASource) {
    const std::string one = source("t01-nj1040.hlp", "@topic 1\nresident\n@topic 2\npage two\n");
    const std::string three = source("t03-amended.hlp", "@topic 1\namended\n");
    // The sources are passed with form 3 first, yet form 1 must come first in the file: the form
    // number sets the place, not the order of the arguments.
    ASSERT_EQ(compile("--forms", "RI94.H94", {three, one}), 0) << errors;
    const std::string bytes = test::read_file(work / "RI94.H94");
    auto offset = [&](int type) {
        uint32_t v = 0;
        // The offset is stored with its low byte first, so reading starts at byte 3. The cast to
        // uint8_t keeps a byte above 127 from being extended with its sign.
        for (int b = 3; b >= 0; --b)
            v = (v << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>((type - 1) * 4 + b)]);
        return v;
    };
    // Sixty bytes are room for fifteen offsets of four bytes, and the first form's text follows
    // them. A form without a source has offset 0.
    EXPECT_EQ(offset(1), 60U);
    EXPECT_EQ(offset(2), 0U);
    // The substring runs to the end of the file, so this also shows that reading stops at the end
    // of form 1 and does not run on into "amended".
    EXPECT_EQ(shown_lines(bytes.substr(offset(1))), (std::vector<std::string>{"resident", "page two"}));
    EXPECT_EQ(shown_lines(bytes.substr(offset(3))), std::vector<std::string>{"amended"});

    EXPECT_NE(compile("--forms", "RI94.H94", {source("t15-x.hlp", "@topic 1\nx\n")}), 0);
    EXPECT_NE(errors.find("tNN-name.hlp"), std::string::npos);
}

}  // namespace
}  // namespace kestra
