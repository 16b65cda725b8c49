// The letter editor and the correspondence menus, driven by key scripts.
#include "letters/letter_editor.h"

#include <gtest/gtest.h>

#include "letters/correspondence_menu.h"
#include "letters_fixture.h"
#include "platform/scripted_keys.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

using test::LettersTest;
using test::read_file;

// Each test hands the machine a script of keys, runs the editor or a menu on it, and then compares
// the text, the session's flags or the section file on disk. The editor changes the given text in
// place, so tests that edit twice start again from numbered(), whose lines L1 to L120 show where
// each line went. An empty script at the end shows that every key was asked for, and a script that
// is too short throws ScriptEnded.
struct EditorTest : LettersTest {
    ScriptedKeys* script = nullptr;
    LetterBytes text = numbered();

    EditorTest() {
        s.screen.store.menu_file = "NJSCRN4.S94";
        s.screen.store.menu_loaded = false;
        EXPECT_EQ(load_screen(s.screen, 0), 1);
    }
    void keys(const std::string& k) {
        auto keys = std::make_unique<ScriptedKeys>(k);
        // The pointer is taken before the move empties the unique_ptr. The machine owns the keys
        // from then on, so script must not be used after they are replaced.
        script = keys.get();
        s.machine.set_keys(std::move(keys));
    }
    static LetterBytes numbered() {
        LetterBytes t{};
        for (int i = 0; i < LETTER_LINES; ++i) set_letter_line(t, i, "L" + std::to_string(i + 1));
        return t;
    }
    std::string line(int i) const {
        std::string l = letter_line(text, i);
        // For a blank line find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
        // erased and "" comes back.
        return l.erase(l.find_last_not_of(' ') + 1);
    }
};

TEST_F(EditorTest, DeleteAndInsertAtTheFirstAndLastLines) {
    keys("{F3}{Esc}");
    edit_letter_text(s, text, LetterMode::InstructionLetter, ' ');
    // F3 took out L1 and the other lines moved up by one, which leaves the 120th line blank.
    EXPECT_EQ(line(0), "L2");
    EXPECT_EQ(line(118), "L120");
    EXPECT_EQ(line(119), "");

    text = numbered();
    // PgUp from the first page is the eighth; End its last line.
    keys("{PgUp}{End}{F4}{Esc}");
    edit_letter_text(s, text, LetterMode::InstructionLetter, ' ');
    // F4 on the last line has nowhere to push L120, so it is lost, and the line above stays as it
    // was.
    EXPECT_EQ(line(118), "L119");
    EXPECT_EQ(line(119), "");

    text = numbered();
    keys("{F4}{Esc}");
    edit_letter_text(s, text, LetterMode::InstructionLetter, ' ');
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(line(1), "L1");
    // Inserting at the top moves L1 to L119 down by one; L120 falls off the end.
    EXPECT_EQ(line(119), "L119");
}

TEST_F(EditorTest, LinesAreMovedByTheNavigationKeysAndEditedInPlace) {
    // The flag starts as true so that the edit can be seen to clear it.
    s.forms.saved = true;
    // Down twice, Up once: line 2. PgDn: line 17. Enter from the last line
    // of a page goes on to the next page; Home is its first line. Typing
    // writes over the line from its start.
    keys("{Down}{Down}{Up}A{PgDn}B{End}{Enter}C{Down}{Down}{Home}{Down}D{Esc}");
    edit_letter_text(s, text, LetterMode::ClientStatement, ' ');
    EXPECT_EQ(line(1), "A2");
    EXPECT_EQ(line(16), "B17");
    // PgDn kept the row, going from index 1 to 16. End then went to index 29, which Enter left
    // unchanged on its way to index 30.
    EXPECT_EQ(line(29), "L30");
    EXPECT_EQ(line(30), "C31");
    EXPECT_EQ(line(31), "D32");
    EXPECT_FALSE(s.forms.saved) << "a client's edited letter is a change of the return";
    EXPECT_TRUE(script->empty());
}

