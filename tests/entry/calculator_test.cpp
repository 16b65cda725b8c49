#include "entry/calculator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scripted_keys.h"
#include "screen/message_line.h"
#include "screen/video.h"
#include "session.h"

namespace kestra {
namespace {

// The calculator over a form field, with the shipped menu screen on B:. A
// {Dump} in a script takes a look at the calculator while it is open.
struct CalculatorTest : ::testing::Test {
    Session s;
    int32_t value = 0;
    ScreenField field;

    struct Look {
        uint16_t shift_state;
        char rounding;
        std::string message;
        std::string entry, total, pending, memory;
        std::string key_bar;
    };
    std::vector<Look> looks;

    CalculatorTest() {
        s.machine.dos.map_drive('B', KESTRA_DATA_DIR);
        amount_field(FK_DOLLAR, 0);
    }

    void amount_field(uint8_t kind, int32_t v) {
        value = v;
        field = ScreenField{};
        field.row = 10;
        field.col = 40;
        field.kind = kind;
        field.length = 12;
        field.value = reinterpret_cast<uint8_t*>(&value);
    }

    std::string cells(int row, int col, int len) const {
        std::string out;
        for (int c = col; c < col + len; ++c) out += static_cast<char>(s.machine.video.at(row, c).ch);
        return out;
    }
    // The text of the calculator page's field i as the screen shows it.
    std::string page_field(int i) const {
        const ScreenStore& st = s.screen.store;
        const ScreenField& f =
            st.menu.fields[static_cast<size_t>(st.page_field_begin(0, CALCULATOR_PAGE) + i)];
        std::string t = cells(f.row, f.col, f.length);
        const size_t start = t.find_first_not_of(' ');
        return start == std::string::npos ? "" : t.substr(start);
    }
    Look look() const {
        std::string message = s.screen.message_showing ? cells(24, 3, 50) : "";
        message.erase(message.find_last_not_of(' ') + 1);
        return {s.machine.shift_state, s.options.flags[0], message,       page_field(0),
                page_field(1),         page_field(2),      page_field(3), cells(25, 1, 80)};
    }

    std::optional<int32_t> run(const std::string& script) {
        auto keys = std::make_unique<ScriptedKeys>(script);
        keys->on_dump = [this] { looks.push_back(look()); };
        s.machine.set_keys(std::move(keys));
        return run_calculator(s, field);
    }
    int bells() { return dynamic_cast<HeadlessTerminal&>(s.machine.terminal()).bells; }
};

TEST_F(CalculatorTest, WorksOutChainedFigures) {
    struct Case {
        const char* script;
        std::optional<int32_t> result;
    };
    const Case cases[] = {
        {"10/0{Enter}{F9}", 1000},  // dividing by nothing keeps the total (and says so)
        {"1/3={F9}", 33},
        {"1/3=*3={F9}", 99},
        {"2+3*4={F9}", 2000},  // operators act in the order typed
        {"12.5-0.75{Enter}{F9}", 1175},
        {"1/8={F9}", 13},  // halves round away from zero
        {"0-1=/8={F9}", -13},
        {".15*4.1={F9}", 62},  // 0.615 and 0.125 are exact halves: a cent up
        {".07/.56={F9}", 13},
        {"0-.15=*4.1={F9}", -62},
        {"0-.56=M.07/{F6}={F9}", -13},  // dividing by a recalled negative memory
        {"5E={F9}", 0},                 // E clears the entry
        {"5=C2={F9}", 200},             // C clears the total
        {"5=M3=M{F6}={F9}", 800},       // M adds the total to the memory; F6 recalls it
        {"5=M2={F5}{F6}={F9}", 300},    // F5 takes the total from the memory
        {"5=M{F4}{F6}={F9}", 0},        // F4 clears the memory
        {"5=Mc{F6}={F9}", 0},           // so does C
        {"7{Esc}", std::nullopt},
        {"7={F10}", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        amount_field(FK_A, 0);
        EXPECT_EQ(run(c.script), c.result);
    }
}

TEST_F(CalculatorTest, OpensOnTheAmountOfTheField) {
    amount_field(FK_DOLLAR, 123456);
    EXPECT_EQ(run("{Dump}{Enter}{Dump}{F9}"), 123456);
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0].entry, "1234.56");
    EXPECT_EQ(looks[0].total, "0.00");
    EXPECT_EQ(looks[0].pending, "+");
    EXPECT_EQ(looks[0].memory, "0.00");
    EXPECT_EQ(looks[1].entry, "");
    EXPECT_EQ(looks[1].total, "1234.56");

