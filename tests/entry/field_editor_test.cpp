// The field editor: keys in, the text shown and the value stored out.
#include "entry/field_editor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/scripted_keys.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "session.h"
#include "shell/code_lists.h"
#include "test_support.h"

namespace kestra {
namespace {

// The field, show() and shown() have to agree on this position, since the editor takes its
// starting text from the screen and not from the value buffer.
constexpr int ROW = 10;
constexpr int COL = 20;

// A test prepares field 0 with field(), puts its text on the screen with show() and runs a key
// script with edit(). It then compares the screen through shown() and the stored bytes through
// text() or amount().
struct FieldEditorTest : ::testing::Test {
    Session s;
    // Must hold the longest field and the 0 byte that is stored behind a text.
    std::array<uint8_t, 129> value{};
    // Keeps the tag text alive, as the field stores a pointer into it. The next call of field()
    // overwrites it.
    std::string tag;

    FieldEditorTest() {
        reset_keys(s.screen);
        add_exit_key(s.screen, key::ESC);
    }

    // Takes the field from the current slot, so a test that wants another slot has to set
    // current_slot first.
    ScreenField& field(char kind, int length, const std::string& tag_text = "") {
        tag = tag_text;
        ScreenField& f = s.screen.store.current().fields[0];
        const std::string kinds = "ABYIN$%Z@X";
        // The position of the letter is the kind code, so the order must not change: 'A' is 0, 'I'
        // is 3, 'X' is 9. The assignment also drops bits set in the kind before.
        f.kind = static_cast<uint8_t>(kinds.find(kind));
        f.length = static_cast<uint8_t>(length);
        f.row = ROW;
        f.col = COL;
        f.tag = tag.empty() ? nullptr : tag.c_str();
        f.value = value.data();
        // A marker for "nothing stored": a test that still finds 0xEE in the first byte knows that
        // the edit left the value alone.
        value.fill(0xEE);
        return f;
    }
    void show(const std::string& text) { put_text(s.screen, ROW, COL, text); }
    // Returns the key that ended the edit, negated for exit keys and labelled function keys. A
    // script that runs out while the editor still waits for a key throws ScriptEnded, which some
    // tests use to look at a field in mid-edit.
    int edit(const std::string& script) {
        s.machine.set_keys(std::make_unique<ScriptedKeys>(script));
        return edit_field(s, 0);
    }
    std::string shown(int length) const {
        std::string t;
        for (int c = COL; c < COL + length; ++c) t += static_cast<char>(s.machine.video.at(ROW, c).ch);
        return t;
    }
    int32_t amount() const {
        int32_t v;
        // Copying the bytes avoids reading an int32_t through a pointer into a byte array, which
        // has neither the type nor a guaranteed alignment for it.
        std::memcpy(&v, value.data(), 4);
        return v;
    }
    std::string text(int length) const {
        // Takes exactly the given number of bytes and does not stop at a 0, so the padding blanks
        // are compared as well.
        return std::string(reinterpret_cast<const char*>(value.data()), static_cast<size_t>(length));
    }
};

TEST_F(FieldEditorTest, AmountsAreStoredInHundredths) {
    struct Case {
        char kind;
        const char* before;
        const char* keys;
        bool whole;
        const char* after;
        int32_t stored;
    };
    // Kind X shows no decimals and cuts them off, yet is stored in hundredths too: 12.5 shows as
    // "12." and is stored as 1200. In the last case {Right} alone touches the blank Z field, and
    // that is enough to store a zero.
    const Case cases[] = {
        {'$', "     12.50", "1{Tab}", false, "      1.00", 100},  // typing at 0 clears the field
        {'$', "          ", "12.5{Tab}", false, "     12.50", 1250},
        {'$', "          ", "12.345{Tab}", false, "     12.34", 1234},  // dropped, not rounded
        {'$', "          ", "-7{Tab}", false, "     -7.00", -700},
        {'$', "          ", "12.50{Tab}", true, "     13.00", 1300},
        {'$', "          ", "12.49{Tab}", true, "     12.00", 1200},
        {'X', "          ", "12.5{Tab}", false, "       12.", 1200},
        {'Z', "          ", "{Right}{Tab}", false, "      0.00", 0},
    };
    for (const Case& c : cases) {
        field(c.kind, 10);
        // 'Y' rounds amounts to whole units, so 12.50 becomes 13.00 and 12.49 becomes 12.00.
        s.options.flags[0] = c.whole ? 'Y' : 'N';
        show(c.before);
        EXPECT_EQ(edit(c.keys), key::TAB) << c.keys;
        EXPECT_EQ(shown(10), c.after) << c.keys;
        EXPECT_EQ(amount(), c.stored) << c.keys;
    }
}

// What the field shows after the edit is the number it holds: keys that
// would make the text another number are refused with the bell.
TEST_F(FieldEditorTest, AnAmountIsReadTheWayItWasTyped) {
    struct Case {
        char kind;
        const char* before;
        const char* keys;
        const char* after;
        int32_t stored;
        // The number of refused keys. A refused key does not end the typing: in "1.2.3" the second
        // point rings once and the 3 still follows, giving 1.23.
        int bells;
    };
    // In the backspace case eight moves reach the 3 at offset 8, and the blanked 2 at offset 7
    // closes up to 13.50. The minus case moves six places to the blank just before the 1. Both
    // move first because typing at offset 0 would clear the field.
    const Case cases[] = {
        {'$', "            ", "5-00{Tab}", "      500.00", 50000, 1},  // a minus after a digit
        {'$', "            ", "$42000{Tab}", "    42000.00", 4200000, 1},
        {'$', "            ", "1.2.3{Tab}", "        1.23", 123, 1},  // one decimal point
        {'$', "            ", "1,234{Tab}", "     1234.00", 123400, 1},
        {'$', "            ", "-12.5{Tab}", "      -12.50", -1250, 0},
        {'$', "            ", "--5{Tab}", "       -5.00", -500, 1},
        {'Z', "            ", "7-{Tab}", "        7.00", 700, 1},
        {'X', "            ", "-9{Tab}", "         -9.", -900, 0},
        {'%', "            ", "2.5-{Tab}", "        2.50", 250, 1},  // no sign in a rate
        // A digit blanked inside the number takes its place out of it.
        {'$', "      123.50", "{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Bksp}{Tab}",
         "       13.50", 1350, 0},
        // A minus typed into the blanks before a number stands in front of it.
        {'$', "       12.50", "{Right}{Right}{Right}{Right}{Right}{Right}-{Tab}", "      -12.50", -1250, 0},
    };
    // The bell counter belongs to the headless terminal. The cast to a reference throws if the
    // session runs on another one.
    auto& terminal = dynamic_cast<HeadlessTerminal&>(s.machine.terminal());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " " + c.keys);
        field(c.kind, 12);
        s.options.flags[0] = 'N';
        show(c.before);
        terminal.bells = 0;
        EXPECT_EQ(edit(c.keys), key::TAB);
        EXPECT_EQ(shown(12), c.after);
        EXPECT_EQ(amount(), c.stored);
        EXPECT_EQ(terminal.bells, c.bells);
    }
}

