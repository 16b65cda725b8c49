#include "shell/start_up.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "forms/catalogue.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "help/audit_report.h"
#include "help/help_menu.h"
#include "import/prime_return.h"
#include "letters/correspondence_menu.h"
#include "letters/print_letter.h"
#include "letters/template_file.h"
#include "platform/process.h"
#include "print/print_job.h"
#include "print/printer_driver.h"
#include "returns/save_return.h"
#include "screen/message_line.h"
#include "screen/video.h"
#include "shell/code_lists.h"
#include "shell/configuration.h"
#include "shell/main_menu.h"
#include "shell/options_file.h"
#include "shell/summary.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr const char* MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The definition files read later than start-up: each must be there from
// the start, so that no menu, summary or list does nothing for want of one.
constexpr const char* LATER_DEFINITION_FILES[] = {"NJSCRN2.S94", "NJSCRN3.S94", "NJSCRN4.S94", "RI94.KEY"};

// A definition file in the program directory or on drive B:.
bool definition_file_present(Dos& dos, const std::string& name) {
    return dos.open(name, OpenMode::Read) != nullptr || dos.open("B:" + name, OpenMode::Read) != nullptr;
}

// The places a definition file is looked for, in this machine's terms, for
// the message that stays in the terminal when one is missing or damaged.
std::string where_definitions_are_sought(Session& s) {
    Dos& dos = s.machine.dos;
    const auto host = [](const std::optional<std::filesystem::path>& p) {
        return p ? p->string() : std::string("not mapped");
    };
    return "\nDefinition files are looked for in the program directory " + s.shell.program_dir + " (" +
           host(dos.host_path(s.shell.program_dir)) + ") and on drive B: (" + host(dos.drive_root('B')) +
           "; KESTRA_DRIVE_B names another).";
}

// The names the program writes files under before they take their places:
// a return, a copy, a recovery file, a print file, the audit report, the
// settings and the letter sections.
constexpr std::string_view TEMPORARY_PATTERNS[] = {"*.$$$", "*.$$C", "*.$$R", "*.$$P", "*.$$A"};

// What an ended run (a kill, a power cut) left in the program's directories:
// the temporary files no running copy holds, and the unfinished PDFs.
// Each directory is read once, however many of the settings name it (the
// program, data and print directories are often one).
void remove_leftovers(Session& s) {
    Dos& dos = s.machine.dos;
    std::vector<std::filesystem::path> cleaned;
    const auto first_time = [&cleaned](const std::filesystem::path& dir) {
        std::filesystem::path host = dir.lexically_normal();
        if (!host.has_filename() && host.has_parent_path()) host = host.parent_path();
        if (std::find(cleaned.begin(), cleaned.end(), host) != cleaned.end()) return false;
        cleaned.push_back(host);
        return true;
    };
    const auto clean_dos = [&](const std::string& dir, std::span<const std::string_view> patterns) {
        const auto host = dir.empty() ? std::nullopt : dos.host_path(dir);
        if (host && first_time(*host)) dos.remove_leftovers(dir, patterns);
    };
    for (const std::string& dir : {s.shell.program_dir, s.options.data_path, s.options.print_dir})
        clean_dos(dir, TEMPORARY_PATTERNS);
    for (int port = 1; port <= PRINTER_PORTS; ++port) {
        const PortDestination d = port_destination(port);
        if (d.kind == PortKind::PdfDosDirectory) clean_dos(d.path, {});
        else if (d.kind == PortKind::PdfDirectory && !d.path.empty() &&
                 first_time(std::filesystem::path(d.path)))
            remove_abandoned_replacements(d.path);
    }
}

}  // namespace

std::filesystem::path default_drive_b() {
    return shipped_data_directory(own_program_directory(), KESTRA_INSTALLED_DATA, KESTRA_DATA_DIR);
}

