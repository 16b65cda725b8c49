// Dialog pages: the field loop and the checks of the dialog tags.
#include "entry/dialog.h"

#include <gtest/gtest.h>

#include "platform/scripted_keys.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "session.h"
#include "test_support.h"

namespace kestra {
namespace {

struct FieldSpec {
    char kind;
    int length;
    const char* tag;
    bool protect = false;
};

// A dialog page built by hand in the menu slot, its fields bound to buffers.
struct DialogTest : ::testing::Test {
    test::TempDir tmp;
    Session s;
    std::array<std::array<uint8_t, 128>, 12> values{};
    std::vector<std::string> tags;

    DialogTest() {
        std::filesystem::create_directories(tmp / "DATA");
        std::filesystem::create_directories(tmp / "KESTRA94");
        s.machine.dos.map_drive('C', tmp.path());
        reset_keys(s.screen);
        add_exit_key(s.screen, key::ESC);
        tags.reserve(12);
    }

    void page(int number, std::initializer_list<FieldSpec> specs) {
        ScreenStore& st = s.screen.store;
        int i = 0;
        for (const FieldSpec& spec : specs) {
            ScreenField& f = st.menu.fields[static_cast<size_t>(i)];
            const std::string kinds = "ABYIN$%Z@X";
            f.kind = static_cast<uint8_t>(kinds.find(spec.kind) | (spec.protect ? KIND_PROTECTED : 0));
            f.length = static_cast<uint8_t>(spec.length);
            f.row = static_cast<uint8_t>(5 + i);
            f.col = 30;
            tags.emplace_back(spec.tag);
            f.tag = tags.back().empty() ? nullptr : tags.back().c_str();
            f.value = values[static_cast<size_t>(i)].data();
            set_dialog_field_text(f, "");
            ++i;
        }
        st.page_field_start[static_cast<size_t>(number)] = 0;
        st.page_field_start[static_cast<size_t>(number + 1)] = static_cast<uint8_t>(i);
        st.info[0].page_count = number;
        st.info[0].highest_field = i - 1;
        st.current_slot = 0;
    }
    ScreenField& field(int i) { return s.screen.store.menu.fields[static_cast<size_t>(i)]; }
    std::string text(int i) { return dialog_field_text(field(i)); }
    std::string message_row() const {
        std::string row;
        for (int c = 1; c <= 79; ++c) row += static_cast<char>(s.machine.video.at(24, c).ch);
        return row;
    }
    bool showing(int message) const { return message_row().find(message_text(message)) != std::string::npos; }
    void keys(const std::string& script) { s.machine.set_keys(std::make_unique<ScriptedKeys>(script)); }
};

TEST_F(DialogTest, EachTagChecksItsField) {
    page(3, {{'A', 25, "DIR"},
             {'A', 25, "TO"},
             {'B', 1, "1-4"},
             {'A', 1, "X"},
             {'B', 1, "AD"},
             {'A', 2, "CLR"},
             {'B', 1, "1-9"},
             {'A', 10, ""},
             {'A', 11, "SSN"},
             {'A', 11, "EID"}});
    struct Case {
        int field;
        const char* before;
        const char* from;
        int message;
        const char* after;
    };
    const Case cases[] = {
        {0, "", "", 0, ""},
        {0, "c", "", 0, "C:\\"},
        {0, " c: ", "", 0, "C:\\"},
        {0, "C:\\DATA", "", 0, "C:\\DATA"},
        {0, "c:\\data\\", "", 0, "c:\\data\\"},
        {0, "C:\\NOPE", "", 24, "C:\\NOPE"},
        {0, "1:\\", "", 24, "1:\\"},
        {0, "Q", "", 24, "Q"},  // a drive that is not mapped
        {1, "c:\\data", "C:\\DATA", 8, "c:\\data"},
        {1, "c", "C:\\", 8, "C:\\"},
        {1, "C:\\", "C:\\DATA", 0, "C:\\"},
        {1, "Q:\\", "C:\\DATA", 24, "Q:\\"},
        {2, "4", "", 0, "4"},
        {2, "5", "", 2, "5"},
        {2, "0", "", 2, "0"},
        {6, "9", "", 0, "9"},
        {3, "x", "", 0, "x"},
        {3, "_", "", 0, "_"},
        {3, "Y", "", 2, "Y"},
        {4, "d", "", 0, "d"},
        {4, "B", "", 2, "B"},
        {5, "15", "", 0, "15"},
        {5, "9_", "", 0, "9_"},
        {5, "16", "", 2, "16"},
        {5, "A1", "", 2, "A1"},
        {7, "anything", "", 0, "anything"},
        // The preparer's numbers on the preparer page.
        {8, "123-45-6789", "", 0, "123-45-6789"},
        {8, "123-45-678", "", 2, "123-45-678"},
        {8, "000-00-0000", "", 2, "000-00-0000"},
        {8, "", "", 0, ""},
        {9, "22-1234567", "", 0, "22-1234567"},
        {9, "22-12345678", "", 2, "22-12345678"},
        {9, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        s.screen.message_showing = false;
        clear_status(s.screen);
        set_dialog_field_text(field(c.field), c.before);
        if (c.field > 0) set_dialog_field_text(field(c.field - 1), c.from);
        EXPECT_EQ(validate_dialog_field(s, c.field, 3), c.message == 0 ? 1 : 0) << c.field << " " << c.before;
        if (c.message != 0) {
            EXPECT_TRUE(showing(c.message)) << c.before << ": " << message_row();
        }
        std::string after = text(c.field);
        after.erase(after.find_last_not_of(' ') + 1);
        EXPECT_EQ(after, c.after) << c.before;
    }
}

TEST_F(DialogTest, TabWalksTheEnterableFieldsAndWraps) {
    page(3, {{'A', 25, "DIR"}, {'A', 25, "TO"}, {'B', 1, "1-4"}, {'A', 5, "", true}, {'A', 2, "CLR"}});
    show_page(s.screen, 0, 3, 0);
    keys(
        "c{Tab}c{Tab}C:\\DATA{Tab}3"
        "7{Tab}"
        "C:\\DATA{Esc}");
    EXPECT_EQ(input_screen(s, 0, 3), key::ESC);
    EXPECT_EQ(text(0), "C:\\DATA" + std::string(18, ' '));  // back on the first field after the wrap
    EXPECT_EQ(text(1), "C:\\DATA" + std::string(18, ' '));
    EXPECT_EQ(text(2), "3");
    EXPECT_EQ(text(4), "7 ");
}

TEST_F(DialogTest, ARejectedFieldStaysCurrent) {
    page(3, {{'A', 25, "DIR"}, {'A', 10, ""}});
    show_page(s.screen, 0, 3, 0);
    keys("Q{Tab}c{Tab}ABC{Esc}");
    EXPECT_EQ(input_screen(s, 0, 3), key::ESC);
    EXPECT_EQ(text(0), "C:\\" + std::string(22, ' '));
    EXPECT_EQ(text(1), "ABC       ");
}

TEST_F(DialogTest, MovementAndFinishingKeys) {
    page(3, {{'A', 5, ""}, {'A', 5, ""}, {'A', 5, ""}});
    field(1).row = field(0).row;  // two fields on one row
    show_page(s.screen, 0, 3, 0);
    struct Case {
        const char* keys;
        KeyCode finish;
        KeyCode result;
        int typed_into;
    };
    const Case cases[] = {
        {"{End}{Tab}", '+', '+', -1},            // Tab on the last field gives the finishing key
        {"{End}{Enter}A{Esc}", 0, key::ESC, 0},  // without one it wraps
        {"{S-Tab}B{Esc}", 0, key::ESC, 2},
        {"{Down}C{Esc}", 0, key::ESC, 2},  // the field below is on another row
        {"{Tab}{Home}D{Esc}", 0, key::ESC, 0},
        {"{F1}", 0, key::F1, -1},  // returned without a check
        {"{F5}", 0, key::F5, -1},
    };
    set_key_label(s.screen, 1, label::HELP);
    set_key_label(s.screen, 5, label::GO);
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) set_dialog_field_text(field(i), "");
        show_page(s.screen, 0, 3, 0);
        keys(c.keys);
        EXPECT_EQ(input_screen(s, 0, 3, c.finish), c.result) << c.keys;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(text(i)[0] != ' ', i == c.typed_into) << c.keys << " field " << i;
        }
    }
}