// A number beyond what the field's width or its storage holds gives message
// 2; the field shows and holds its previous value and the edit goes on.
TEST_F(FieldEditorTest, NumbersThatDoNotFitAreRefusedAndTheValueStays) {
    struct Case {
        char kind;
        int length;
        bool whole;
        const char* keys;
    };
    // Amounts are stored as hundredths in 32 bits, so the limit is 21474836.47. 42949672.95 would
    // be 4294967295 hundredths, which wraps to -1 if it is not caught before the conversion. With
    // rounding, 21474836.50 becomes 21474837.00 and passes the limit too. The scripts without
    // {Tab} fill the field to its last position, which ends the entry by itself.
    const Case cases[] = {
        {'$', 12, false, "30000000{Tab}"},
        {'$', 12, false, "99999999{Tab}"},
        {'$', 12, false, "42949672.95{Tab}"},
        {'$', 12, false, "21474836.48{Tab}"},
        {'$', 12, false, "-21474836.49"},
        {'$', 12, false, "9999999999{Tab}"},  // no room for the decimals
        {'$', 12, true, "21474836.50{Tab}"},  // rounded up beyond the storage
        {'Z', 10, false, "1234567890"},
        {'X', 10, false, "9999999999"},
        {'N', 10, false, "3000000000"},
        {'I', 5, false, "40000"},
        {'I', 5, false, "99999"},
    };
    auto& terminal = dynamic_cast<HeadlessTerminal&>(s.machine.terminal());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " " + c.keys);
        field(c.kind, c.length);
        s.options.flags[0] = c.whole ? 'Y' : 'N';
        const std::string before = std::string(static_cast<size_t>(c.length) - 4, ' ') + "7.00";
        const std::string shown_before =
            c.kind == 'I' || c.kind == 'N' ? std::string(before.size() - 1, ' ') + "7" : before;
        show(shown_before);
        // Cleared for each case, as the refusal of the case before has left its message up.
        s.screen.message_showing = false;
        terminal.bells = 0;
        // The edit goes on after the refusal, waiting for the next key.
        EXPECT_THROW(edit(c.keys), ScriptEnded);
        EXPECT_EQ(value[0], 0xEE);
        EXPECT_EQ(shown(c.length), shown_before);
        EXPECT_EQ(test::message_line(s.machine.video), "Invalid value");
        EXPECT_GE(terminal.bells, 1);
        // The field is as it was: Esc leaves it without storing anything.
        EXPECT_EQ(edit("{Esc}"), -key::ESC);
        EXPECT_EQ(value[0], 0xEE);
    }
}