void enter_program_directory(Session& s) {
    Dos& dos = s.machine.dos;
    const std::string dir = "C:\\KESTRA94";
    dos.select_drive(2);
    if (!dos.change_directory(dir)) {
        dos.make_directory(dir);
        dos.change_directory(dir);
    }
    s.shell.program_drive = dos.current_drive();
    s.shell.program_dir = dos.current_directory(dos.current_drive());
    s.screen.store.program_dir = s.shell.program_dir;
}

void read_or_default_options(Session& s, bool defaults) {
    if (!defaults) {
        std::string path = join_path(s.shell.program_dir, "RI94.OPT", "");
        if (auto f = s.machine.dos.open(path, OpenMode::Read)) {
            read_options(s, *f);
            s.configuration.options_on_disk = s.options;
            return;
        }
    }
    set_default_options(s);
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cmd;
    if (args.size() < 2 || args[1].empty()) return cmd;
    const std::string& a = args[1];
    if (a.size() == 2 && a[0] == '-' && std::toupper(static_cast<unsigned char>(a[1])) == 'I')
        cmd.defaults = true;
    else cmd.initial_key = static_cast<uint8_t>(a[0]);
    return cmd;
}

std::string build_version_tag(std::string_view tag_template, std::string_view build_date) {
    std::string tag(tag_template.substr(0, 12));
    if (tag.size() < 12) tag.resize(12, ' ');
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (build_date.substr(0, 3) == MONTHS[m]) month = m + 1;
    tag[8] = static_cast<char>('0' + month / 10);
    tag[9] = static_cast<char>('0' + month % 10);
    tag[10] = build_date.size() >= 6 && build_date[4] != ' ' ? build_date[4] : '0';
    tag[11] = build_date.size() >= 6 ? build_date[5] : '0';
    return tag;
}

void fatal_exit(Session& s, int message, std::string detail) {
    show_message(s.screen, message);
    hide_cursor(s.screen, false);
    throw FatalExit(message, std::move(detail));
}

void install_entry_actions(Session& s) {
    FormEntryActions& a = s.entry.actions;
    a.summary = show_summary;
    a.configuration = configuration_menu;
    a.save = save_return;
    a.file_operations = file_utilities_menu;
    a.federal_import = [](Session& session) { prime_return(session); };
    a.letters = correspondence_menu;
    a.help = [](Session& session) { help_menu(session, session.entry.help_page); };
    a.audit = audit_report;
    a.print = print_current_return;
    s.configuration.write_settings = save_options_file;
}

void start_up(Session& s, const CommandLine& cmd) {
    Screen& scr = s.screen;
    init_video(scr);
    s.shell.display_type = (s.machine.equipment_word & 0x30) == 0x30 ? 'M' : 'C';

    enter_program_directory(s);
    read_or_default_options(s, cmd.defaults);
    remove_leftovers(s);
    install_template_sections(s);
    install_letter_print_hooks(s);
    load_printer_driver(s);

    save_cursor_shape(scr);
    hide_cursor(scr, true);

    std::string catalogue_report = load_catalogue(s);
    if (!catalogue_report.empty()) fatal_exit(s, 0, catalogue_report + where_definitions_are_sought(s));
    for (const char* name : LATER_DEFINITION_FILES)
        if (!definition_file_present(s.machine.dos, name))
            fatal_exit(s, 0, std::string(name) + " not found" + where_definitions_are_sought(s));
    read_code_lists(s);

    s.shell.return_name.assign(8, ' ');
    s.shell.client_name.assign(25, ' ');

    if (!reserve_form_data_region(s)) fatal_exit(s, 4);
    install_entry_actions(s);

    scr.current_attr = scr.roles.normal;
    clear_screen(scr);

    scr.store.menu_file = "NJSCRN1.S94";
    scr.store.menu_loaded = false;
    if (!load_screen(scr, 0)) {
        set_default_options(s);
        load_printer_driver(s);
        if (!load_screen(scr, 0)) fatal_exit(s, 0);
    }

    name_work_file(s, s.options.temp_path, ".S94");
    scr.version_tag = build_version_tag(scr.version_tag, s.shell.build_date);
    scr.identification = s.options.identification;
}

}  // namespace kestra
