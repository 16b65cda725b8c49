#include "help/audit_report.h"

#include <set>

#include "calc/calc_primitives.h"
#include "calc/recalc.h"
#include "forms/attachment_links.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "help/help_file.h"
#include "help/help_text.h"
#include "help/help_viewer.h"
#include "help/message_file.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "screen/screen_file.h"
#include "session.h"

namespace kestra {

namespace {

constexpr const char* REPORT_FILE = "NJAUDIT.RPT";
constexpr int CONTRIBUTIONS_WORKSHEET = 5;
constexpr int SCHEDULE_A = 7;
constexpr int HOMESTEAD_WORKSHEET = 10;
constexpr const char* REPORT_WORK_FILE = "NJAUDIT.$$A";
constexpr int RETIREMENT_WORKSHEET = 11;
constexpr int DEPENDENTS_FORM = 14;
constexpr int DAYS_IN_YEAR = 365;

// The length 2 is given explicitly because a plain literal would end at the NUL and leave it out
// of the set. An empty text counts as blank too.
bool blank(std::string_view text) { return text.find_first_not_of(std::string_view(" \0", 2)) == text.npos; }
bool blank(char c) { return c == ' ' || c == '\0'; }

// The checks of the main form as the filing instructions ask for them.
void main_form_checks(Session& s, std::vector<std::string>& codes) {
    const uint8_t* m = s.forms.main_area.data();
    const char status = read_value(m, f1::filing_status);
    const bool resident = s.forms.entry(1).instance_count != 0;
    const bool nonresident = s.forms.entry(2).instance_count != 0;
    const std::string spouse_name = read_value(m, f1::text(8));
    const std::string sp_ssn = read_value(m, f1::sp_ssn);
    const std::string tp_birth = read_value(m, f1::tp_birth_date);
    const std::string sp_birth = read_value(m, f1::sp_birth_date);
    const std::string separate_name = read_value(m, f1::text(23));

    if (!blank(spouse_name) && status != '2') codes.push_back("001");
    if (blank(spouse_name) && status == '2') codes.push_back("002");
    // The status is compared as a character, so '1', '4' and '5' are reported along with a space
    // or NUL, which sort below '2'.
    if (!blank(sp_ssn) && (status < '2' || status > '3')) codes.push_back("003");
    if (blank(sp_ssn) && status == '2') codes.push_back("004");
    if (blank(read_value(m, f1::street_address)) || blank(read_value(m, f1::text(17))) ||
        blank(read_value(m, f1::text(18))) || blank(read_value(m, f1::text(19))))
        codes.push_back("005");
    if (status == '3' && blank(separate_name)) codes.push_back("006");
    if (blank(tp_birth)) codes.push_back("007");
    if (status == '2' && blank(sp_birth)) codes.push_back("008");
    if (status != '3' && !blank(separate_name)) codes.push_back("013");
    if (blank(read_value(m, f1::tp_ssn))) codes.push_back("014");
    if (resident && blank(read_value(m, f1::county_code))) codes.push_back("015");
    if (nonresident && blank(read_value(m, f2::text(20)))) codes.push_back("016");
    if (age_at_year_end(tp_birth.c_str()) == 0 && read_value(m, f1::tp_age_box) == 'X')
        codes.push_back("020");
    // Shares code 020 with the taxpayer's check above, so the code can be in the list twice.
    if ((status == '2' || status == '4') && age_at_year_end(sp_birth.c_str()) == 0 &&
        read_value(m, f1::sp_age_box) == 'X')
        codes.push_back("020");
    // The percentage shares its storage with a resident line, so it is
    // looked at on a nonresident return only.
    if (nonresident && read_value(m, f2::nr_percentage) > 10000) codes.push_back("030");
}

// A joint return claiming the other retirement income exclusion for only one
// spouse needs the joint-return limit.
void retirement_worksheet_check(Session& s, std::vector<std::string>& codes) {
    const uint8_t* m = s.forms.main_area.data();
    if (s.forms.entry(RETIREMENT_WORKSHEET).instance_count == 0 || read_value(m, f1::filing_status) != '2')
        return;
    // This swaps the worksheet's values into the work area, so it must come before they are read
    // below. The main area pointer stays usable because the swap touches only the work area and
    // the homes. If the screen cannot be loaded, the check is skipped without a code.
    if (!load_form_screen(s, RETIREMENT_WORKSHEET)) return;
    const uint8_t* w = s.forms.work_area.data();
    // With 5000 available, a joint limit of 0 and only one age box marked, the code is added; with
    // both boxes marked it is not.
    if (read_value(w, f11::total_available) > 0 && read_value(w, f11::joint_limit) == 0 &&
        (blank(read_value(m, f1::tp_age_box)) || blank(read_value(m, f1::sp_age_box))))
        codes.push_back("NJ1-10");
}

// Income from which New Jersey tax may be withheld: wages, pensions and
// annuities, gambling winnings and other income (on a nonresident return
// the amounts from everywhere).
int64_t income_with_withholding(const uint8_t* m, bool resident) {
    if (resident)
        return int64_t{read_value(m, f1::wages)} + read_value(m, f1::pensions) +
               read_value(m, f1::amount(62)) + read_value(m, f1::amount(64));
    return int64_t{read_value(m, f2::amount(85))} + read_value(m, f2::pensions) +
           read_value(m, f2::amount(97)) + read_value(m, f2::amount(109));
}

// The county/municipality code: four digits, the first two a county from
// 01 (Atlantic) to 21 (Warren).
bool municipality_code_has_its_form(std::string_view code) {
    if (code.size() < 4 || code.substr(0, 4).find_first_not_of("0123456789") != code.npos ||
        !blank(code.substr(4)))
        return false;
    const int county = (code[0] - '0') * 10 + (code[1] - '0');
    return county >= 1 && county <= 21;
}

// A text without the blanks after it.
std::string_view trimmed(const std::string& text) {
    const size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    return std::string_view(text).substr(0, end == text.npos ? 0 : end + 1);
}

// A supporting form's data, made current (one copy only is looked at).
const uint8_t* form_data(Session& s, int type) {
    if (s.forms.entry(type).instance_count == 0 || !load_form_screen(s, type)) return nullptr;
    return s.forms.work_area.data();
}

bool names_a_dependent(Session& s) {
    const uint8_t* d = form_data(s, DEPENDENTS_FORM);
    if (d == nullptr) return true;
    for (int r = 0; r < f14::DEPENDENT_ROWS; ++r)
        if (!blank(read_value(d, f14::first_name(r))) || !blank(read_value(d, f14::last_name(r))))
            return true;
    return false;
}

// What the copies of Schedule A, one for each jurisdiction, show when each
// is looked at; the copy in memory before stays there after.
struct ScheduleAFindings {
    bool income_above_whole = false;
    bool unnamed = false;
    bool named_twice = false;
};

ScheduleAFindings schedule_a_findings(Session& s) {
    ScheduleAFindings found;
    const int count = s.forms.entry(SCHEDULE_A).instance_count;
    if (count == 0 || !load_form_screen(s, SCHEDULE_A)) return found;
    const int resident = s.forms.entry(SCHEDULE_A).resident_copy;
    std::set<std::string, std::less<>> names;
    for (int n = 1; n <= count; ++n) {
        const int index = copy_index(s, SCHEDULE_A, n);
        if (index <= 0 || select_copy(s, SCHEDULE_A, index) != 1) continue;
        const uint8_t* a = s.forms.work_area.data();
        found.income_above_whole |= read_value(a, f7::income_elsewhere) > read_value(a, f7::resident_income);
        const std::string name(trimmed(read_value(a, f7::jurisdiction)));
        if (name.empty()) found.unnamed = true;
        else if (!names.insert(name).second) found.named_twice = true;
    }
    if (s.forms.instances.valid(resident) && s.forms.instances[resident].type == SCHEDULE_A)
        select_copy(s, SCHEDULE_A, resident);
    return found;
}

// The rebate application reads "Y" unless answered "N", so an application
// counts as made when its homestead is described: the address, a homeowner,
// tenant or mobile home box, or a worksheet.
bool rebate_applied_for_without_amounts(Session& s) {
    const uint8_t* m = s.forms.main_area.data();
    if (read_value(m, f1::rebate_eligible) != 'Y') return false;
    const bool described =
        !blank(read_value(m, f1::text(112))) || !blank(read_value(m, f1::character(114))) ||
        !blank(read_value(m, f1::character(115))) || !blank(read_value(m, f1::character(116))) ||
        s.forms.entry(HOMESTEAD_WORKSHEET).instance_count != 0;
    return described && read_value(m, f1::homeowner_taxes) == 0 &&
           read_value(m, f1::homeowner_tax_share) == 0 && read_value(m, f1::tenant_rent) == 0 &&
           read_value(m, f1::tenant_rent_share) == 0;
}

// Days owned and days rented in 1994 (the worksheet's own totals when one is
// attached), which together cannot pass a year.
bool days_above_a_year(Session& s) {
    const uint8_t* m = s.forms.main_area.data();
    int owned = read_value(m, f1::homeowner_days);
    int rented = read_value(m, f1::tenant_days);
    if (const uint8_t* w = form_data(s, HOMESTEAD_WORKSHEET)) {
        owned = read_value(w, f10::homeowner_total_days);
        rented = read_value(w, f10::tenant_total_days);
    }
    return owned > DAYS_IN_YEAR || rented > DAYS_IN_YEAR || owned + rented > DAYS_IN_YEAR;
}

// Entries a careful preparer looks at before filing.
void further_checks(Session& s, std::vector<std::string>& codes) {
    const uint8_t* m = s.forms.main_area.data();
    const char status = read_value(m, f1::filing_status);
    const bool resident = s.forms.entry(1).instance_count != 0;
    const bool nonresident = s.forms.entry(2).instance_count != 0;
    const std::string tp_ssn = read_value(m, f1::tp_ssn);
    const std::string sp_ssn = read_value(m, f1::sp_ssn);
    const std::string separate_ssn = read_value(m, f1::separate_spouse_ssn);
    const int children = read_value(m, f1::dependent_children);
    const int others = read_value(m, f1::other_dependents);
    const int college = read_value(m, f1::extra_exemptions);

    if (resident || nonresident) {
        const int32_t withheld = read_value(m, resident ? f1::withholding : f2::withholding);
        if (withheld > income_with_withholding(m, resident)) codes.push_back("101");
    }
    if (college > children + others) codes.push_back("102");
    if (status == '2' && !blank(tp_ssn) && tp_ssn == sp_ssn) codes.push_back("103");
    if (status == '3' && blank(separate_ssn)) codes.push_back("104");
    if (status == '3' && !blank(tp_ssn) && tp_ssn == separate_ssn) codes.push_back("105");
    if (age_at_year_end(read_value(m, f1::tp_birth_date).c_str()) == 99 ||
        (status == '2' && age_at_year_end(read_value(m, f1::sp_birth_date).c_str()) == 99))
        codes.push_back("106");
    if (status == '5' && children <= 0) codes.push_back("107");
    if (status == '4' && children + others <= 0) codes.push_back("108");
    // Typed residence dates that cover less than half a month make a part
    // year of 0 months, with no exemptions: the dates are worth a look.
    const bool dates_typed =
        !blank(read_value(m, f1::residency_from)) || !blank(read_value(m, f1::residency_to));
    if (resident && dates_typed && read_value(m, f1::residency_months) == 0) codes.push_back("109");
    const std::string county = read_value(m, f1::county_code);
    if (resident && !blank(county) && !municipality_code_has_its_form(county)) codes.push_back("110");
    if (children + others + college > 0 && !names_a_dependent(s)) codes.push_back("111");
    const std::string death_year = read_value(m, f1::text(26));
    if (status == '5' && death_year.substr(0, 2) != "92" && death_year.substr(0, 2) != "93")
        codes.push_back("112");
    const ScheduleAFindings schedule_a = resident ? schedule_a_findings(s) : ScheduleAFindings{};
    if (schedule_a.income_above_whole) codes.push_back("113");
    if (schedule_a.unnamed) codes.push_back("NJA-1");
    if (schedule_a.named_twice) codes.push_back("NJA-2");
    const bool excess_credit =
        resident ? read_value(m, f1::excess_ui_credit) != 0 || read_value(m, f1::excess_di_credit) != 0
                 : read_value(m, f2::excess_ui_credit) != 0 || read_value(m, f2::excess_di_credit) != 0;
    if ((resident || nonresident) && excess_credit &&
        s.forms.entry(CONTRIBUTIONS_WORKSHEET).instance_count == 0)
        codes.push_back("114");
    if (resident && rebate_applied_for_without_amounts(s)) codes.push_back("115");
    const std::string residence = read_value(m, f2::text(20));
    const std::string address_state = read_value(m, f2::text(18));
    if (nonresident &&
        (trimmed(residence) == "NJ" || trimmed(residence) == "NEW JERSEY" || trimmed(address_state) == "NJ"))
        codes.push_back("116");
    if (blank(read_value(m, f1::text(1)))) codes.push_back("117");
    if (resident && days_above_a_year(s)) codes.push_back("118");
    if (nonresident && (trimmed(residence) == "PA" || trimmed(residence) == "PENNSYLVANIA") &&
        read_value(m, f2::amount(86)) != 0)
        codes.push_back("119");
}

}  // namespace

std::vector<std::string> failing_audit_checks(Session& s) {
    std::vector<std::string> codes;
    main_form_checks(s, codes);
    // May leave the worksheet as the current form type; the checks after it read the main area, so
    // they are not affected.
    retirement_worksheet_check(s, codes);
    further_checks(s, codes);
    return codes;
}

std::string audit_report_text(Session& s, const std::vector<std::string>& codes) {
    if (codes.empty()) return "NOTHING TO REPORT" + std::string(1, static_cast<char>(HELP_LINE_END));
    // The message file is read once for all the report's messages.
    const auto file_lines = read_message_file(s);
    std::string report;
    for (const std::string& code : codes) append_message(report, file_lines, code, "");
    return report;
}

int write_audit_report(Session& s, std::string_view report) {
    // Written whole beside the report before it takes its place: a full
    // disk leaves the last report, never an empty one.
    return write_through_temporary(s.machine.dos, REPORT_WORK_FILE, REPORT_FILE,
                                   [report](DosFile& f) { return f.write_text(report) && !f.error(); })
               ? 1
               : 0;
}

int write_audit_file(Session& s) {
    return write_audit_report(s, audit_report_text(s, failing_audit_checks(s)));
}

void audit_report(Session& s) {
    Screen& scr = s.screen;
    reset_keys(scr);
    use_menu_file(s.screen, "NJSCRN3.S94");
    set_key_label(scr, 2, label::PRINT);
    set_key_label(scr, 10, label::RETURN);
    draw_key_bar(scr);

    // Asked for from a form, the audit keeps that form: a worksheet the
    // preparer is on is never deleted under them.
    recalc_all(s, current_instance(s.forms, s.forms.current_type));
    if (write_audit_file(s) == 1) {
        if (load_help(s, 0, REPORT_FILE) == 1) view_help(s, 1);
    } else {
        // Without a word the preparer would take a failed audit for a clean one.
        show_status(scr, "Can't write audit report NJAUDIT.RPT. Press any key");
        s.machine.bell();
        read_key(scr);
        clear_status(scr);
    }
    use_menu_file(s.screen, "NJSCRN1.S94");
    s.machine.dos.remove(REPORT_FILE);
}

}  // namespace kestra