TEST_F(FieldEditorTest, TheLargestNumbersOfTheStorageAreTaken) {
    struct Case {
        char kind;
        int length;
        const char* keys;
        int32_t stored;
    };
    // The negative side reaches one hundredth further than the positive one. "-21474836.48" has 12
    // characters and fills the field, so it needs no Tab, unlike the 11 characters above it.
    const Case cases[] = {
        {'$', 12, "21474836.47{Tab}", INT32_MAX},
        {'$', 12, "-21474836.48", INT32_MIN},
        {'N', 10, "2147483647", INT32_MAX},
    };
    for (const Case& c : cases) {
        field(c.kind, c.length);
        show(std::string(static_cast<size_t>(c.length), ' '));
        EXPECT_EQ(edit(c.keys), key::TAB) << c.keys;
        EXPECT_EQ(amount(), c.stored) << c.keys;
    }
    field('I', 5);
    show("_____");
    edit("32767");
    int16_t count;
    std::memcpy(&count, value.data(), 2);
    EXPECT_EQ(count, 32767);
}

TEST_F(FieldEditorTest, MasksShapeTheTextWhileTyping) {
    struct Case {
        const char* tag;
        int length;
        const char* keys;
        const char* stored;
    };
    // The separators are put in by the mask, so "123456789" and "123-45-6789" store the same text.
    // The scripts without {Enter} also show that the last place of the shape ends the edit, even
    // for the EID of length 11, where one blank is left behind it; otherwise the script would run
    // out and throw.
    const Case cases[] = {
        {"SSN", 11, "123456789", "123-45-6789"},
        {"SSN", 11, "123-45-6789", "123-45-6789"},  // typed hyphens are dropped
        {"MDY", 8, "123194", "12/31/94"},
        {"DT1", 8, "12/31/94", "12/31/94"},
        {"DT2", 8, "01-0295", "01/02/95"},
        {"MY", 5, "0394", "03/94"},
        {"PH", 12, "609-555/1212", "609-555-1212"},
        {"EID", 10, "221234567", "22-1234567"},
        {"EID", 11, "221234567", "22-1234567 "},     // the shape ends before the field
        {"SSN", 11, "A12-3{Enter}", "A12-3      "},  // a text that starts with a letter is left alone
    };
    for (const Case& c : cases) {
        field('A', c.length, c.tag);
        show(std::string(static_cast<size_t>(c.length), ' '));
        edit(c.keys);
        EXPECT_EQ(text(c.length), c.stored) << c.tag << " " << c.keys;
        // The byte behind the text was 0xEE before the edit, so finding 0 proves that the end of
        // the text was written.
        EXPECT_EQ(value[static_cast<size_t>(c.length)], 0) << c.tag;
    }
}

