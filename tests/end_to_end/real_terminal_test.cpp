// The program on a real terminal: keys typed at a pseudo-terminal in, cells
// and colours out of a terminal emulator.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "pty_terminal.h"
#include "terminal_writes.h"
#include "test_support.h"

namespace kestra::test {
namespace {

// ANSI palette numbers as the emulator reports them.
constexpr int BLACK = 0, BLUE = 4, CYAN = 6, GREY = 7, BRIGHT_CYAN = 14, BRIGHT_WHITE = 15;

// The program's environment: the test's own, with these entries; an entry
// of `more` comes first, so that it stands over the one given here (another
// home shared by two copies).
std::vector<std::string> program_environment(const TempDir& home, const std::string& term,
                                             const std::vector<std::string>& more) {
    std::vector<std::string> env = more;
    for (const std::string& entry :
         {"TERM=" + term, "KESTRA_HOME=" + home.path().string(), std::string("KESTRA_CLOCK=1995-03-01 10:00"),
          std::string("KESTRA_KEYS"), std::string("KESTRA_SCREEN_DUMP")})
        env.push_back(entry);
    return env;
}

class KestraOnTerminal {
  public:
    explicit KestraOnTerminal(const std::string& term = "xterm-256color",
                              const std::vector<std::string>& more = {}, int rows = 25, int cols = 80)
        : pty(KESTRA_BINARY, {}, program_environment(home, term, more), rows, cols) {}

    // A new resident return from the main menu, with the text typed into
    // its first field.
    void type_into_new_return(const std::string& typed) {
        for (const std::string& keys : {std::string("1"), std::string("1"), typed}) {
            pty.send(keys);
            pty.settle();
        }
    }

    bool main_menu_shows() {
        const bool shown = pty.wait_for_text("MAIN MENU", 0, 8000);
        pty.settle();
        return shown;
    }
    bool still_running() { return !pty.wait_exit(300).has_value(); }

