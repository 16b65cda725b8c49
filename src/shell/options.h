// The system settings kept in RI94.OPT: paths, colours, print settings, the
// preparer's details, the other programs and the fees. Plain data; read and
// written by the options file unit, changed by the configuration pages.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace kestra {

struct OtherProgram {
    std::string code = "  ";                       // 2 characters
    std::string directory = std::string(25, ' ');  // up to 25 characters
    std::string text = std::string(25, ' ');       // 25 characters
};

struct Options {
    // Paths, each at most 25 characters.
    std::string federal_dir;               // A
    std::string data_path;                 // B
    std::string print_dir;                 // b
    std::string temp_path;                 // C
    std::string qa_dir;                    // t
    std::string identification = "00000";  // c, 5 characters

    std::string print_flags = std::string(22, ' ');  // D, 22 characters
    std::array<std::string, 10> colours{"01", "07", "15", "07", "11", "11", "03", "00", "15", "15"};  // E
    std::string flags =
        "N2YYDA";  // F: rounding, sort order, client names, auto-advance, sort key, sort order
    std::string setup_string = std::string(40, ' ');  // G
    std::string h_adjust = "   ";                     // H
    std::string v_adjust = "   ";                     // I
    int16_t h_adjust_value = 0;
    int16_t v_adjust_value = 0;
    std::string preparer_flags = " X ";                   // J
    std::string preparer_ssn = std::string(11, ' ');      // K (item 8)
    std::string preparer_name = std::string(30, ' ');     // L (item 3)
    std::string preparer_address = std::string(30, ' ');  // M (item 4)
    std::string preparer_city = std::string(20, ' ');     // N (item 5)
    std::string preparer_zip = std::string(10, ' ');      // O (item 7)
    std::string preparer_ein = std::string(11, ' ');      // P (item 2)
    std::string text_q_upper = std::string(6, ' ');       // Q, kept unchanged
    std::string preparer_phone = std::string(12, ' ');    // R (item 9)
    std::string text_q = std::string(30, ' ');            // q, kept unchanged
    std::string text_r = std::string(9, ' ');             // r, kept unchanged
    std::string text_s = std::string(8, ' ');             // s, kept unchanged
    std::string printer = "21";                           // S: model and port
    std::string preparer_state = "  ";                    // T (item 6)
    std::string firm_name = std::string(30, ' ');         // U (item 1)
    char control_mode = 'D';                              // V mode
    std::array<int8_t, 55> control_codes{};               // V: 11 rows of 5
    std::array<OtherProgram, 3> programs{};               // X, Y, Z
    std::array<int32_t, 15> fees{};                       // 5, cents

    uint8_t temp_file_mode = 1;  // derived, not stored

    bool whole_dollars() const { return flags.size() > 0 && flags[0] == 'Y'; }
    bool auto_advance() const { return flags.size() > 3 && flags[3] == 'Y'; }
};

}  // namespace kestra