TEST_F(FieldEditorTest, TextAndCharacterKinds) {
    struct Case {
        char kind;
        int length;
        const char* tag;
        const char* before;
        const char* keys;
        int result;
        // Compared over its own length, so "\xEE" checks that the first byte still has the fill of
        // field().
        const char* stored;
    };
    // Delete closes the gap, so ABCDE becomes "ABDE ", while Backspace blanks the place to its
    // left and moves nothing: "A CDE". In insert mode the X pushes the E off the end of the full
    // field.
    const Case cases[] = {
        {'Y', 1, "", " ", "y", key::TAB, "Y"},
        {'Y', 1, "", " ", "x{Enter}", key::ENTER, "\xEE"},  // refused and not touched
        {'Y', 1, "", " ", "N", key::TAB, "N"},
        {'B', 1, "", " ", "#", key::TAB, "#"},
        {'A', 5, "", "ABCDE", "{Right}{Left}{Enter}", key::ENTER, "ABCDE"},  // moving marks it touched
        {'A', 5, "", "ABCDE", "{Right}{Right}{Del}{Enter}", key::ENTER, "ABDE "},
        {'A', 5, "", "ABCDE", "{Right}{C-End}{Enter}", key::ENTER, "A    "},
        {'A', 5, "", "ABCDE", "{Right}{Right}{Bksp}{Down}", key::DOWN, "A CDE"},
        {'A', 5, "", "ABCDE", "{Right}{Ins}X{Enter}", key::ENTER, "AXBCD"},
        {'A', 8, "MDY", "__/__/__", "{Right}{Up}", key::UP, "        "},  // template characters go
        {'A', 5, "", "AB__ ", "{Right}{Enter}", key::ENTER, "AB   "},
    };
    for (const Case& c : cases) {
        field(c.kind, c.length, c.tag);
        // Insert mode lives in the session and outlasts an edit, so the {Ins} case would change
        // how the cases after it type.
        s.editor.insert_mode = false;
        show(c.before);
        EXPECT_EQ(edit(c.keys), c.result) << c.keys;
        EXPECT_EQ(text(static_cast<int>(std::strlen(c.stored))), c.stored) << c.keys;
    }
}

TEST_F(FieldEditorTest, WholeNumbersAndCounts) {
    field('I', 4);
    show("____");
    edit("5{Enter}");
    int16_t count;
    std::memcpy(&count, value.data(), 2);
    EXPECT_EQ(count, 5);
    field('N', 6);
    show("      ");
    edit("1234{Enter}");
    EXPECT_EQ(amount(), 1234);
}

TEST_F(FieldEditorTest, StoringAFormFieldClearsTheSavedFlag) {
    // Has to come before field(), which takes its field from the current slot.
    s.screen.store.current_slot = 1;
    s.screen.store.hooks.link_byte = nullptr;
    field('A', 5);
    show("ABCDE");
    // Enter on an untouched field stores nothing, so the flag stays set and the fill bytes remain.
    edit("{Enter}");
    EXPECT_TRUE(s.forms.saved);
    EXPECT_EQ(value[0], 0xEE);
    // Left at the first position cannot move, but still marks the field as touched. The unchanged
    // text is stored and the flag is cleared.
    edit("{Left}{Enter}");
    EXPECT_FALSE(s.forms.saved);
    EXPECT_EQ(text(5), "ABCDE");
}

TEST_F(FieldEditorTest, StoringADialogFieldLeavesTheSavedFlag) {
    // No slot is chosen here, in contrast to the test above, so the stored text belongs to a
    // dialog and not to a form.
    field('A', 5);
    edit("X{Enter}");
    EXPECT_EQ(text(5), "X    ");
    EXPECT_TRUE(s.forms.saved);
}

TEST_F(FieldEditorTest, ExitKeysAndLabelledFunctionKeysEndTheEditNegated) {
    field('A', 5);
    set_key_label(s.screen, 2, label::SAVE);
    EXPECT_EQ(edit("AB{Esc}"), -key::ESC);
    EXPECT_EQ(text(5), "AB   ");  // a touched field is stored whatever ends the edit
    EXPECT_EQ(edit("{F2}"), -key::F2);
    EXPECT_EQ(edit("{F3}{PgDn}{Enter}"), key::ENTER);  // without label or navigation mode
    // In this mode PgDn ends the edit, and it comes back positive, like Tab and Enter, where Esc
    // and F2 are negated.
    s.editor.navigation_mode = true;
    EXPECT_EQ(edit("{PgDn}"), key::PGDN);
}