    TempDir home;
    PtyTerminal pty;
};

std::string cells_text(const PtyTerminal& pty, int row, int col, int count) {
    std::string out;
    for (int c = col; c < col + count; ++c) out += pty.cell(row, c).text;
    return out;
}

// Where the main menu shows its parts; found on the screen so that the
// layout of the menu page may move.
struct MainMenuCells {
    PtyTerminal::Position frame, header, first_item, second_item;
    explicit MainMenuCells(const PtyTerminal& t)
        : frame(t.find("╔═")),
          header(t.find("Kestra")),
          first_item(t.find("1  Tax Return Menu")),
          second_item(t.find("2  Print Marked Returns")) {}
    bool found() const { return frame && header && first_item && second_item; }
};

TEST(RealTerminal, MainMenuCellsAndColours) {
    KestraOnTerminal k;
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    const PtyTerminal& t = k.pty;
    const MainMenuCells m(t);
    ASSERT_TRUE(m.found()) << t.screen_text();

    EXPECT_EQ(cells_text(t, 25, 73, 8), "F0Return") << t.row_text(25);
    EXPECT_EQ(m.header.row, 1);

    const struct {
        const char* what;
        PtyTerminal::Position at;
        int fg, bg;
    } cells[] = {
        {"normal 0x17", {2, 1}, GREY, BLUE},
        {"normal 0x17", {23, 80}, GREY, BLUE},
        {"title 0x1F", m.header, BRIGHT_WHITE, BLUE},
        {"key name 0x1B", {25, 73}, BRIGHT_CYAN, BLUE},
        {"key label 0x71", {25, 75}, BLUE, GREY},
        {"frame 0x3F", m.frame, BRIGHT_WHITE, CYAN},
        {"menu bar 0x0F", m.first_item, BRIGHT_WHITE, BLACK},
        {"menu key 0x3F", m.second_item, BRIGHT_WHITE, CYAN},
        {"menu 0x30", {m.second_item.row, m.second_item.col + 3}, BLACK, CYAN},
    };
    for (const auto& c : cells) {
        const PtyTerminal::Cell cell = t.cell(c.at.row, c.at.col);
        EXPECT_EQ(cell.fg, c.fg) << c.what << " at " << c.at.row << "," << c.at.col;
        EXPECT_EQ(cell.bg, c.bg) << c.what << " at " << c.at.row << "," << c.at.col;
        EXPECT_FALSE(cell.bold) << c.what;
    }
}

// With eight colours a bright foreground is the normal colour in bold.
TEST(RealTerminal, EightColourTerminalsShowBrightAsBold) {
    for (const char* term : {"xterm", "screen", "linux"}) {
        KestraOnTerminal k(term);
        ASSERT_TRUE(k.main_menu_shows()) << term << "\n" << k.pty.screen_text();
        const MainMenuCells m(k.pty);
        ASSERT_TRUE(m.found()) << term << "\n" << k.pty.screen_text();
        const PtyTerminal::Cell title = k.pty.cell(m.header.row, m.header.col);
        EXPECT_EQ(title.fg, GREY) << term;
        EXPECT_EQ(title.bg, BLUE) << term;
        EXPECT_TRUE(title.bold) << term;
        const PtyTerminal::Cell normal = k.pty.cell(2, 1);
        EXPECT_EQ(normal.fg, GREY) << term;
        EXPECT_EQ(normal.bg, BLUE) << term;
        EXPECT_FALSE(normal.bold) << term;
    }
}

// Without colours the lighter of foreground and background is the text:
// dark on light shows in reverse.
TEST(RealTerminal, MonochromeTerminalShowsDarkOnLightInReverse) {
    KestraOnTerminal k("vt100");
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    const MainMenuCells m(k.pty);
    ASSERT_TRUE(m.found()) << k.pty.screen_text();
    const struct {
        const char* what;
        PtyTerminal::Position at;
        bool reverse, bold;
    } cells[] = {
        {"normal 0x17", {2, 1}, false, false},
        {"title 0x1F", m.header, false, true},
        {"key label 0x71", {25, 75}, true, false},
        {"menu 0x30", {m.second_item.row, m.second_item.col + 3}, true, false},
        {"menu bar 0x0F", {m.first_item.row, m.first_item.col + 3}, false, true},
    };
    for (const auto& c : cells) {
        const PtyTerminal::Cell cell = k.pty.cell(c.at.row, c.at.col);
        EXPECT_EQ(cell.reverse, c.reverse) << c.what;
        EXPECT_EQ(cell.bold, c.bold) << c.what;
        EXPECT_EQ(cell.fg, -1) << c.what;
    }
}

TEST(RealTerminal, ArrowAndAltKeysArriveDecoded) {
    KestraOnTerminal k;
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    const MainMenuCells m(k.pty);
    ASSERT_TRUE(m.found()) << k.pty.screen_text();
    k.pty.send("\x1b[B");  // Down: the bar moves to the second item
    k.pty.settle();
    EXPECT_EQ(k.pty.cell(m.first_item.row, m.first_item.col).bg, CYAN);
    EXPECT_EQ(k.pty.cell(m.second_item.row, m.second_item.col).bg, BLACK);

    // Alt-Q is no choice of the menu; taken as Esc and "q" it would leave.
    k.pty.send("\x1bq");
    EXPECT_TRUE(k.still_running());
    EXPECT_TRUE(k.pty.wait_for_text("MAIN MENU", 0, 100));
}

TEST(RealTerminal, LeavingKeysOfEveryForm) {
    const struct {
        const char* what;
        const char* bytes;
    } cases[] = {
        {"F10 from xterm", "\x1b[21~"},
        {"F10 by the Ctrl-F fallback",
         "\x06"
         "0"},
        {"lone Esc", "\x1b"},
    };
    for (const auto& c : cases) {
        KestraOnTerminal k;
        ASSERT_TRUE(k.main_menu_shows()) << c.what << "\n" << k.pty.screen_text();
        k.pty.send(c.bytes);
        const std::optional<int> status = k.pty.wait_exit(5000);
        ASSERT_TRUE(status.has_value()) << c.what << "\n" << k.pty.screen_text();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.what;
        EXPECT_FALSE(k.pty.alternate_screen()) << c.what;
    }
}

TEST(RealTerminal, SmallTerminalAsksToBeEnlarged) {
    KestraOnTerminal k;
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    k.pty.resize(20, 70);
    ASSERT_TRUE(k.pty.wait_for_text("Please enlarge the terminal to 80 x 24", 11, 3000))
        << k.pty.screen_text();
    EXPECT_EQ(k.pty.row_text(11).find("Please"), 16u);
    EXPECT_EQ(k.pty.row_text(1), std::string(70, ' '));

    k.pty.resize(30, 100);
    ASSERT_TRUE(k.pty.wait_for_text("MAIN MENU", 0, 3000)) << k.pty.screen_text();
    k.pty.settle();
    EXPECT_EQ(cells_text(k.pty, 25, 73, 8), "F0Return");
    EXPECT_EQ(k.pty.cell(2, 1).bg, BLUE);
    EXPECT_EQ(k.pty.cell(2, 81).bg, BLACK);
    EXPECT_EQ(k.pty.cell(26, 1).bg, BLACK);
    EXPECT_EQ(k.pty.row_text(26), std::string(100, ' '));
}

// While the terminal is too small, keys act on nothing the preparer cannot
// see: Tab and "x" typed then leave the last name as it was.
TEST(RealTerminal, KeysTypedWhileTooSmallActOnNothing) {
    KestraOnTerminal k;
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    k.pty.send("11");
    ASSERT_TRUE(k.pty.wait_for_text("NJ-1040 Resident Return", 1, 5000)) << k.pty.screen_text();
    k.pty.settle();
    const std::string before = k.pty.screen_text();
    k.pty.resize(20, 60);
    ASSERT_TRUE(k.pty.wait_for_text("Please enlarge the terminal to 80 x 24", 0, 3000))
        << k.pty.screen_text();
    k.pty.send("\tx");
    k.pty.settle();
    k.pty.resize(25, 80);
    ASSERT_TRUE(k.pty.wait_for_text("NJ-1040 Resident Return", 1, 3000)) << k.pty.screen_text();
    k.pty.settle();
    EXPECT_EQ(k.pty.screen_text(), before);
    // The keys work again once the screen is whole: Tab goes to the last name.
    k.pty.send("\tx\t");
    k.pty.settle();
    EXPECT_NE(k.pty.screen_text(), before);
}

TEST(RealTerminal, TerminationSignalRestoresTheTerminal) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        KestraOnTerminal k;
        ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
        ASSERT_TRUE(k.pty.alternate_screen());
        kill(k.pty.pid(), sig);
        const std::optional<int> status = k.pty.wait_exit(5000);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << sig;
        EXPECT_FALSE(k.pty.alternate_screen()) << sig;
    }
}

