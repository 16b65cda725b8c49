// The page interpreter over small print files written out as bytes.
#include "print/page_interpreter.h"

#include <gtest/gtest.h>

#include "print/print_job.h"
#include "print_fixture.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

using test::cmd;
using test::item;
using test::PrintSession;
using test::section;

const std::string EOL = cmd(pc::END_LINE);
const std::string PAGE1 = cmd(pc::PAGE, 1);
const std::string END_PAGE = cmd(pc::END_PAGE);

struct InterpreterTest : ::testing::Test {
    PrintSession p;
    Session& s = p.s;
    // The main form printed from NJ1040.P94 holding the bytes.
    std::string main_form(const std::string& bytes) {
        p.print_file("NJ1040.P94", bytes);
        EXPECT_EQ(p.print_one(0), 1);
        return p.output();
    }
};

TEST_F(InterpreterTest, SectionsSlashesAndWordCodes) {
    const std::string file = section('1') + PAGE1 + "AB/Ac" + EOL +
                             "x\x93y\xaf\x02 \xaf"
                             "A" +
                             EOL + section('2') + "data only" + EOL + section('1') + END_PAGE;
    EXPECT_EQ(main_form(file), "AB/Ac\r\nxtheySchedule A\r\n\r\n\f");
    p.flag(PrintFlag::MainMode, '2');
    EXPECT_EQ(main_form(file), "data only\r\n");
}

TEST_F(InterpreterTest, ColumnsAndTheHorizontalAdjustment) {
    const std::string file = section('1') + PAGE1 + cmd(pc::COLUMN, 10) + "one" + EOL + section('2') +
                             cmd(pc::COLUMN, 10) + "two" + EOL + section('1') + END_PAGE;
    s.options.h_adjust_value = 3;
    EXPECT_EQ(main_form(file), std::string(9, ' ') + "one\r\n\r\n\f");
    p.flag(PrintFlag::MainMode, '2');
    EXPECT_EQ(main_form(file), std::string(12, ' ') + "two\r\n");
    p.flag(PrintFlag::MainMode, '3');
    EXPECT_EQ(main_form(file), std::string(10, ' ') + "two\r\n");
    s.options.h_adjust_value = -20;
    EXPECT_EQ(main_form(file), "two\r\n");
}

TEST_F(InterpreterTest, TheVerticalAdjustmentDropsOrAddsLinesInSectionTwo) {
    p.flag(PrintFlag::MainMode, '2');
    const std::string file = section('2') + PAGE1 + "1" + EOL + "2" + EOL + "3" + EOL + END_PAGE;
    s.options.v_adjust_value = 2;
    EXPECT_EQ(main_form(file), "3\r\n\r\n\f");
    s.options.v_adjust_value = -2;
    EXPECT_EQ(main_form(file), "\r\n\r\n1\r\n2\r\n3\r\n\r\n\f");
}

TEST_F(InterpreterTest, ACodeInALineDoesNotCountAsAColumn) {
    const std::string file = section('1') + PAGE1 + "X" + cmd(pc::CODE_E) + cmd(pc::COLUMN, 78) + "end" +
                             cmd(pc::COLUMN, 81) + "cut" + EOL + END_PAGE;
    EXPECT_EQ(main_form(file), "X<E>" + std::string(76, ' ') + "end\r\n\r\n\f");
}

TEST_F(InterpreterTest, PageStartSendsTheSetupBytesAndPagePrintersGetTheirCodes) {
    s.print.setup_bytes = std::string(
        "\x1b"
        "E\r",
        3);
    const std::string file = section('1') + PAGE1 + "text" + EOL + END_PAGE;
    EXPECT_EQ(main_form(file),
              "\x1b"
              "E\rtext\r\n\r\n\f");
    s.options.printer = "51";
    EXPECT_EQ(main_form(file),
              "\x1b"
              "E\r<A><K>text\r\n\r\n\f");
    EXPECT_EQ(test::dump_screen_text(format_screen_dump(s.machine.video, 1), 1).at(10).substr(25, 14),
              "Building page ");
}

TEST_F(InterpreterTest, UnderlineOnADotMatrixPrinterFillsLiteralSpaces) {
    const int i = 0;
    p.set_text(i, 0, "A B");
    const std::string file = section('1') + PAGE1 + cmd(pc::UNDERLINE_ON) + "a b" + cmd(pc::REPEAT, ' ', 2) +
                             cmd(pc::FIELD, 0) + cmd(pc::UNDERLINE_OFF) + " c" + EOL + END_PAGE;
    EXPECT_EQ(main_form(file), "a b   A B                  c\r\n\r\n\f");  // codes off: nothing happens
    p.flag(PrintFlag::Underline, 'Y');
    EXPECT_EQ(main_form(file), "<C>a_b___A B                 <D> c\r\n\r\n\f");
    s.options.printer = "51";
    EXPECT_EQ(main_form(file), "<A><K><C>a b   A B                 <D> c\r\n\r\n\f");
}