TEST_F(FieldEditorTest, LongFieldsMoveByFiveWithTab) {
    field('A', 40);
    s.options.flags[3] = 'N';  // no auto-advance from the last position
    show(std::string(40, 'x'));
    // Seven Tabs reach offset 35 of 40 and the edit is still open, so Esc is what ends it. The
    // eighth in the next script would reach 40, beyond the last offset 39, and leaves the field.
    EXPECT_EQ(edit("{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Esc}"), -key::ESC);
    EXPECT_EQ(edit("{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}"), key::TAB);
    EXPECT_EQ(edit("{S-Tab}"), key::SHIFT_TAB);
    // The Y lands on the last position. With auto-advance on, it would end the edit there and
    // {Home}Z would not be read.
    EXPECT_EQ(edit("{End}Y{Home}Z{Enter}"), key::ENTER);
    EXPECT_EQ(text(3), "Zxx");  // typing at 0 of a long field does not clear it
    EXPECT_EQ(static_cast<char>(value[39]), 'Y');
}

TEST_F(FieldEditorTest, InsertModeIsShownAndEndsWhenTypingStartsAtTheFront) {
    field('A', 5);
    show("ABCDE");
    // Typing starts at offset 1 here, as a character typed at the front would switch insert mode
    // off again. The mode is still on when the edit is over.
    edit("{Right}{Ins}{Enter}");
    EXPECT_TRUE(s.editor.insert_mode);
    EXPECT_EQ(s.machine.video.at(24, 65).ch, 'I');
    // The first character at offset 0 both ends insert mode and clears the short field, which is
    // why the old BCDE is gone.
    edit("Z{Enter}");
    EXPECT_FALSE(s.editor.insert_mode);
    EXPECT_EQ(s.machine.video.at(24, 65).ch, ' ');
    EXPECT_EQ(text(5), "Z    ");
    s.editor.insert_mode = true;
    put_text(s.screen, 24, 1, std::string(80, ' '));  // a redraw cleared row 24
    edit("{Right}{Enter}");
    EXPECT_EQ(s.machine.video.at(24, 65).ch, 'I');
}

TEST_F(FieldEditorTest, TheFieldBeingEditedStandsOutFromItsBackground) {
    struct Case {
        int slot;
        uint8_t kind_bits;
        // A pointer to the member of the role table whose attribute the field should have, read
        // below with roles.*c.role.
        uint8_t AttributeRoles::*role;
    };
    const Case cases[] = {
        {1, 0, &AttributeRoles::menu},       // a form on the screen background
        {0, 0, &AttributeRoles::key_label},  // a dialog in a box of the menu colours
        {0, KIND_EMPHASISED, &AttributeRoles::menu_bar},
    };
    for (const Case& c : cases) {
        s.screen.store.current_slot = c.slot;
        s.screen.store.hooks.link_byte = nullptr;
        // The bits are added after field() returns, because field() assigns the kind anew.
        field('A', 5).kind |= c.kind_bits;
        show("ABCDE");
        // The script runs out on purpose, so the attribute is read while the field is still being
        // edited.
        EXPECT_THROW(edit("{Right}"), ScriptEnded);
        EXPECT_EQ(s.machine.video.at(ROW, COL).attr, s.screen.roles.*c.role) << c.slot;
        EXPECT_NE(s.machine.video.at(ROW, COL).attr,
                  c.slot == 0 ? s.screen.roles.menu : s.screen.roles.normal);
    }
}

TEST_F(FieldEditorTest, TheCursorShowsOnlyWhileAFieldIsEdited) {
    // Starts hidden so that the editor has to show the cursor itself.
    hide_cursor(s.screen, true);
    field('A', 5);
    show("ABCDE");
    EXPECT_THROW(edit("{Right}"), ScriptEnded);
    EXPECT_FALSE(s.machine.video.cursor_hidden());
    EXPECT_EQ(s.machine.video.cursor_col, COL + 1);
    // The edit above was broken off by the exception and left the cursor visible, so it is hidden
    // again. The next edit ends normally and has to restore that.
    hide_cursor(s.screen, true);
    edit("{Right}{Enter}");
    EXPECT_TRUE(s.machine.video.cursor_hidden());
}

TEST_F(FieldEditorTest, AZeroLengthFieldTakesNothingButEndsOnNavigation) {
    field('A', 0);
    // The letters find no position and are passed over; the edit waits on until Down ends it, with
    // nothing stored.
    EXPECT_EQ(edit("abc{Down}"), key::DOWN);
    EXPECT_EQ(value[0], 0xEE);
}

