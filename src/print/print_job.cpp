// Print jobs over the marked returns, the return in memory and blank forms.
#include "print/print_job.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "calc/recalc.h"
#include "entry/supporting_forms.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "forms/xref_table.h"
#include "print/control_codes.h"
#include "print/name_lines.h"
#include "print/page_interpreter.h"
#include "print/print_menu.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "print/statements.h"
#include "returns/load_return.h"
#include "returns/return_directory.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "screen/pick_list.h"
#include "screen/video.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int INSTANCE_LIST_PAGE = 10;
constexpr int FORMS_LIST_PAGE = 13;
constexpr const char* RETURN_EXTENSION = ".NJ4";
constexpr const char* NO_NAME = "TAX     ";
constexpr int SELECTED_FORMS_PASSES = 9;
constexpr size_t PRINT_FILE_MAX = 1 << 20;

char selection(const Session& s) { return print_flag(s.options, PrintFlag::Selection); }

std::string padded_name(std::string name) {
    name = name.substr(0, 8);
    name.resize(8, ' ');
    return name;
}

char form_class_of(const Session& s, int type) {
    if (is_main_type(type)) return 'X';
    return s.forms.entry(type).is_worksheet() ? 'Y' : 'N';
}

// A list over rows 6 to 21 in the frame 3,4 to 22,80 where a digit typed
// against a row is its number of copies.
PickList copies_list(int page) {
    PickList l;
    l.page = page;
    l.frame_top = 3, l.frame_left = 4, l.frame_bottom = 22, l.frame_right = 80;
    l.first_row = 6, l.visible_rows = 16;
    l.mark_col = 6;
    l.digit_marks = true;
    l.multiple = true;
    l.mark = '1';
    return l;
}

char copies_of_mark(uint8_t mark) {
    if (mark >= '0' && mark <= '9') return static_cast<char>(mark);
    return mark == ' ' ? ' ' : '1';
}

// The forms list of selection 2: every instance, a copies digit against
// each form wanted. False on Esc.
bool choose_selected_forms(Session& s, const std::vector<int>& order) {
    PickList l = copies_list(INSTANCE_LIST_PAGE);
    l.text_cols = {8, 45, 54, 59};
    for (const int i : order) l.rows.push_back(instance_row(s, i));
    if (run_pick_list_alone(s.screen, l) == PICK_CANCELLED) return false;
    for (size_t n = 0; n < order.size(); ++n) s.print.print_list[n].copies = copies_of_mark(l.rows[n].mark);
    return true;
}

// The shared print file of types 7, 8 and 9 prints all three: a later type
// is left out once an earlier one's first copy has printed in this pass.
bool shared_file_prints(const Session& s, int type) {
    auto first_printed = [&](int t) {
        const int first = s.forms.entry(t).first_copy;
        return s.forms.entry(t).instance_count > 0 && first > 0 && first < PRINT_INSTANCES &&
               s.print.printed[static_cast<size_t>(first)] == 'Y';
    };
    if (type == 8) return !first_printed(7);
    if (type == 9) return !first_printed(7) && !first_printed(8);
    return true;
}

int instance_of_copy(const Session& s, int type, int copy) {
    if (is_main_type(type)) return s.forms.instances[0].type == type ? 0 : -1;
    const int i = copy_index(s, type, copy);
    return i > 0 ? i : -1;
}

PrintListEntry* list_entry(Session& s, int instance) {
    for (PrintListEntry& e : s.print.print_list)
        if (e.instance == instance) return &e;
    return nullptr;
}

void count_down(char& c) {
    if (c > '0') --c;
}

// The forms of one pass in print order.
int print_pass(Session& s) {
    PrintState& p = s.print;
    const Options& o = s.options;
    const bool uncollated = print_flag_yes(o, PrintFlag::Uncollated);
    const int d = default_copies(o);
    int k = uncollated ? d : 1;
    bool statements_done = false;
    for (const uint8_t t : PRINT_ORDER) {
        if (t == ORDER_END) break;
        if (t == ORDER_WORKSHEETS_MARK) {
            p.effective_mode = '1';
            for (int n = 0; n < k; ++n) print_statements(s);
            if (report_lost_output(s)) return 27;
            statements_done = true;
            continue;
        }
        if (statements_done && t != 4 && print_flag(o, PrintFlag::Statements) == 'N' && selection(s) == '1')
            continue;
        const int count =
            is_main_type(t) ? (s.forms.instances[0].type == t ? 1 : 0) : s.forms.entry(t).instance_count;
        for (int copy = 1; copy <= count; ++copy) {
            const int i = instance_of_copy(s, t, copy);
            if (i < 0 || i >= PRINT_INSTANCES) continue;
            PrintListEntry* e = list_entry(s, i);
            if (!e || e->copies < '1' || p.printed[static_cast<size_t>(i)] != ' ') continue;
            reset_underline(s);
            count_down(e->copies);
            if (selection(s) == '2') k = 1;
            for (int n = 0; n < k; ++n) {
                if (!shared_file_prints(s, t)) continue;
                if (print_form(s, i) == 27) return 27;
            }
            k = uncollated ? d : 1;
            p.printed[static_cast<size_t>(i)] = 'Y';
        }
    }
    return 1;
}