// Two copies of the program on one home, each editing its own return and
// swapping copies of a form through its work file in turn with the other:
// each has a work file of its own, and each saves what was typed into it.
TEST(RealTerminal, TwoCopiesOnOneHomeEachSaveWhatWasTypedIntoThem) {
    TempDir home;
    const auto program_dir = home / "KESTRA94";
    std::filesystem::create_directories(program_dir);
    for (const std::string name : {"ALICE", "BOB"}) {
        const auto r = run_program(KESTRA_BATCH,
                                   {"calc", "0=" + name, "22=2", "5.1:0=1", "5.1:5=100", "5.2:0=2",
                                    "5.2:5=200", "--save", (program_dir / (name + ".NJ4")).string()},
                                   {{"KESTRA_HOME", home.path().string()}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    const std::string DOWN = "\x1b[B", UP = "\x1b[A", ESC = "\x1b", F2 = "\x1bOQ", F8 = "\x1b[19~",
                      F10 = "\x1b[21~";
    const std::vector<std::string> shared{"KESTRA_HOME=" + home.path().string()};
    KestraOnTerminal alice("xterm-256color", shared), bob("xterm-256color", shared);
    struct Copy {
        KestraOnTerminal& k;
        std::string letter;
    };
    std::array<Copy, 2> copies{Copy{alice, "A"}, Copy{bob, "B"}};
    for (Copy& c : copies) ASSERT_TRUE(c.k.main_menu_shows()) << c.k.pty.screen_text();
    // Each step for one copy, then for the other, waiting for the text that
    // shows it was taken.
    const auto step = [&](const std::function<std::string(const Copy&)>& keys, const std::string& shown) {
        for (Copy& c : copies) {
            c.k.pty.send(keys(c));
            EXPECT_TRUE(c.k.pty.wait_for_text(shown, 0, 8000)) << c.letter << "\n" << c.k.pty.screen_text();
            c.k.pty.settle();
        }
    };
    const auto same = [](const std::string& keys) { return [keys](const Copy&) { return keys; }; };
    step(same("1"), "Load");
    step([&](const Copy& c) { return "2" + (c.letter == "B" ? DOWN : std::string()) + "\r"; },
         "Resident Return");
    step(same(F8 + DOWN + DOWN + "\r"), "Choose a copy");
    step([](const Copy& c) { return "\r\t" + c.letter + "ONE\t"; }, "ONE");
    step(same(F10), "Choose a copy");
    step([&](const Copy& c) { return DOWN + "\r\t" + c.letter + "TWO\t"; }, "TWO");
    EXPECT_TRUE(std::filesystem::exists(program_dir / "TEMP!.S94"));
    EXPECT_TRUE(std::filesystem::exists(program_dir / "TEMP!1.S94"));
    step(same(F10), "Choose a copy");
    step(same(UP + "\r"), "ONE");
    step(same(F10), "Choose a copy");
    step(same(ESC), "FORMS AND SCHEDULES");
    step(same(ESC), "Resident Return");
    step(same(F2), "SAVE TAX RETURN");
    step(same(F2), "ON FILE ALREADY");
    step(same("2"), "Resident Return");
    for (const auto& [name, letter] : {std::pair{"ALICE", "A"}, std::pair{"BOB", "B"}}) {
        const auto r =
            run_program(KESTRA_BATCH, {"show", (program_dir / (std::string(name) + ".NJ4")).string()},
                        {{"KESTRA_HOME", home.path().string()}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("5.1:1\t-\t") + letter + "ONE\n"), std::string::npos) << name;
        EXPECT_NE(r.out.find(std::string("5.2:1\t-\t") + letter + "TWO\n"), std::string::npos) << name;
    }
}

// Whichever signal ends the program, its work file goes with it and the
// unsaved changes stay in the recovery file.
TEST(RealTerminal, EverySignalEndRemovesTheWorkFileAndKeepsUnsavedChanges) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        KestraOnTerminal k;
        ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
        k.type_into_new_return("KEPT\t");
        const auto program_dir = k.home / "KESTRA94";
        ASSERT_TRUE(std::filesystem::exists(program_dir / "TEMP!.S94")) << k.pty.screen_text();
        kill(k.pty.pid(), sig);
        const std::optional<int> status = k.pty.wait_exit(5000);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig);
        EXPECT_FALSE(k.pty.alternate_screen());
        EXPECT_TRUE(std::filesystem::exists(program_dir / "NONAME.RNJ"));
        for (const auto& entry : std::filesystem::directory_iterator(program_dir))
            EXPECT_NE(entry.path().filename().string().rfind("TEMP!", 0), 0u) << entry.path();
    }
}

