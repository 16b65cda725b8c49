// The table of named print items and the rule of each.
#include "print/named_items.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>

#include "calc/voucher_figures.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "print/note_lines.h"
#include "print/print_settings.h"
#include "print/value_format.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

const std::string EIGHT_SPACES(8, ' ');

// Main form values the items read (the same bytes in both main types).
constexpr TextRef CITY = f1::text(17);
constexpr TextRef STATE = f1::text(18);
constexpr TextRef ZIP = f1::text(19);
constexpr TextRef SP_FIRST = f1::text(8);
constexpr int PREPARER_FIRST_ITEM = 133;  // items 1 to 9 follow in order

// Form type 6 (balance-due form): the texts at these byte offsets of its block.
constexpr size_t EXT_CITY = 219, EXT_STATE = 240, EXT_ZIP = 243;
constexpr int EXT_CITY_LEN = 20, EXT_STATE_LEN = 2, EXT_ZIP_LEN = 10;
constexpr int BALANCE_DUE_TYPE = 6;
constexpr int PENSION_TYPE = 12;
constexpr int TAX_LENGTH = 11;  // the resident's tax line holds 11 characters

enum PreparerItem { FIRM = 1, EIN, NAME, ADDRESS, PCITY, PSTATE, PZIP, SSN, PHONE };

std::string cut(std::string t, size_t n) {
    if (t.size() > n) t.resize(n);
    return t;
}

std::string today(Session& s) {
    const DateTime now = s.machine.clock.now();
    char text[12];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", now.month % 100, now.day % 100, now.year % 100);
    return text;
}

// The paid preparer's details: from the configuration when the return's
// preparer block says "Y", from the return's own preparer lines otherwise.
struct Preparer {
    Session& s;
    bool from_configuration() const {
        return read_value(s.forms.main_area.data(), f1::preparer_block) == 'Y';
    }
    char letter() const {
        if (from_configuration()) {
            const std::string& f = s.options.preparer_flags;
            return f.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
        }
        return read_value(s.forms.main_area.data(), f1::preparer_code);
    }
    std::string item(int k) const {
        if (!from_configuration())
            return read_value(s.forms.main_area.data(), f1::text(PREPARER_FIRST_ITEM + k - 1));
        const Options& o = s.options;
        switch (k) {
            case FIRM: return o.firm_name;
            case EIN: return o.preparer_ein;
            case NAME: return o.preparer_name;
            case ADDRESS: return o.preparer_address;
            case PCITY: return o.preparer_city;
            case PSTATE: return o.preparer_state;
            case PZIP: return o.preparer_zip;
            case SSN: return o.preparer_ssn;
            default: return o.preparer_phone;
        }
    }
    std::string firm_or_name() const {
        const std::string firm = item(FIRM);
        return letter() == 'X' && (firm.empty() || firm[0] == ' ') ? item(NAME) : firm;
    }
};

std::string main_text(Session& s, TextRef r) { return read_value(s.forms.main_area.data(), r); }
char main_char(Session& s, CharRef r) { return read_value(s.forms.main_area.data(), r); }

// The three check-box items of a contribution amount.
std::string contribution_item(Session& s, AmountRef r, char which) {
    const int32_t v = read_value(s.forms.main_area.data(), r);
    switch (which) {
        case '1': return v == 500 ? "X" : "";
        case '2': return v == 1000 ? "X" : "";
        default: return v == 0 || v == 500 || v == 1000 ? "" : insert_thousands(format_amount(v, 10, 2));
    }
}

// Makes current for the fields that follow the copy of type t being
// printed, else the type's first copy, or its fields blank when the return
// has none.
std::string switch_shared_type(Session& s, int t) {
    if (load_form_screen(s, t) != 1) return {};
    const Forms& f = s.forms;
    const int printed = s.print.form_instance;
    const bool own_copy =
        s.print.form_type == t && printed > 0 && f.instances.valid(printed) && f.instances[printed].type == t;
    const int first = f.entry(t).first_copy;
    if (own_copy) select_copy(s, t, printed);
    else if (f.entry(t).instance_count > 0 && first > 0) select_copy(s, t, first);
    else clear_form(s, t);
    return {};
}

// The first four one-character fields of the pension exclusion worksheet.
std::string qualification(Session& s, int first, bool opposite) {
    if (load_form_screen(s, PENSION_TYPE) != 1) return opposite ? "X" : " ";
    const uint8_t* d = s.forms.data_block(PENSION_TYPE);
    const bool marked = d[first] == 'X' || d[first + 1] == 'X';
    return marked != opposite ? "X" : " ";
}