TEST_F(FieldEditorTest, ALineFedByASupportingFormRefusesEntry) {
    s.screen.store.current_slot = 1;
    // The hook reports whether a line is fed by another form. The value 3 refuses entry; the same
    // value with the high bit set, 0x83, lets it through below.
    s.screen.store.hooks.link_byte = [](int) -> uint8_t { return 3; };
    field('$', 10);
    show("     12.50");
    EXPECT_THROW(edit("5"), ScriptEnded);  // the message stays until the next key
    std::string row;
    for (int c = 1; c <= 60; ++c) row += static_cast<char>(s.machine.video.at(24, c).ch);
    EXPECT_NE(row.find("Entry not permitted. Supporting form present."), std::string::npos);
    EXPECT_EQ(shown(10), "     12.50");
    s.screen.store.hooks.link_byte = [](int) -> uint8_t { return 0x83; };  // overridden
    // The 5 typed at the front clears the old 12.50, so 5.00 is stored as 500.
    edit("5{Tab}");
    EXPECT_EQ(amount(), 500);
}

TEST_F(FieldEditorTest, CodeListsCompleteTheTypedText) {
    test::TempDir tmp;
    s.machine.dos.map_drive('C', tmp.path());
    // A line with # gives the tag and the width of a list, and its entries follow until the next
    // such line. The file must be in place and the drive mapped before the lists are read.
    test::write_file(tmp / "RI94.KEY", "#CNTY 04\n01  Atlantic\n07  Essex\n#TOWN 08\nNEWARK\nNEWTON\n");
    read_code_lists(s);
    struct Case {
        const char* tag;
        int length;
        const char* keys;
        const char* stored;
    };
    // Where several entries match, the first one is taken: "0" gives 01 and not 07. The case
    // follows the typing, so "n" gives "Newark" and "NEWT" gives "NEWTON". A text that matches
    // nothing, such as "NEWX", is stored as typed.
    const Case cases[] = {
        {"CNTY", 4, "0{Enter}", "01  "},
        {"CNTY", 4, "07{Enter}", "07  "},
        {"CNTY", 4, "0715", "0715"},  // the municipality digits match no entry
        {"TOWN", 8, "n{Enter}", "Newark  "},
        {"TOWN", 8, "NEWT{Enter}", "NEWTON  "},
        {"TOWN", 8, "NEWX{Enter}", "NEWX    "},
    };
    for (const Case& c : cases) {
        field('A', c.length, c.tag);
        show(std::string(static_cast<size_t>(c.length), ' '));
        edit(c.keys);
        EXPECT_EQ(text(c.length), c.stored) << c.keys;
    }
}

TEST(NormaliseAmountText, DecimalsOverflowAndRounding) {
    struct Case {
        const char* in;
        char kind;
        bool whole;
        const char* out;
    };
    // The length of the input is the field width, and a result that does not fit becomes stars:
    // "12345.00" just fits into 8, "123456.00" does not. Rounding goes away from zero, -9.50 to
    // -10.00, and can itself overflow, as 999.99 does in 6 places. A blank text stays blank for $
    // and X but becomes 0.00 for Z and @.
    const Case cases[] = {
        {"12.5    ", '$', false, "   12.50"}, {"      12", '%', false, "   12.00"},
        {"     12.", '@', false, "   12.00"}, {"  12.345", '$', false, "   12.34"},
        {"        ", '$', false, "        "}, {"        ", 'X', false, "        "},
        {"        ", 'Z', false, "    0.00"}, {"        ", '@', false, "    0.00"},
        {"12345678", '$', false, "********"}, {"   12345", 'Z', false, "12345.00"},
        {"  123456", 'Z', false, "********"}, {"    12.5", 'X', false, "     12."},
        {"   12.55", 'X', false, "     12."}, {"    1234", 'X', false, "   1234."},
        {"12345678", 'X', false, "********"}, {"  999.99", '$', true, " 1000.00"},
        {"  -9.50", 'Z', true, " -10.00"},    {"   12.49", '$', true, "   12.00"},
        {"   12.49", '%', true, "   12.49"},  // only $ and Z are rounded
        {"999.99", '$', true, "******"},
    };
    for (const Case& c : cases) {
        // The function changes the string in place, so it works on a copy and c.in stays available
        // for the failure message.
        std::string t = c.in;
        normalise_amount_text(t, c.kind, c.whole);
        EXPECT_EQ(t, c.out) << c.in << " " << c.kind;
    }
}

}  // namespace
}  // namespace kestra