TEST_F(InterpreterTest, FieldsCheckBoxesItemsAndFractions) {
    p.set_text(0, 0, "JOHN");
    p.set_text(0, 1, "SMITH");
    s.print.name_lines.joint = "SMITH, JOHN";
    const std::string file = section('1') + PAGE1 + cmd(pc::FIELD, 1) + "|" + cmd(pc::CHECK, 0, 0, 'J') +
                             cmd(pc::CHECK_2, 0, 0, 'X') + "|" + cmd(pc::EMPTY_FIELD, 0) +
                             cmd(pc::NO_CHECK, 0, 0, 'J') + item(pc::ITEM, "NAME") + "|" +
                             item(pc::ITEM_2, "NAME1") + "|" + item(pc::EMPTY_ITEM, "NAME") + "|" + EOL +
                             END_PAGE;
    EXPECT_EQ(main_form(file), "SMITH               |X|SMITH, JOHN|        ||\r\n\r\n\f");
}

TEST_F(InterpreterTest, GraphicModeSendsAtOnceAndBracketsValues) {
    p.set_text(0, 1, "SMITH");
    p.flag(PrintFlag::MainMode, '4');
    p.print_file("GXNJ1040.P94", section('4') + PAGE1 + "ab" + cmd(pc::CR) + cmd(pc::COLUMN, 4) +
                                     cmd(pc::FIELD, 1) + std::string(1, '\x1a') + cmd(pc::CODE_B) + EOL +
                                     END_PAGE);
    ASSERT_EQ(p.print_one(0), 1);
    EXPECT_EQ(p.output(), "ab\r\r   <M>SMITH               <L><B>\r\n\f");
}

TEST_F(InterpreterTest, AFileEndingInsideACommandOrNamingAMissingFieldStopsQuietly) {
    const std::string start = section('1') + PAGE1 + "kept" + EOL;
    for (const std::string& tail : {cmd(pc::COLUMN), cmd(pc::CHECK, 0), item(pc::ITEM, "NAM").substr(0, 4),
                                    cmd(pc::FIELD, 254) + "never", std::string("/"),
                                    section('1').substr(0, 2), std::string(1, '\xaf')}) {
        EXPECT_EQ(main_form(start + tail), "kept\r\n") << static_cast<int>(static_cast<uint8_t>(tail[0]));
    }
}

// Esc arrives while the form prints: the lines sent stay sent, the pending
// one is not.
TEST_F(InterpreterTest, EscStopsTheFormAtOnce) {
    s.machine.set_keys(
        std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{'x', key::ESC}, true));
    p.print_file("NJ1040.P94", section('1') + PAGE1 + "pending" + EOL + "never" + EOL + END_PAGE);
    EXPECT_EQ(p.print_one(0), 27);
    EXPECT_EQ(p.output(), "");
}

// Type-ahead looked for at each call: Esc at the look numbered esc_at
// (from 1), nothing at the others.
class CountedLooks : public KeySource {
  public:
    explicit CountedLooks(int esc_at) : esc_at_(esc_at) {}
    std::optional<KeyCode> next_key(int) override {
        ++looks;
        return looks == esc_at_ ? std::optional<KeyCode>(key::ESC) : std::nullopt;
    }
    int looks = 0;

  private:
    int esc_at_;
};

// Long lines in a buffered and a direct mode: the keyboard is looked at
// once at the start and once at each line end, and an Esc that comes
// during the second line stops the job before that line is ended (a direct
// mode has sent the line's text by then, never the third line's).
TEST_F(InterpreterTest, EscIsLookedForOncePerLineAndStopsTheLineItCameIn) {
    const std::string text(70, 'x');
    const std::string lines = text + EOL + text + cmd(pc::FIELD, 0) + EOL + text + EOL;
    struct Case {
        char mode;
        const char* file;
        size_t lines_sent_before_esc;
    };
    for (const Case c : {Case{'1', "NJ1040.P94", 1}, Case{'4', "GXNJ1040.P94", 2}}) {
        p.flag(PrintFlag::MainMode, c.mode);
        p.print_file(c.file, section(c.mode) + PAGE1 + lines + END_PAGE);
        auto counted = std::make_unique<CountedLooks>(0);
        CountedLooks& looks = *counted;
        s.machine.set_keys(std::move(counted));
        EXPECT_EQ(p.print_one(0), 1) << c.mode;
        EXPECT_EQ(looks.looks, 5) << c.mode;  // the start, three line ends, the page end
        s.machine.set_keys(std::make_unique<CountedLooks>(3));
        EXPECT_EQ(p.print_one(0), 27) << c.mode;
        const std::string out = p.output();
        size_t sent = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size()))
            ++sent;
        EXPECT_EQ(sent, c.lines_sent_before_esc) << c.mode << ": " << out;
        EXPECT_EQ(out.substr(0, text.size() + 2), text + "\r\n") << c.mode;
    }
}

