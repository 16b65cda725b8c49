// The shipped help files and messages against what the program asks of them.
#include <gtest/gtest.h>

#include <set>

#include "forms/residency.h"
#include "help/audit_report.h"
#include "help/help_file.h"
#include "help/help_text.h"
#include "help/message_file.h"
#include "return_fixture.h"
#include "test_support.h"

namespace kestra {
namespace {

const std::filesystem::path DATA = KESTRA_DATA_DIR;

// The topics a stream marks, read record by record up to its end mark.
std::set<int> marked_topics(const std::string& bytes, size_t from) {
    std::set<int> topics;
    size_t i = from;
    while (i < bytes.size() && bytes[i] != '~') {
        if (bytes[i] == '^' && i + 1 < bytes.size()) {
            topics.insert(static_cast<uint8_t>(bytes[i + 1]));
            i += 2;
        } else {
            i = bytes.find('\xFF', i);
            if (i == std::string::npos) break;
            ++i;
        }
    }
    return topics;
}

uint32_t form_offset(const std::string& file, int type) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = (v << 8) | static_cast<uint8_t>(file[static_cast<size_t>((type - 1) * 4 + b)]);
    return v;
}

HelpState loaded(const std::string& name, int type) {
    HelpState h;
    DosFile f(std::fopen((DATA / name).c_str(), "rb"));
    EXPECT_NE(f.stream(), nullptr) << name;
    if (f.stream() != nullptr) {
        EXPECT_EQ(read_help_file(f, type, h), 0) << name << " type " << type;
    }
    return h;
}

// Every line fits the window: switches inside a line take a column.
void expect_lines_fit(const HelpState& h, const std::string& what) {
    for (size_t at = 0; at < h.text_end; at = next_help_line(h, at)) {
        bool highlight = false;
        EXPECT_LE(expand_help_line(help_line_at(h, at), highlight).size(), 56U) << what;
        EXPECT_FALSE(highlight) << what << ": highlight left on";
    }
}

TEST(HelpData, EveryFormTypeWithAScreenHasHelpForEveryPageOfItsScreen) {
    test::ReturnSession r{1};
    const std::string file = test::read_file(DATA / "RI94.H94");
    ASSERT_GE(file.size(), 60U);
    std::vector<int> without_help;
    for (int type = 1; type <= 14; ++type) {
        if (r.s.screen.store.info[static_cast<size_t>(type)].screen_offset == 0 ||
            !load_form_screen(r.s, type))
            continue;
        const int pages = r.s.screen.store.info[static_cast<size_t>(type)].page_count;
        const uint32_t offset = form_offset(file, type);
        if (offset == 0) {
            without_help.push_back(type);
            continue;
        }
        const std::set<int> topics = marked_topics(file, offset);
        for (int p = 1; p <= pages; ++p) EXPECT_TRUE(topics.count(p)) << "form " << type << " page " << p;
        const HelpState h = loaded("RI94.H94", type);
        EXPECT_EQ(h.topic[1], 0U) << "form " << type << " starts with topic 1";
        expect_lines_fit(h, "form " + std::to_string(type));
    }
    EXPECT_EQ(without_help, std::vector<int>{}) << "form types without help in RI94.H94";
}

TEST(HelpData, EveryGeneralTopicTheHelpMenuNamesExists) {
    test::ReturnSession r{1};
    Screen& scr = r.s.screen;
    scr.store.menu_file = "NJSCRN3.S94";
    scr.store.menu_loaded = false;
    ASSERT_EQ(load_screen(scr, 0), 1);
    std::set<char> choices;
    for (int i = scr.store.page_text_begin(0, 10); i < scr.store.page_text_end(0, 10); ++i) {
        const ScreenText& t = scr.store.menu.texts[static_cast<size_t>(i)];
        if (t.is_menu()) choices.insert(t.text[0]);
    }
    EXPECT_EQ(choices, (std::set<char>{'1', '2', '3', '4', '5', '6', '7', '8', 'Q'}));

    EXPECT_EQ(marked_topics(test::read_file(DATA / "NJSCRN1.H94"), 0), (std::set<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(marked_topics(test::read_file(DATA / "NJSCRN2.H94"), 0), std::set<int>{4});
    for (const char* name : {"NJSCRN1.H94", "NJSCRN2.H94"}) {
        const HelpState h = loaded(name, 0);
        EXPECT_GT(h.text_end, 0U) << name;
        expect_lines_fit(h, name);
    }
}

TEST(HelpData, EveryAuditCodeHasItsTextInTheMessageFile) {
    const std::vector<std::string> lines = message_file_lines(test::read_file(DATA / "RI94.MSG"));
    for (std::string_view code : AUDIT_CODES) {
        std::vector<std::string> text;
        EXPECT_TRUE(find_message(lines, code, text)) << code;
        EXPECT_FALSE(text.empty()) << code;
    }
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '#') continue;
        EXPECT_LE(line.size(), 56U) << line;
        EXPECT_TRUE(line.empty() || (line[0] != '^' && line[0] != '~')) << line;
        EXPECT_EQ(line.find('\xFF'), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace kestra