// A termination signal while a return has unsaved changes keeps them in a
// recovery file beside the return's name (never over a return file), with
// the terminal given back; the next start offers them and brings them back.
// The text typed into a field not yet left is kept as well, and is the
// return's only change.
TEST(RealTerminal, TerminationKeepsUnsavedChangesForTheNextStart) {
    for (const char* typed : {"RECOVERME\t", "RECOVERME"}) {
        SCOPED_TRACE(typed);
        KestraOnTerminal k;
        ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
        k.type_into_new_return(typed);
        kill(k.pty.pid(), SIGTERM);
        const std::optional<int> status = k.pty.wait_exit(5000);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
        EXPECT_FALSE(k.pty.alternate_screen());
        const auto recovery = k.home / "KESTRA94" / "NONAME.RNJ";
        ASSERT_TRUE(std::filesystem::exists(recovery)) << k.pty.screen_text();

        const auto dump = k.home / "dump.txt";
        auto r = run_program(KESTRA_BINARY, {},
                             {{"KESTRA_HOME", k.home.path().string()},
                              {"KESTRA_KEYS", "{Dump}Y{Dump}{Esc}YQ"},
                              {"KESTRA_SCREEN_DUMP", dump.string()}},
                             20);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        std::string offer, restored;
        for (const auto& line : dump_screen_text(read_file(dump), 1)) offer += line + "\n";
        for (const auto& line : dump_screen_text(read_file(dump), 2)) restored += line + "\n";
        EXPECT_NE(offer.find("Restore unsaved changes to NONAME?"), std::string::npos) << offer;
        EXPECT_NE(restored.find("RECOVERME"), std::string::npos) << restored;
        EXPECT_FALSE(std::filesystem::exists(recovery));
    }
}