std::string extension_address(Session& s) {
    if (load_form_screen(s, BALANCE_DUE_TYPE) != 1) return {};
    const uint8_t* d = s.forms.data_block(BALANCE_DUE_TYPE);
    return trimmed_right(read_text(d + EXT_CITY, EXT_CITY_LEN)) + ", " +
           read_text(d + EXT_STATE, EXT_STATE_LEN) + " " + read_text(d + EXT_ZIP, EXT_ZIP_LEN);
}

// The payment voucher (form type 6, the form being printed) carries the
// return's own identity and amount: what the preparer typed on the voucher,
// and the main form's where the voucher leaves it empty.
namespace voucher {

constexpr int NAME_1 = 4, NAME_2 = 5, SSN_1 = 6, SSN_2 = 7, SAME_ADDRESS = 16, ADDRESS_1 = 17, ADDRESS_2 = 18;

std::string typed(Session& s, int field) {
    const ScreenField* f = print_field(s, field);
    return f && f->type() == FK_A ? read_text(f->value, f->length) : std::string{};
}
bool typed_either(Session& s, int a, int b) { return !is_blank(typed(s, a)) || !is_blank(typed(s, b)); }
bool same_address(Session& s) {
    const ScreenField* f = print_field(s, SAME_ADDRESS);
    return f == nullptr || f->value[0] != 'N';
}

// The voucher's figures are its own when they are neither empty nor those
// the return gives it.
bool own_figures(Session& s) {
    const uint8_t* d = s.forms.data_block(BALANCE_DUE_TYPE);
    const VoucherFigures held{read_value(d, f6::tax), read_value(d, f6::withholding),
                              read_value(d, f6::excess_contributions), read_value(d, f6::payments)};
    return held != VoucherFigures{} &&
           held != voucher_figures_of_return(s.forms.main_area.data(), s.forms.instances[0].type);
}

std::string amount(Session& s) {
    const int32_t due = own_figures(s) ? read_value(s.forms.data_block(BALANCE_DUE_TYPE), f6::balance_due)
                        : s.forms.instances[0].type == 2
                            ? read_value(s.forms.main_area.data(), f2::balance_due)
                            : read_value(s.forms.main_area.data(), f1::balance_due);
    return due == 0 ? std::string() : separated_amount(due, TAX_LENGTH);
}

}  // namespace voucher

// Field 0 of the form being printed chooses the taxpayer ("1") or the spouse ("2").
char person_of_printed_form(Session& s) {
    const ScreenField* f = print_field(s, 0);
    return f ? static_cast<char>(f->value[0]) : ' ';
}

using ItemRule = std::function<std::string(Session&)>;
struct NamedItem {
    std::string_view name;
    ItemRule rule;
};

