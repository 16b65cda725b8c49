// kestra-batch letter: the instruction letter or client statement of a
// saved return as the print job would print it, as text.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "batch/batch_commands.h"
#include "calc/recalc.h"
#include "forms/field_binding.h"
#include "forms/work_file.h"
#include "letters/build_letters.h"
#include "letters/letter_text.h"
#include "letters/template_file.h"
#include "returns/return_file.h"
#include "screen/message_line.h"
#include "session.h"
#include "shell/options_file.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr const char* PROGRAM_DIRECTORY = "C:\\KESTRA94";

// The program directory as the program itself uses it: current, with the
// preparer's settings read from it and the shipped sections put in place.
void enter_program_directory(Session& s) {
    Dos& dos = s.machine.dos;
    if (!dos.is_directory(PROGRAM_DIRECTORY)) dos.make_directory(PROGRAM_DIRECTORY);
    dos.select_drive(2);
    dos.change_directory(PROGRAM_DIRECTORY);
    s.shell.program_dir = dos.current_directory(dos.current_drive());
    s.screen.store.program_dir = s.shell.program_dir;
    if (auto f = dos.open(join_path(s.shell.program_dir, "RI94.OPT", ""), OpenMode::Read))
        read_options(s, *f);
    else set_default_options(s);
    install_template_sections(s);
}

// The return's name as the program keeps it: the file's base name, in
// upper case, eight characters.
std::string return_name_of(const std::string& path) {
    std::string name = std::filesystem::path(path).stem().string().substr(0, 8);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    name.resize(8, ' ');
    return name;
}

}  // namespace

int run_letter_command(std::span<const std::string_view> args) {
    bool statement = false;
    std::vector<std::string_view> files;
    for (const std::string_view a : args) {
        if (a == "--statement") statement = true;
        else files.push_back(a);
    }
    if (files.size() != 1) {
        std::cerr << "usage: kestra-batch letter FILE [--statement]\n";
        return 2;
    }
    const std::string path(files.front());
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "kestra-batch: " << path << ": cannot be opened\n";
        return 1;
    }
    Session s;
    if (!open_batch_session(s)) return 1;
    install_form_hooks(s);
    enter_program_directory(s);
    s.shell.work_file_path = join_path(s.options.temp_path, "TEMP!", ".S94");
    if (prepare_work_file(s, false) != 1) {
        std::cerr << "kestra-batch: the work file cannot be prepared\n";
        return 1;
    }
    const ReadOutcome outcome = decode_return(s, [&in](uint8_t* buf, size_t n) {
        in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount());
    });
    if (outcome.message != 0) {
        std::cerr << "kestra-batch: " << path << ": " << message_text(outcome.message) << "\n";
        return 1;
    }
    if (outcome.recalc) recalc_all(s, 0);
    s.shell.return_name = return_name_of(path);
    const LetterBytes& text = statement ? client_statement_to_print(s) : instruction_letter_to_print(s);
    for (const std::string& line : letter_print_lines(text)) std::cout << line << "\n";
    return 0;
}

}  // namespace kestra