// Unsaved changes that cannot be kept (here a directory stands in the
// recovery file's way) are reported on the terminal once it is given back.
TEST(RealTerminal, ChangesThatCannotBeKeptAreReportedOnTheTerminal) {
    KestraOnTerminal k;
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    std::filesystem::create_directories(k.home / "KESTRA94" / "NONAME.$$R");
    k.type_into_new_return("LOST\t");
    kill(k.pty.pid(), SIGTERM);
    ASSERT_TRUE(k.pty.wait_exit(5000).has_value());
    EXPECT_FALSE(k.pty.alternate_screen());
    EXPECT_FALSE(std::filesystem::exists(k.home / "KESTRA94" / "NONAME.RNJ"));
    EXPECT_TRUE(k.pty.find("the unsaved changes could not be kept in C:\\KESTRA94\\NONAME.RNJ"))
        << k.pty.screen_text();
}

// A print program runs off the terminal: what it writes, to its outputs or
// to the terminal itself, never reaches the screen, and a job it fails is
// said on the message line in its own words.
TEST(RealTerminal, APrintProgramNeverWritesOverTheScreen) {
    KestraOnTerminal k(
        "xterm-256color",
        {"KESTRA_LPT1=|sh -c 'echo SCRIBBLE; echo SCRIBBLE 2>/dev/null >/dev/tty; cat > /dev/null; "
         "echo \"lp: The printer is gone.\" >&2; exit 1'"});
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    k.pty.send("11");
    ASSERT_TRUE(k.pty.wait_for_text("NJ-1040 Resident Return", 1, 5000)) << k.pty.screen_text();
    k.pty.settle();
    k.pty.send("\x1b[18~");  // F7: the print menu
    k.pty.settle();
    k.pty.send("5");  // the whole return
    ASSERT_TRUE(k.pty.wait_for_text("lp: The printer is gone.", 24, 10000)) << k.pty.screen_text();
    k.pty.settle();
    EXPECT_FALSE(k.pty.find("SCRIBBLE")) << k.pty.screen_text();
    EXPECT_TRUE(k.pty.alternate_screen());
    k.pty.send(" ");
    ASSERT_TRUE(k.pty.wait_for_text("NJ-1040 Resident Return", 1, 5000)) << k.pty.screen_text();
    k.pty.settle();
    EXPECT_FALSE(k.pty.find("SCRIBBLE")) << k.pty.screen_text();
}