void print_letters(Session& s) {
    const Options& o = s.options;
    PrintState& p = s.print;
    p.effective_mode = '1';
    const bool with_forms = selection(s) != '2' || print_flag_yes(o, PrintFlag::LettersWithSelected);
    if (!with_forms) return;
    if (print_flag_yes(o, PrintFlag::ClientLetter) && p.hooks.instruction_letter)
        p.hooks.instruction_letter(s);
    if (print_flag_yes(o, PrintFlag::ClientInvoice) && p.hooks.client_statement) p.hooks.client_statement(s);
}

std::vector<uint8_t> read_print_file(DosFile& f) {
    std::vector<uint8_t> bytes;
    uint8_t buf[8192];
    size_t n;
    while (bytes.size() < PRINT_FILE_MAX && (n = f.read(buf, sizeof buf)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    return bytes;
}

}  // namespace

void start_job(Session& s) {
    for (int i = 0; i < JOB_MODE_FLAGS; ++i)
        set_print_flag(s.options, static_cast<PrintFlag>(static_cast<size_t>(PrintFlag::JobModes) + i), 'N');
}

std::string print_name_of(const std::string& return_name) {
    return is_blank(return_name) ? NO_NAME : padded_name(return_name);
}

int print_form(Session& s, int instance_or_type) {
    PrintState& p = s.print;
    const Options& o = s.options;
    int type = instance_or_type;
    if (selection(s) != '4') {
        if (!s.forms.instances.valid(instance_or_type)) return 1;
        type = s.forms.instances[instance_or_type].type;
        if (load_form_screen(s, type) != 1) return 1;
        if (select_copy(s, type, instance_or_type) != 1) return 27;
        p.form_instance = instance_or_type;
    } else {
        // A blank form is not a form of the return: the main types' present
        // marks stay as they were.
        if (type <= 0 || type >= FORM_TYPES) return 1;
        const uint8_t present_1 = s.forms.entry(1).instance_count,
                      present_2 = s.forms.entry(2).instance_count;
        const int loaded = load_form_screen(s, type);
        s.forms.entry(1).instance_count = present_1;
        s.forms.entry(2).instance_count = present_2;
        if (loaded != 1) return 1;
        p.form_instance = 0;
    }
    p.form_type = type;
    p.form_class = form_class_of(s, type);
    std::fill(p.line.begin(), p.line.begin() + LINE_WIDTH, ' ');

    if (p.form_class == 'X') p.effective_mode = print_flag(o, PrintFlag::MainMode);
    else if (p.form_class == 'N' || type == 4) p.effective_mode = print_flag(o, PrintFlag::ScheduleStyle);
    else p.effective_mode = '1';
    p.section_mode = p.effective_mode == '3' ? '2' : p.effective_mode;

    const std::string print_name =
        type >= 7 && type <= 9 ? "NJA" : trimmed_right(s.forms.entry(type).short_name);
    const std::string name = (p.effective_mode == '4' ? "GX" : "") + print_name + ".P94";
    std::string tried = name;
    std::unique_ptr<DosFile> f = s.machine.dos.open(name, OpenMode::Read);
    if (!f) {
        tried = join_path("B:", name, "");
        f = s.machine.dos.open(tried, OpenMode::Read);
    }
    if (!f) {
        p.missing_print_file = tried;
        Screen& scr = s.screen;
        put_text(scr, 13, 26, "Error with    ");
        put_text(scr, 13, 40, tried);
        show_message(scr, p.effective_mode == '3' ? 41 : 40);
        read_key(scr);
        return 27;
    }
    const std::vector<uint8_t> bytes = read_print_file(*f);
    f.reset();
    // The shared file of types 7, 8 and 9 prints all three schedules with
    // the first copy of Schedule A; each further copy prints its own page.
    p.first_page_only = type == OTHER_JURISDICTION_TYPE && p.form_instance > 0 &&
                        p.form_instance != s.forms.entry(type).first_copy;
    const int result = run_print_file(s, bytes);
    p.first_page_only = false;
    return result;
}

int print_return(Session& s) {
    PrintState& p = s.print;
    const Options& o = s.options;
    const int d = default_copies(o);
    const char sel = selection(s);
    const int passes = sel == '2' ? SELECTED_FORMS_PASSES : print_flag_yes(o, PrintFlag::Uncollated) ? 1 : d;
    int result = 1;
    for (int pass = 1; pass <= passes; ++pass) {
        if (pass == 1) {
            clear_status(s.screen);
            const std::vector<int> order = instances_in_list_order(s);
            p.print_list.clear();
            for (const int i : order)
                p.print_list.push_back({i, sel == '1' ? static_cast<char>('0' + d) : ' '});
            if (sel == '2' && !choose_selected_forms(s, order)) return 27;
            if (!open_print_output(s)) return 27;
        }
        p.printed.fill(' ');
        p.instance_copies.fill(' ');
        for (const PrintListEntry& e : p.print_list) {
            p.instance_copies[static_cast<size_t>(e.instance)] = e.copies;
        }
        build_name_lines(s);
        if (sel != '3') {
            result = print_pass(s);
            if (result == 27) return 27;
        }
    }
    print_letters(s);
    return result;
}

void print_blank_forms(Session& s) {
    PrintState& p = s.print;
    if (is_blank(p.return_name)) p.return_name = NO_NAME;
    open_print_output(s);
    p.instance_copies.fill(' ');

    PickList l = copies_list(FORMS_LIST_PAGE);
    l.text_cols = {8, 50, 0, 0};
    std::vector<int> row_type;
    PickRow heading;
    heading.separator = true;
    heading.texts[0] = FORMS_HEADER;
    l.rows.push_back(heading);
    row_type.push_back(0);
    for (const uint8_t type : FORMS_LIST_ORDER) {
        if (type == ORDER_END) break;
        const CatalogueEntry& e = s.forms.entry(type);
        if (s.screen.store.info[type].screen_offset == 0 || e.is_worksheet()) continue;
        PickRow row = form_type_row(s, type);
        row.highlight = false;  // a blank form is no form of the return
        l.rows.push_back(row);
        row_type.push_back(type);
    }
    l.cursor = 1;
    if (run_pick_list_alone(s.screen, l) != PICK_CANCELLED) {
        for (size_t n = 1; n < l.rows.size(); ++n) {
            const char c = copies_of_mark(l.rows[n].mark);
            for (int copy = 0; c >= '1' && copy < c - '0'; ++copy)
                if (print_form(s, row_type[n]) == 27) break;
        }
    }
    set_print_flag(s.options, PrintFlag::Selection, '1');
    if (print_flag_yes(s.options, PrintFlag::ToPrinter)) flush_print_output(s);
    else close_print_output(s);
}

// Each return of a list is recalculated once loaded, as F7 recalculates the
// return in memory: a file an older version wrote prints today's figures.
void print_job_pages(Session& s, const std::vector<std::string>& names) {
    start_job(s);
    if (selection(s) == '4') {
        print_blank_forms(s);
        return;
    }
    if (names.empty()) {
        s.print.return_name = print_name_of(s.shell.return_name);
        build_setup_bytes(s);
        print_return(s);
        return;
    }
    for (const std::string& name : names) {
        build_setup_bytes(s);
        s.print.return_name = padded_name(name);
        if (load_return(s, name) != 1) continue;
        recalc_all(s, 0);
        if (print_return(s) == 27) break;
    }
}

int print_return_job(Session& s) {
    start_job(s);
    if (!check_printer_ready(s)) return 27;
    s.print.return_name = print_name_of(s.shell.return_name);
    s.print.output_open = false;
    build_setup_bytes(s);
    int result = 1;
    if (selection(s) == '4') print_blank_forms(s);
    else result = print_return(s);
    close_print_output(s);
    return result;
}

void print_current_return(Session& s) {
    const int type = s.forms.current_type;
    const int resident = is_supporting_type(type) ? s.forms.entry(type).resident_copy : 0;
    s.print.pdf.job_returns.clear();
    if (print_menu(s)) {
        print_return_job(s);
        report_job_end(s);
    }
    if (type > 0) {
        load_form_screen(s, type);
        if (resident > 0) select_copy(s, type, resident);
    }
}

void print_marked_returns(Session& s) {
    if (choose_returns(s, s.options.data_path, RETURN_EXTENSION, 'P') != 1) return;
    const std::vector<std::string> names = chosen_names(s);
    s.print.pdf.job_returns = names;
    if (names.empty() || !print_menu(s)) return;
    start_job(s);
    if (!check_printer_ready(s)) return;
    if (selection(s) == '4') {
        print_blank_forms(s);
    } else {
        for (const std::string& name : names) {
            close_print_output(s);
            build_setup_bytes(s);
            s.print.return_name = padded_name(name);
            if (load_return(s, name) != 1) continue;
            recalc_all(s, 0);
            const int result = print_return(s);
            if (print_flag_yes(s.options, PrintFlag::ToPrinter)) flush_print_output(s);
            else close_print_output(s);
            if (result == 27) break;
        }
    }
    close_print_output(s);
    report_job_end(s);
}

}  // namespace kestra
