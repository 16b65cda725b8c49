// The printing subsystem's state in the session: the loaded control codes
// and setup bytes, the job, the page interpreter's line buffer and counters,
// the value buffer, the open print output, the client's name lines and the
// hooks through which the letters are printed.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/printer_port.h"
#include "print/pdf_output.h"

namespace kestra {

class Session;

constexpr int CONTROL_CODE_COUNT = 15;  // letters A to O
constexpr int EDITABLE_CODES = 11;      // A to K
constexpr int EDIT_CODE_BYTES = 5;
constexpr int LINE_BUFFER_SIZE = 199;
constexpr int LINE_WIDTH = 80;
constexpr int PRINT_INSTANCES = 150;
// The page line count before any statement page of a run has begun.
constexpr int NO_STATEMENT_PAGE = 99;

// The control strings A to O of the printer; an unset code is empty. A code
// holds no NUL byte.
struct ControlCodes {
    std::array<std::string, CONTROL_CODE_COUNT> codes;
    // The code of a letter A..O; empty for any other letter.
    const std::string& code(char letter) const;
    // The first five bytes, NUL filled past the code's end.
    std::array<uint8_t, EDIT_CODE_BYTES> head(int index) const;
};

struct NameLines {
    std::string joint;  // at most 52 characters
    std::string taxpayer;
    std::string spouse;
};

// What the letters subsystem prints at the end of a return; not installed,
// nothing is printed.
struct PrintHooks {
    std::function<void(Session&)> instruction_letter;  // build if none stored, then print
    std::function<void(Session&)> client_statement;    // the same for the client invoice
};

// One form instance of the job's print list with its copies character
// ('0'..'9', or ' ' for none).
struct PrintListEntry {
    int instance = 0;
    char copies = ' ';
};

struct PrintState {
    ControlCodes codes;
    std::string setup_bytes;  // sent at the start of every page

    // The job.
    std::vector<PrintListEntry> print_list;
    std::array<char, PRINT_INSTANCES> instance_copies{};
    std::array<char, PRINT_INSTANCES> printed{};
    std::string return_name = "TAX     ";  // base name of the return printed, 8 characters
    char effective_mode = '1';
    char form_class = 'N';
    int form_type = 0;      // the form being printed
    int form_instance = 0;  // its instance, 0 under blank forms
    // The form prints the first page of its print file and no more: a later
    // copy of a schedule whose print file also holds other schedules.
    bool first_page_only = false;

    // The page interpreter.
    char current_section = '1';
    char section_mode = '1';
    std::array<char, LINE_BUFFER_SIZE + 1> line{};
    int column = 0;
    int code_bytes = 0;
    int data_lines = 0;
    int page_lines = 1;
    int vertical_position = 300;
    bool underline = false;
    int page = 0;
    std::string value;  // the value, word or item being printed

    // The print output: the printer port, or the print output file.
    PrinterPort port;
    // The print output file is written under output_work_name and takes the
    // place of output_file_name only when the job is whole.
    std::unique_ptr<DosFile> output_file;
    std::string output_file_name;
    std::string output_work_name;
    bool output_open = false;    // a print output is open for the return
    bool output_lost = false;    // the destination stopped taking bytes
    bool loss_reported = false;  // the preparer has been told of the loss
    PdfOutput pdf;               // a PDF destination's return, or the preview's job
    // Where the port's bytes go instead of the port of the settings (the
    // output of kestra-batch print).
    std::optional<PortDestination> port_override;
    std::string missing_print_file;  // the last print file that was not found

    NameLines name_lines;
    PrintHooks hooks;
};

}  // namespace kestra