// While the program waits for a print program to end, a termination signal
// ends it as it would at a key: the terminal given back, the unsaved return
// kept, and the print program ended too.
TEST(RealTerminal, ASignalEndsTheProgramWhileAPrintProgramHangs) {
    TempDir spool;
    const auto pid_file = spool / "pid";
    KestraOnTerminal k("xterm-256color",
                       {"KESTRA_LPT1=|sh -c 'echo $$ > " + pid_file.string() + "; exec sleep 100000'"});
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    k.pty.send("11");
    ASSERT_TRUE(k.pty.wait_for_text("NJ-1040 Resident Return", 1, 5000)) << k.pty.screen_text();
    k.pty.send("HANGING\t");
    k.pty.settle();
    k.pty.send("\x1b[18~");
    k.pty.settle();
    k.pty.send("5");
    for (int i = 0; i < 50 && !std::filesystem::exists(pid_file); ++i) k.pty.settle(20, 100);
    ASSERT_TRUE(std::filesystem::exists(pid_file)) << k.pty.screen_text();
    k.pty.settle(300, 1000);
    kill(k.pty.pid(), SIGTERM);
    const std::optional<int> status = k.pty.wait_exit(5000);
    ASSERT_TRUE(status.has_value()) << k.pty.screen_text();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
    EXPECT_FALSE(k.pty.alternate_screen());
    EXPECT_TRUE(std::filesystem::exists(k.home / "KESTRA94" / "NONAME.RNJ"));
    const pid_t child = std::stoi(read_file(pid_file));
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = kill(child, 0) != 0;
        if (!ended) usleep(20000);
    }
    if (!ended) kill(child, SIGKILL);
    EXPECT_TRUE(ended) << "the print program still runs";
}

// A terminal the screen cannot be drawn on is refused at once, naming its
// type, with the fatal exit status; nothing is drawn.
TEST(RealTerminal, UnusableTerminalTypesAreRefusedByName) {
    const struct {
        const char* term;
        const char* says;
    } cases[] = {
        {"dumb", "the terminal type \"dumb\" cannot place the cursor"},
        {"no-such-terminal-type", "the terminal type \"no-such-terminal-type\" is not known here"},
    };
    for (const auto& c : cases) {
        KestraOnTerminal k(c.term);
        const std::optional<int> status = k.pty.wait_exit(5000);
        ASSERT_TRUE(status.has_value()) << c.term;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 8) << c.term;
        k.pty.settle();
        EXPECT_TRUE(k.pty.find(c.says)) << c.term << "\n" << k.pty.screen_text();
        EXPECT_FALSE(k.pty.alternate_screen()) << c.term;
    }
}

// NO_COLOR set gives the monochrome colours on a colour terminal: dark on
// light in reverse, no colour anywhere; set empty it changes nothing.
TEST(RealTerminal, NoColorSelectsTheMonochromeColours) {
    const struct {
        const char* setting;
        bool mono;
    } cases[] = {{"NO_COLOR=1", true}, {"NO_COLOR=", false}};
    for (const auto& c : cases) {
        KestraOnTerminal k("xterm-256color", {c.setting});
        ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
        const PtyTerminal::Cell normal = k.pty.cell(2, 1), label = k.pty.cell(25, 75);
        EXPECT_EQ(normal.bg, c.mono ? -1 : BLUE) << c.setting;
        EXPECT_EQ(label.reverse, c.mono) << c.setting;
        EXPECT_EQ(label.fg, c.mono ? -1 : BLUE) << c.setting;
    }
}

