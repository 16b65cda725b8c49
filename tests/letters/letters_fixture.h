// A new resident return for the letter tests, with the program directory
// current (where the template sections live) and the client's and the
// preparer's names filled in.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/field_values.h"
#include "letters/letter_text.h"
#include "return_fixture.h"

namespace kestra::test {

struct LettersTest : ::testing::Test {
    ReturnSession r{1};
    Session& s = r.s;
    uint8_t* m = s.forms.main_area.data();
    std::filesystem::path program = r.c / "KESTRA94";

    LettersTest() {
        s.machine.dos.change_directory("C:\\KESTRA94");
        write_value(m, f1::text(0), "JOHN");
        write_value(m, f1::text(1), "SMITH");
        write_value(m, f1::text(8), "MARY");
        write_value(m, f1::text(9), "JONES");
        write_value(m, f1::street_address, "12 MAIN ST");
        write_value(m, f1::text(17), "TRENTON");
        write_value(m, f1::text(18), "NJ");
        write_value(m, f1::text(19), "08601");
        s.options.preparer_name = "ANN PREPARER";
        s.options.firm_name = "SHORE TAX SERVICE";
        s.shell.return_name = "SMITH   ";
    }

    // A template section file: its name line and the given lines.
    void section(char letter, const std::vector<std::string>& lines) {
        std::string bytes = "Section name             \r\n";
        for (const std::string& l : lines) bytes += l + "\r\n";
        write_file(program / ("RI94LTR." + std::string(1, letter)), bytes);
    }

    static LetterBytes text_of(const std::vector<std::string>& lines) {
        LetterBytes t{};
        blank_letter(t);
        for (size_t i = 0; i < lines.size(); ++i) set_letter_line(t, static_cast<int>(i), lines[i]);
        return t;
    }
};

}  // namespace kestra::test