// A settings dialog checks the field that Esc leaves; a dialog that Esc
// cancels ends at once, whatever the field holds. The dialog starts on the
// field asked for when it is enterable.
TEST_F(DialogTest, EscapeChecksTheFieldUnlessItCancelsTheDialog) {
    page(3, {{'A', 25, "DIR"}, {'A', 5, "", true}, {'A', 10, ""}});
    set_key_label(s.screen, 10, label::RETURN);
    struct Case {
        DialogRun run;
        const char* keys;
        KeyCode result;
        const char* path;  // the two enterable fields afterwards
        const char* other;
    };
    const Case cases[] = {
        {{}, "Q{Esc}c{Esc}", key::ESC, "C:\\", ""},  // rejected, then taken as the drive
        {{}, "Q{F10}c{F10}", key::F10, "C:\\", ""},
        {{.escape_cancels = true}, "Q{Esc}", key::ESC, "Q", ""},
        {{.escape_cancels = true}, "C:\\NOPE{F10}", key::F10, "C:\\NOPE", ""},
        {{.escape_cancels = true}, "Q{Tab}c{Esc}", key::ESC, "c", ""},  // Tab still checks
        {{.start_field = 2}, "X{S-Tab}c{Esc}", key::ESC, "C:\\", "X"},
        {{.start_field = 1}, "c{Esc}", key::ESC, "C:\\", ""},  // a protected field: the first instead
        {{.start_field = 7}, "c{Esc}", key::ESC, "C:\\", ""},  // past the page
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) set_dialog_field_text(field(i), "");
        show_page(s.screen, 0, 3, 0);
        keys(c.keys);
        EXPECT_EQ(input_screen(s, 0, 3, c.run), c.result) << c.keys;
        for (const auto& [i, expected] : {std::pair{0, c.path}, std::pair{2, c.other}}) {
            std::string t = text(i);
            t.erase(t.find_last_not_of(' ') + 1);
            EXPECT_EQ(t, expected) << c.keys << " field " << i;
        }
    }
}