// ESCDELAY is how long an ESC waits for the rest of its key: with a long
// one, ESC and "q" a moment apart are still Alt-Q (no choice of the main
// menu); by default the ESC alone is Esc and leaves the program.
TEST(RealTerminal, EscDelaySetsHowLongAnEscWaitsForItsKey) {
    const struct {
        const char* setting;
        bool leaves;
    } cases[] = {{"ESCDELAY=1500", false}, {"ESCDELAY", true}, {"ESCDELAY=soon", true}};
    for (const auto& c : cases) {
        KestraOnTerminal k("xterm-256color", {c.setting});
        ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
        k.pty.send("\x1b");
        k.pty.settle(300, 300);
        k.pty.send("q");
        const std::optional<int> status = k.pty.wait_exit(c.leaves ? 5000 : 2500);
        EXPECT_EQ(status.has_value(), c.leaves) << c.setting;
    }
}

// Ctrl-L draws the whole screen again: text another program wrote over it
// is gone, on a form as on a menu.
TEST(RealTerminal, CtrlLRepaintsTheWholeScreen) {
    KestraOnTerminal k;
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    for (const char* keys : {"", "11"}) {
        k.pty.send(keys);
        k.pty.settle();
        const std::string before = k.pty.screen_text();
        const std::string tty =
            std::filesystem::read_symlink("/proc/" + std::to_string(k.pty.pid()) + "/fd/1");
        {
            std::ofstream other(tty);
            other << "\x1b[5;5HSCRIBBLED OVER\x1b[25;1H\x1b[2K" << std::flush;
        }
        k.pty.settle();
        ASSERT_TRUE(k.pty.find("SCRIBBLED OVER")) << k.pty.screen_text();
        k.pty.send("\x0c");
        k.pty.settle();
        EXPECT_EQ(k.pty.screen_text(), before) << keys;
    }
    EXPECT_TRUE(k.still_running());
}

// Ctrl-Z under a shell with job control stops the program with the
// terminal handed back; fg brings the screen back as it was, keys working.
TEST(RealTerminal, CtrlZSuspendsAndFgRestores) {
    TempDir home;
    PtyTerminal shell("/bin/bash", {"--norc", "--noprofile", "-i"},
                      {"TERM=xterm-256color", "PS1=READY$ ", "KESTRA_HOME=" + home.path().string(),
                       "KESTRA_CLOCK=1995-03-01 10:00", "KESTRA_KEYS", "KESTRA_SCREEN_DUMP"});
    ASSERT_TRUE(shell.wait_for_text("READY$", 0, 5000)) << shell.screen_text();
    shell.send(std::string(KESTRA_BINARY) + "\r");
    ASSERT_TRUE(shell.wait_for_text("MAIN MENU", 0, 8000)) << shell.screen_text();
    shell.send("11");
    ASSERT_TRUE(shell.wait_for_text("NJ-1040 Resident Return", 1, 5000)) << shell.screen_text();
    shell.settle();
    const std::string form = shell.screen_text();
    shell.send("\x1a");
    ASSERT_TRUE(shell.wait_for_text("Stopped", 0, 5000)) << shell.screen_text();
    shell.settle();
    EXPECT_FALSE(shell.alternate_screen());
    shell.send("fg\r");
    ASSERT_TRUE(shell.wait_for_text("NJ-1040 Resident Return", 1, 5000)) << shell.screen_text();
    shell.settle();
    EXPECT_TRUE(shell.alternate_screen());
    EXPECT_EQ(shell.screen_text(), form);
    // The keys work again: Esc and the answer leave the form, the menu shows.
    shell.send("\x1b");
    shell.settle();
    shell.send("N");
    EXPECT_TRUE(shell.wait_for_text("MAIN MENU", 0, 5000)) << shell.screen_text();
    shell.send("\x1b[21~");
    EXPECT_TRUE(shell.wait_for_text("READY$", 0, 5000)) << shell.screen_text();
    shell.send("exit\r");
    shell.wait_exit(3000);
}