const std::array<NamedItem, 58>& item_table() {
    static const std::array<NamedItem, 58> table{{
        {"PADRX",
         [](Session& s) {
             const Preparer p{s};
             return cut(
                 trimmed_right(p.item(ADDRESS)) + " " + trimmed_right(p.item(PCITY)) + " " + p.item(PSTATE),
                 40);
         }},
        {"PSE",
         [](Session& s) {
             const Preparer p{s};
             return std::string(1, p.letter());
         }},
        {"PSSN", [](Session& s) { return Preparer{s}.item(SSN); }},
        {"PNAM", [](Session& s) { return Preparer{s}.firm_or_name(); }},
        {"PADR", [](Session& s) { return Preparer{s}.item(ADDRESS); }},
        {"PCTY", [](Session& s) { return Preparer{s}.item(PCITY); }},
        {"PST", [](Session& s) { return Preparer{s}.item(PSTATE); }},
        {"PZIP", [](Session& s) { return Preparer{s}.item(PZIP); }},
        {"PEID", [](Session& s) { return Preparer{s}.item(EIN); }},
        {"PEIDorPSSN",
         [](Session& s) {
             const Preparer p{s};
             const std::string ein = p.item(EIN);
             return is_blank(ein) ? p.item(SSN) : ein;
         }},
        {"PPH", [](Session& s) { return Preparer{s}.item(PHONE); }},
        {"PREPDATE",
         [](Session& s) {
             const std::string name = Preparer{s}.firm_or_name();
             const bool show =
                 print_flag_yes(s.options, PrintFlag::PreparerDate) && !name.empty() && name[0] != ' ';
             return show ? today(s) : EIGHT_SPACES;
         }},
        {"TPDATE",
         [](Session& s) {
             return print_flag_yes(s.options, PrintFlag::SignatureDates) ? today(s) : EIGHT_SPACES;
         }},
        {"TSDATE",
         [](Session& s) {
             const bool show =
                 print_flag_yes(s.options, PrintFlag::SignatureDates) && !is_blank(main_text(s, SP_FIRST));
             return show ? today(s) : EIGHT_SPACES;
         }},
        {"PACSZ",
         [](Session& s) {
             const Preparer p{s};
             return trimmed_right(trimmed_right(p.item(ADDRESS)) + ", " + trimmed_right(p.item(PCITY)) + " " +
                                  trimmed_right(p.item(PSTATE)) + " " + p.item(PZIP));
         }},
        {"PCSZ35",
         [](Session& s) {
             const Preparer p{s};
             return cut(trimmed_right(p.item(PCITY)) + " " + trimmed_right(p.item(PSTATE)) + " " +
                            trimmed_right(p.item(PZIP)),
                        35);
         }},
        {"NAME", [](Session& s) { return s.print.name_lines.joint; }},
        {"YNAME", [](Session& s) { return s.print.name_lines.taxpayer; }},
        {"SNAME", [](Session& s) { return s.print.name_lines.spouse; }},
        {"CITY",
         [](Session& s) {
             return trimmed_right(main_text(s, CITY)) + ", " + main_text(s, STATE) + "   " +
                    main_text(s, ZIP);
         }},
        {"ADR", [](Session& s) { return trimmed_right(main_text(s, f1::street_address)); }},
        {"CNTY", [](Session& s) { return trimmed_right(main_text(s, f1::county_code)); }},
        {"SSN", [](Session& s) { return main_text(s, f1::tp_ssn); }},
        {"SS2", [](Session& s) { return main_text(s, f1::sp_ssn); }},
        {"YELECTY", [](Session& s) { return std::string(main_char(s, f1::tp_fund_box) == 'X' ? "X" : ""); }},
        {"YELECTN", [](Session& s) { return std::string(main_char(s, f1::tp_fund_box) == ' ' ? "X" : ""); }},
        {"SELECTY",
         [](Session& s) {
             const bool x = main_char(s, f1::sp_fund_box) == 'X' && main_char(s, f1::filing_status) == '2';
             return std::string(x ? "X" : "");
         }},
        {"SELECTN",
         [](Session& s) {
             const bool x = main_char(s, f1::sp_fund_box) == ' ' && main_char(s, f1::filing_status) == '2';
             return std::string(x ? "X" : "");
         }},
        {"NJA", [](Session& s) { return switch_shared_type(s, 7); }},
        {"NJB", [](Session& s) { return switch_shared_type(s, 8); }},
        {"NJC", [](Session& s) { return switch_shared_type(s, 9); }},
        {"C1",
         [](Session& s) {
             const char who = person_of_printed_form(s);
             return who == '1'   ? s.print.name_lines.taxpayer
                    : who == '2' ? s.print.name_lines.spouse
                                 : EIGHT_SPACES;
         }},
        {"C2",
         [](Session& s) {
             const char who = person_of_printed_form(s);
             return who == '1'   ? main_text(s, f1::tp_ssn)
                    : who == '2' ? main_text(s, f1::sp_ssn)
                                 : EIGHT_SPACES;
         }},
        {"CHKB1", [](Session& s) { return contribution_item(s, f1::contribution_1, '1'); }},
        {"CHKB2", [](Session& s) { return contribution_item(s, f1::contribution_1, '2'); }},
        {"CHKB3", [](Session& s) { return contribution_item(s, f1::contribution_1, '3'); }},
        {"CHKC1", [](Session& s) { return contribution_item(s, f1::contribution_2, '1'); }},
        {"CHKC2", [](Session& s) { return contribution_item(s, f1::contribution_2, '2'); }},
        {"CHKC3", [](Session& s) { return contribution_item(s, f1::contribution_2, '3'); }},
        {"CHKD1", [](Session& s) { return contribution_item(s, f1::contribution_3, '1'); }},
        {"CHKD2", [](Session& s) { return contribution_item(s, f1::contribution_3, '2'); }},
        {"CHKD3", [](Session& s) { return contribution_item(s, f1::contribution_3, '3'); }},
        {"PT2",
         [](Session& s) {
             return std::string(
                 read_value(s.forms.main_area.data(), f2::nr_sched_b_sum) != 0 ? "See Schedule B" : "");
         }},
        {"PT3",
         [](Session& s) {
             return std::string(
                 read_value(s.forms.main_area.data(), f2::nr_sched_c_total) != 0 ? "See Schedule C" : "");
         }},
        {"NJTAX",
         [](Session& s) {
             // The resident's tax that the other-jurisdiction credit prorates.
             if (s.forms.instances[0].type != 1) return std::string();
             const int32_t tax = read_value(s.forms.main_area.data(), f1::tax);
             return tax == 0 ? std::string() : separated_amount(tax, TAX_LENGTH);
         }},
        {"EXTCSZ", extension_address},
        {"VNAME1",
         [](Session& s) {
             return voucher::typed_either(s, voucher::NAME_1, voucher::NAME_2)
                        ? voucher::typed(s, voucher::NAME_1)
                        : s.print.name_lines.joint;
         }},
        {"VNAME2",
         [](Session& s) {
             return voucher::typed_either(s, voucher::NAME_1, voucher::NAME_2)
                        ? voucher::typed(s, voucher::NAME_2)
                        : std::string();
         }},
        {"VSSN1",
         [](Session& s) {
             return voucher::typed_either(s, voucher::SSN_1, voucher::SSN_2)
                        ? voucher::typed(s, voucher::SSN_1)
                        : main_text(s, f1::tp_ssn);
         }},
        {"VSSN2",
         [](Session& s) {
             return voucher::typed_either(s, voucher::SSN_1, voucher::SSN_2)
                        ? voucher::typed(s, voucher::SSN_2)
                        : main_text(s, f1::sp_ssn);
         }},
        {"VADR1",
         [](Session& s) {
             return voucher::same_address(s) ? trimmed_right(main_text(s, f1::street_address))
                                             : voucher::typed(s, voucher::ADDRESS_1);
         }},
        {"VADR2",
         [](Session& s) {
             return voucher::same_address(s) ? std::string() : voucher::typed(s, voucher::ADDRESS_2);
         }},
        {"VCSZ",
         [](Session& s) {
             return voucher::same_address(s) ? trimmed_right(main_text(s, CITY)) + ", " +
                                                   main_text(s, STATE) + " " + main_text(s, ZIP)
                                             : extension_address(s);
         }},
        {"VDUE", voucher::amount},
        {"YQUAL", [](Session& s) { return qualification(s, 0, false); }},
        {"SQUAL", [](Session& s) { return qualification(s, 2, false); }},
        {"YDNQUAL", [](Session& s) { return qualification(s, 0, true); }},
        {"SDNQUAL", [](Session& s) { return qualification(s, 2, true); }},
    }};
    return table;
}