TEST_F(EditorTest, F2SavesTheTemplateSectionAndLeavingAsksNothingMore) {
    keys("Dear{F2}{Esc}");
    edit_letter_text(s, text, LetterMode::Template, 'B');
    const std::string saved = read_file(program / "RI94LTR.B");
    // The name line is 25 characters and a line end, 27 in all; "Dear" with its line end makes 33,
    // and "L2" makes 35.
    EXPECT_EQ(saved.substr(0, 35), "Opening-Mailed Return    \r\nDear\r\nL2");
    EXPECT_TRUE(script->empty());
}

TEST_F(EditorTest, ASectionThatCannotBeSavedSaysSoAndLeavingStillAsks) {
    section('B', {"old"});
    // A directory under this name makes the save fail, and the old section file must come through
    // it unchanged.
    std::filesystem::create_directory(program / "RI94LTR.$$$");
    // F2 fails; the first Esc asks and "n" stays; the second asks and "y" leaves.
    keys("x{F2}{Esc}n{Esc}y");
    edit_letter_text(s, text, LetterMode::Template, 'B');
    EXPECT_TRUE(script->empty());
    EXPECT_EQ(read_file(program / "RI94LTR.B"), "Section name             \r\nold\r\n");
}

TEST_F(EditorTest, EditingATemplateLeavesTheReturnsLettersAsTheyWere) {
    s.returns.instruction_text() = text_of({"Dear John, as we discussed..."});
    s.forms.instruction_letter = 'Y';
    // The whole buffer is copied before the menu runs, so a change to any line of the client's
    // letter would show.
    const LetterBytes client = s.returns.instruction_text();
    section('B', {"Template opening"});
    s.screen.store.menu_file = "NJSCRN1.S94";
    // Templates, letter sections, section B: typed into, left without saving.
    keys("131changed{Esc}yQQQ");
    correspondence_menu(s);
    EXPECT_TRUE(script->empty());
    EXPECT_EQ(s.returns.instruction_text(), client);
    EXPECT_EQ(s.forms.instruction_letter, 'Y');
    EXPECT_EQ(s.screen.store.menu_file, "NJSCRN1.S94");
    EXPECT_EQ(read_file(program / "RI94LTR.B"), "Section name             \r\nTemplate opening\r\n");
}

TEST_F(EditorTest, ClientLettersAreCreatedEditedAndDeletedWithTheReturn) {
    section('A', {"%JNAME"});
    section('K', {"Fee: %FEE"});
    // Form 1 is the only form in this return, so its fee is the whole fee.
    s.options.fees[1] = 7500;
    s.forms.saved = true;
    keys("54{Esc}6Q");
    client_letter_menu(s);
    EXPECT_TRUE(script->empty());
    EXPECT_EQ(s.forms.client_statement, 'N');
    EXPECT_FALSE(s.forms.saved);

    // The flag is 'N' at this point, so key 4 has to build the statement before the editor opens
    // on it. Esc closes the editor, Q the menu, and the document stays with the return.
    keys("4{Esc}Q");
    client_letter_menu(s);
    EXPECT_EQ(s.forms.client_statement, 'Y');
    EXPECT_EQ(letter_line(s.returns.statement_text(), 0).substr(0, 24), "SMITH, JOHN & MARY JONES");
    // The fee is at index 2 because a blank line separates section A from section K.
    EXPECT_EQ(letter_line(s.returns.statement_text(), 2).substr(0, 15), "Fee: $    75.00");

    keys("2");
    // The message waits for a key that the script does not have. The exception ends the menu with
    // the message still on the screen, where it can be compared.
    EXPECT_THROW(client_letter_menu(s), ScriptEnded);
    EXPECT_EQ(test::message_line(s.machine.video), std::string(message_text(43)));
}

}  // namespace
}  // namespace kestra