struct BlankPageTest : InterpreterTest {
    int schedule = 0;
    void SetUp() override { schedule = p.add(9); }
    std::string schedule_form(const std::string& page) {
        s.print.setup_bytes = "S";
        p.print_file("NJA.P94", section('1') + page + section('1') + PAGE1 + cmd(pc::HAS_DATA) + "last" +
                                    EOL + END_PAGE);
        EXPECT_EQ(p.print_one(schedule), 1);
        return p.output();
    }
};

TEST_F(BlankPageTest, APageWithoutDataIsSkippedUnlessMarkedOrAsked) {
    const std::string page =
        cmd(pc::PAGE, 2) + "empty" + cmd(pc::FIELD, 0) + cmd(pc::FIELD, 1) + EOL + END_PAGE;
    EXPECT_EQ(schedule_form(page), "Slast\r\n\r\n\f");
    const std::string marked = cmd(pc::PAGE, 2) + "empty" + cmd(pc::HAS_DATA) + EOL + END_PAGE;
    EXPECT_EQ(schedule_form(marked), "Sempty\r\n\r\n\fSlast\r\n\r\n\f");
    p.flag(PrintFlag::BlankPages, 'Y');
    EXPECT_EQ(schedule_form(page).substr(0, 6), "Sempty");
    p.flag(PrintFlag::BlankPages, 'N');
    p.set_amount(schedule, 1, 12345);
    EXPECT_EQ(schedule_form(page).substr(0, 6), "Sempty");
}

TEST_F(BlankPageTest, TheScanReadsCommandArgumentsAsArguments) {
    // 240 as a column and as an item's letter is no end of page.
    const std::string page = cmd(pc::PAGE, 2) + cmd(pc::COLUMN, 240) + item(pc::ITEM, "\xf0") +
                             cmd(pc::REPEAT, 240, 0) + cmd(pc::HAS_DATA) + EOL + END_PAGE;
    EXPECT_EQ(schedule_form(page), "S\r\n\r\n\fSlast\r\n\r\n\f");
}

TEST_F(InterpreterTest, AMissingPrintFileShowsItsNameAndMessage40) {
    test::TempDir empty_b;
    s.machine.dos.map_drive('B', empty_b.path());
    auto keys = std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{' '});
    auto* w = keys.get();
    s.machine.set_keys(std::move(keys));
    EXPECT_EQ(p.print_one(0), 27);
    EXPECT_EQ(w->messages, std::vector<std::string>{std::string(message_text(40))});
    const auto screen = test::dump_screen_text(format_screen_dump(s.machine.video, 1), 1);
    EXPECT_EQ(screen.at(12).substr(25, 29), "Error with    B:NJ1040.P94   ");
    p.flag(PrintFlag::MainMode, '3');
    keys = std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{' '});
    w = keys.get();
    s.machine.set_keys(std::move(keys));
    EXPECT_EQ(p.print_one(0), 27);
    EXPECT_EQ(w->messages, std::vector<std::string>{std::string(message_text(41))});
}

TEST_F(InterpreterTest, LaserMergeCopiesTheFormFileFromTheFirstPlaceThatHasIt) {
    p.flag(PrintFlag::MainMode, '3');
    test::write_file(p.r.c / "KESTRA94" / "F1.HP", "current");
    const std::string file =
        section('2') + PAGE1 + item(pc::LASER, "F1") + item(pc::LASER, "F2") + "x" + EOL + END_PAGE;
    EXPECT_EQ(main_form(file), "currentx\r\n\r\n\f");
    EXPECT_EQ(test::message_line(s.machine.video), std::string(message_text(41)));
    test::TempDir j;
    std::filesystem::create_directories(j / "LASERMRG");
    test::write_file(j / "LASERMRG" / "F2.HP", "fromj");
    s.machine.dos.map_drive('J', j.path());
    EXPECT_EQ(main_form(file), "currentfromjx\r\n\r\n\f");
    p.flag(PrintFlag::MainMode, '2');
    EXPECT_EQ(main_form(file), "x\r\n\r\n\f");
}

}  // namespace
}  // namespace kestra
