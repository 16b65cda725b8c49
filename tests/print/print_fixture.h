// Keys for print tests: a script whose keys also arrive as type-ahead (so
// that the page interpreter's look for Esc sees them), with the message line
// noted at every key asked for.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/scripted_keys.h"
#include "test_support.h"

namespace kestra::test {

class WatchedKeys : public KeySource {
  public:
    WatchedKeys(Machine& m, std::vector<KeyCode> keys, bool type_ahead = false)
        : m_(m), keys_(keys.begin(), keys.end()), type_ahead_(type_ahead) {}
    std::optional<KeyCode> next_key(int timeout_ms) override {
        if (timeout_ms == 0 && !type_ahead_) return std::nullopt;
        if (keys_.empty()) {
            if (timeout_ms == 0) return std::nullopt;
            throw ScriptEnded();
        }
        if (timeout_ms != 0) {
            messages.push_back(message_line(m_.video));
            if (on_wait) on_wait();
        }
        const KeyCode k = keys_.front();
        keys_.pop_front();
        return k;
    }
    std::vector<std::string> messages;  // the message line at each key waited for
    std::function<void()> on_wait;      // called at each key waited for

  private:
    Machine& m_;
    std::deque<KeyCode> keys_;
    bool type_ahead_;
};

}  // namespace kestra::test

#include <gtest/gtest.h>
#include <stdlib.h>

#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "print/print_job.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "return_fixture.h"

namespace kestra::test {

// The options' print settings as the system defaults give them.
inline constexpr const char* DEFAULT_PRINT_FLAGS = "114111YNNYNNYYNNYYYNNN";

// A return in memory printing to file (C:\KESTRA94\TAX.LDT) with print
// files written by the test into the program directory, and control codes
// that show as their letters: code A is "<A>", and so on.
struct PrintSession {
    ReturnSession r;
    Session& s = r.s;
    std::filesystem::path program = r.c / "KESTRA94";

    explicit PrintSession(int main_type = 1) : r(main_type) {
        for (int n = 1; n <= 4; ++n) ::unsetenv(("KESTRA_LPT" + std::to_string(n)).c_str());
        s.options.print_flags = DEFAULT_PRINT_FLAGS;
        s.options.print_dir = "C:\\KESTRA94";
        set_print_flag(s.options, PrintFlag::ToPrinter, 'N');
        s.machine.dos.change_directory("C:\\KESTRA94");
        for (int i = 0; i < 15; ++i)
            s.print.codes.codes[static_cast<size_t>(i)] = std::string("<") + char('A' + i) + ">";
        s.print.return_name = "TAX     ";
    }
    void flag(PrintFlag f, char c) { set_print_flag(s.options, f, c); }
    void print_file(const std::string& name, const std::string& bytes) { write_file(program / name, bytes); }
    std::string output() { return read_file(program / "TAX.LDT"); }
    // The bytes of a job still printing: TAX.LDT takes them when it ends.
    std::string output_so_far() { return read_file(program / "TAX.$$P"); }

    // Prints one form (instance, or a type under blank forms) into TAX.LDT.
    int print_one(int instance) {
        EXPECT_TRUE(open_print_output(s));
        const int result = print_form(s, instance);
        close_print_output(s);
        return result;
    }
    // A supporting form of the type added to the return; its index.
    int add(int type) {
        const int i = add_form(s, type);
        EXPECT_GT(i, 0);
        return i;
    }
    // The field's value block, with the instance's type and copy current.
    uint8_t* field(int instance, int f) {
        const int type = s.forms.instances[instance].type;
        EXPECT_EQ(load_form_screen(s, type), 1);
        EXPECT_EQ(select_copy(s, type, instance), 1);
        return s.screen.store.current().fields[static_cast<size_t>(f)].value;
    }
    void set_text(int instance, int f, const std::string& text) {
        uint8_t* p = field(instance, f);
        write_text(p, s.screen.store.current().fields[static_cast<size_t>(f)].length, text);
    }
    void set_amount(int instance, int f, int32_t cents) { write_int32(field(instance, f), cents); }
};

// Print file bytes: a section marker, commands with their argument bytes.
inline std::string section(char m) { return std::string("//") + m; }
inline std::string cmd(uint8_t c) { return std::string(1, static_cast<char>(c)); }
inline std::string cmd(uint8_t c, uint8_t a) { return cmd(c) + static_cast<char>(a); }
inline std::string cmd(uint8_t c, uint8_t a, uint8_t b) { return cmd(c, a) + static_cast<char>(b); }
inline std::string cmd(uint8_t c, uint8_t a, uint8_t b, uint8_t d) {
    return cmd(c, a) + static_cast<char>(b) + static_cast<char>(d);
}
inline std::string item(uint8_t c, const std::string& name) { return cmd(c) + name + "*"; }

}  // namespace kestra::test