// A terminal of 80 x 24 runs the program with all but the key bar row: the
// screen's rows 1 to 24 as a 25-row terminal shows them, and the keys of
// the key bar still work. One row or column fewer asks to be enlarged.
TEST(RealTerminal, ATerminalOf24RowsLeavesOutOnlyTheKeyBar) {
    KestraOnTerminal whole;
    KestraOnTerminal k("xterm-256color", {}, 24, 80);
    for (KestraOnTerminal* t : {&whole, &k}) {
        ASSERT_TRUE(t->main_menu_shows()) << t->pty.screen_text();
        t->pty.send("11");
        ASSERT_TRUE(t->pty.wait_for_text("NJ-1040 Resident Return", 1, 5000)) << t->pty.screen_text();
        t->pty.settle();
    }
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(k.pty.row_text(row), whole.pty.row_text(row)) << row;
    EXPECT_FALSE(k.pty.find("Please enlarge"));
    EXPECT_EQ(k.pty.cell(24, 80).bg, whole.pty.cell(24, 80).bg);
    // F7, a key of the key bar, opens the print menu; Esc goes back.
    k.pty.send("\x1b[18~");
    EXPECT_TRUE(k.pty.wait_for_text("PRINT", 0, 5000)) << k.pty.screen_text();

    const struct {
        int rows, cols;
        bool enlarge;
    } sizes[] = {{23, 80, true}, {24, 79, true}, {24, 100, false}, {25, 80, false}};
    for (const auto& size : sizes) {
        k.pty.resize(size.rows, size.cols);
        k.pty.settle();
        EXPECT_EQ(static_cast<bool>(k.pty.find("Please enlarge the terminal to 80 x 24")), size.enlarge)
            << size.rows << " x " << size.cols << "\n"
            << k.pty.screen_text();
    }
    EXPECT_EQ(cells_text(k.pty, 25, 1, 2), "F1");
}

// Each key's screen update reaches the terminal in one write, whatever it
// changes: cells of a field, the cursor's place, its visibility and shape,
// or the whole screen (more than the curses library holds in its own output
// buffer). The cursor shows as the update left it.
TEST(RealTerminal, EveryScreenUpdateReachesTheTerminalInOneWrite) {
    KestraOnTerminal k;
    ASSERT_TRUE(k.main_menu_shows()) << k.pty.screen_text();
    TerminalWrites writes(k.pty);
    if (!writes.tracing()) GTEST_SKIP() << writes.why_not();
    const std::string DOWN = "\x1b[B", UP = "\x1b[A", CTRL_L = "\x0c", F3 = "\x1bOR";
    const struct {
        const char* what;
        std::string keys;
        bool cursor_shown;
        bool bell = false;
    } steps[] = {
        {"the whole main menu again", CTRL_L, false},
        {"the bar on the next item", DOWN, false},
        {"the bar back", UP, false},
        {"the tax return menu", "1", false},
        {"a new return's form, the cursor shown", "1", true},
        {"F3 with no federal file: its message and the bell", F3, true, true},
        {"a letter typed", "S", true},
        {"another letter", "M", true},
        {"Backspace", "\x7f", true},
        {"Tab to the next field", "\t", true},
        {"Down to the next line", DOWN, true},
        {"the whole form again", CTRL_L, true},
        {"the question on leaving, the cursor hidden", "\x1b", false},
    };
    for (const auto& step : steps) {
        const int bells = k.pty.bells();
        const TerminalWrites::Count count = writes.after_keys(step.keys);
        EXPECT_EQ(count.writes, 1) << step.what << ": " << count.bytes << " bytes";
        EXPECT_EQ(k.pty.cursor_visible(), step.cursor_shown) << step.what;
        EXPECT_EQ(k.pty.bells() - bells, step.bell ? 1 : 0) << step.what;
    }
}

}  // namespace
}  // namespace kestra::test