TEST_F(DialogTest, AProgramCodeOnTheSlotsPageFindsItsDirectory) {
    s.screen.store.menu_file = "NJSCRN3.S94";
    page(8, {{'A', 25, "DIR"},
             {'A', 2, ""},
             {'A', 25, "DIR"},
             {'A', 25, ""},
             {'A', 2, ""},
             {'A', 25, "DIR"},
             {'A', 25, ""},
             {'A', 2, ""},
             {'A', 25, "DIR"},
             {'A', 25, ""}});
    test::write_file(tmp / "QB94" / "QB94.EXE", "");
    test::write_file(tmp / "KESTRA94" / "ZZ94.EXE", "");
    struct Case {
        int field;
        const char* code;
        const char* dir_before;
        const char* dir_after;
    };
    const Case cases[] = {
        {1, "QB", "", "C:\\QB94"}, {1, "qb", "", "C:\\QB94"},         {4, "ZZ", "", "C:\\KESTRA94"},
        {7, "NO", "", ""},         {1, "QB", "D:\\KEEP", "D:\\KEEP"},  // a directory already given stays
        {3, "QB", "", ""},                                             // not a code field
    };
    for (const Case& c : cases) {
        set_dialog_field_text(field(c.field), c.code);
        set_dialog_field_text(field(c.field + 1), c.dir_before);
        EXPECT_EQ(validate_dialog_field(s, c.field, 8), 1);
        std::string dir = text(c.field + 1);
        dir.erase(dir.find_last_not_of(' ') + 1);
        EXPECT_EQ(dir, c.dir_after) << c.code;
    }
}

}  // namespace
}  // namespace kestra