    // Nothing worked out: the field's own value is the result.
    EXPECT_EQ(run("{F9}"), 123456);
    // An amount too wide for the entry is the result without being shown.
    amount_field(FK_Z, 1'234'567'890);
    looks.clear();
    EXPECT_EQ(run("{Dump}{F9}"), 1'234'567'890);
    EXPECT_EQ(looks[0].entry, "");
}

TEST_F(CalculatorTest, ATotalBeyondTheLimitsIsRefusedWithMessage42) {
    struct Case {
        const char* script;
        int32_t result;
    };
    const Case cases[] = {
        {"999999.99+.01={Dump}{F9}", 99'999'999},
        {"99999.99-199999.99={Dump}{F9}", 9'999'999},
        {"999999.99=M999999.99=M{Dump}{F9}", 99'999'999},  // the memory keeps the limits too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        amount_field(FK_A, 0);
        looks.clear();
        EXPECT_EQ(run(c.script), c.result);
        ASSERT_FALSE(looks.empty());
        EXPECT_EQ(looks.back().message, message_text(42));
    }
    EXPECT_EQ(looks[0].total, "999999.99");  // the total the memory refused stays
}

// An entry the calculator cannot take and a division by nothing each give a
// message and leave the total as it was.
TEST_F(CalculatorTest, EntriesItCannotTakeAreAnsweredAndTheTotalStays) {
    struct Case {
        const char* script;
        int message;
        int32_t result;
    };
    const Case cases[] = {
        {"5=1000000+{Dump}{F9}", 42, 500},  // within the entry, beyond the limits
        {"5=10000000+{Dump}{F9}", 2, 500},  // wider than the entry
        {"5=999999999+{Dump}{F9}", 2, 500},
        {"5=9999999999{Dump}{F9}", 2, 500},  // the entry's last position ends it
        {"5/0={Dump}{F9}", 2, 500},
        {"5/0{Enter}{Dump}{F9}", 2, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        amount_field(FK_A, 0);
        looks.clear();
        EXPECT_EQ(run(c.script), c.result);
        ASSERT_FALSE(looks.empty());
        EXPECT_EQ(looks.back().message, message_text(c.message));
        EXPECT_EQ(looks.back().total, "5.00");
    }
}

TEST_F(CalculatorTest, NumberLockIsOnWhileOpenAndPutBackOnEveryWayOut) {
    struct Case {
        uint16_t before;
        const char* script;
    };
    const Case cases[] = {
        {0, "{Dump}{F9}"},           {0, "{Dump}{Esc}"},
        {0, "{Dump}5{F10}"},         {SHIFT_NUM_LOCK | SHIFT_CAPS_LOCK, "{Dump}{Esc}"},
        {SHIFT_CAPS_LOCK, "{Dump}"},  // the script ends inside the calculator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        looks.clear();
        s.machine.shift_state = c.before;
        try {
            run(c.script);
        } catch (const ScriptEnded&) {}
        ASSERT_EQ(looks.size(), 1u);
        EXPECT_EQ(looks[0].shift_state, c.before | SHIFT_NUM_LOCK);
        EXPECT_EQ(s.machine.shift_state, c.before);
    }
}

TEST_F(CalculatorTest, WholeDollarsAreOffWhileOpenAndRoundTheAcceptedResult) {
    s.options.flags[0] = 'Y';
    EXPECT_EQ(run("1/3=*3={Dump}{F9}"), 100);
    EXPECT_EQ(looks[0].rounding, 'N');
    EXPECT_EQ(s.options.flags[0], 'Y');
    // Entries keep their cents while the calculator is open.
    EXPECT_EQ(run("12.5*2={F9}"), 2500);
    EXPECT_EQ(run("12.5*2={Esc}"), std::nullopt);
    EXPECT_EQ(s.options.flags[0], 'Y');
    s.options.flags[0] = 'N';
    EXPECT_EQ(run("1/3=*3={F9}"), 99);
}

TEST_F(CalculatorTest, LeavesTheScreenAndKeysAsTheyWere) {
    s.screen.current_attr = s.screen.roles.normal;
    put_text(s.screen, 11, 60, "form underneath");
    s.screen.keys.exit_keys[0] = key::ALT_Q;
    s.screen.keys.key_labels[2] = 5;
    s.screen.store.current_slot = 3;
    const VideoBuffer before = s.machine.video;
    const KeyContext keys_before = s.screen.keys;

    EXPECT_EQ(run("{Dump}12+{Ins}{F9}"), 1200);
    EXPECT_TRUE(s.machine.video.cells == before.cells);
    EXPECT_EQ(s.screen.keys.exit_keys, keys_before.exit_keys);
    EXPECT_EQ(s.screen.keys.key_labels, keys_before.key_labels);
    EXPECT_EQ(s.screen.store.current_slot, 3);
    EXPECT_FALSE(s.editor.insert_mode);
    EXPECT_TRUE(s.forms.saved);  // the entry is no value of the return
}

TEST_F(CalculatorTest, ShowsItsKeysAndRingsAtOthers) {
    const int rung = bells();
    EXPECT_EQ(run("{Dump}{Up}x{F2}{F9}"), 0);
    EXPECT_EQ(bells() - rung, 3);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].key_bar.substr(24, 22), "F4C Mem F5Mem - F6R Me");
    EXPECT_EQ(looks[0].key_bar.substr(64, 16), "F9ReturnF0Abort ");
}

TEST_F(CalculatorTest, WithoutItsPageTheCalculatorDoesNotOpen) {
    Session bare;
    bare.machine.shift_state = SHIFT_CAPS_LOCK;
    bare.machine.set_keys(std::make_unique<ScriptedKeys>(""));
    EXPECT_EQ(run_calculator(bare, field), std::nullopt);
    EXPECT_EQ(bare.machine.shift_state, SHIFT_CAPS_LOCK);
    EXPECT_EQ(bare.options.flags[0], 'N');
}

TEST_F(CalculatorTest, TheResultGoesIntoAmountAndWholeNumberFields) {
    struct Case {
        uint8_t kind;
        int32_t result;
        bool stored;
        int32_t value;
    };
    const Case cases[] = {
        {FK_DOLLAR, 199, true, 199}, {FK_Z, -250, true, -250}, {FK_X, 1200, true, 1200},
        {FK_N, 199, true, 1},        {FK_N, -199, true, -1},   {FK_PERCENT, 199, false, 7},
        {FK_A, 199, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.result));
        amount_field(c.kind, 7);
        s.forms.saved = true;
        EXPECT_EQ(store_calculator_result(s, field, c.result), c.stored);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(s.forms.saved, !c.stored);
    }
}

}  // namespace
}  // namespace kestra