// The notes for the file on the additional information form (type 14): the
// items NOTES (their heading) and NOTE1 to NOTE16 (their lines). They are
// kept with the return, not filed with it, so they print only when the form
// is chosen by name among the selected forms.
constexpr int FIRST_NOTE_FIELD = 60;

bool notes_chosen(const Session& s) { return print_flag(s.options, PrintFlag::Selection) == '2'; }

std::string note_text(Session& s, int line) {
    const ScreenField* f = print_field(s, FIRST_NOTE_FIELD + line - 1);
    return notes_chosen(s) && f && f->type() == FK_A ? read_text(f->value, f->length) : std::string();
}

}  // namespace

void resolve_named_item(Session& s, std::string_view name) {
    if (name == "NOTES") {
        s.print.value = notes_chosen(s) ? "Notes for the file (not filed with the return)" : "";
        return;
    }
    if (const int line = note_line(name)) {
        s.print.value = note_text(s, line);
        return;
    }
    for (const NamedItem& item : item_table())
        if (item.name == name) {
            s.print.value = item.rule(s);
            return;
        }
    s.print.value = EIGHT_SPACES;
}

bool named_item_is_data(Session& s, std::string_view name) {
    const int line = note_line(name);
    return line != 0 && !is_blank(note_text(s, line));
}

bool is_named_item(std::string_view name) {
    if (name == "NOTES" || note_line(name) != 0) return true;
    for (const NamedItem& item : item_table())
        if (item.name == name) return true;
    return false;
}

}  // namespace kestra
