// The shipped print files held against the forms they print: every printable
// form has its file with the sections its class needs, every field a file
// names is on the screen of the form current there with a kind that prints,
// every named item is one the program knows; and the shared schedule file
// prints each schedule's figures whichever of its pages they stand on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "forms/catalogue.h"
#include "forms/formhdlr.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "print/name_lines.h"
#include "print/named_items.h"
#include "print/print_job.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "print_fixture.h"
#include "return_fixture.h"
#include "screen/screen_file.h"
#include "text/word_table.h"

namespace kestra {
namespace {

constexpr int FORM_TYPES = 14;
constexpr int STATEMENT_TYPE = 13;

std::string shipped_file(const std::string& name) {
    std::ifstream in(std::string(KESTRA_DATA_DIR) + "/" + name, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A field command of a print file and the form type current where it stands.
struct FieldUse {
    char section;
    int page;
    int type;
    uint8_t command;
    int field;
};

// What a print file holds, read by the page interpreter's rules.
struct PrintFileContents {
    bool starts_with_section = false;
    bool ends_cleanly = true;                // no command cut by the end of the file
    bool pages_balanced = true;              // every page start has its end before the next
    std::map<char, std::vector<int>> pages;  // the pages of each section
    std::vector<FieldUse> fields;
    std::vector<std::string> items;
};

// The form types the items make current (the shared schedules, the balance
// due form, the pension worksheet).
int switched_type(const std::string& item, int type) {
    static const std::map<std::string, int> switches = {{"NJA", 7},      {"NJB", 8},     {"NJC", 9},
                                                        {"EXTCSZ", 6},   {"YQUAL", 12},  {"SQUAL", 12},
                                                        {"YDNQUAL", 12}, {"SDNQUAL", 12}};
    auto it = switches.find(item);
    return it == switches.end() ? type : it->second;
}

PrintFileContents read_print_file(const std::string& bytes, int form_type) {
    PrintFileContents c;
    c.starts_with_section = bytes.size() >= 3 && bytes[0] == '/' && bytes[1] == '/';
    char section = 0;
    int type = form_type;
    int page = -1;
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
    auto need = [&](size_t n) {
        if (i + n <= bytes.size()) return true;
        c.ends_cleanly = false;
        return false;
    };
    while (i < bytes.size()) {
        uint8_t b = at(i++);
        if (b == '/') {
            if (!need(1)) break;
            if (at(i) == '/') {
                if (!need(2)) break;
                section = static_cast<char>(at(i + 1));
                i += 2;
                type = form_type;
                if (page >= 0) c.pages_balanced = false;
                page = -1;
                continue;
            }
            b = at(i++);
        }
        if (b == WORD_ESCAPE) {
            if (!need(1)) break;
            ++i;
            continue;
        }
        if (b < 220) continue;
        switch (b) {
            case 223:
            case 228:
                if (!need(1)) return c;
                if (b == 228) {
                    if (page >= 0) c.pages_balanced = false;
                    page = at(i);
                    c.pages[section].push_back(page);
                }
                ++i;
                break;
            case 240:
                if (page < 0) c.pages_balanced = false;
                page = -1;
                break;
            case 225:
            case 243:
            case 246:
            case 247:
            case 252:
            case 253:
                if (!need(1)) return c;
                c.fields.push_back({section, page, type, b, at(i)});
                ++i;
                break;
            case 226:
            case 250:
            case 251:
                if (!need(3)) return c;
                c.fields.push_back({section, page, type, b, at(i)});
                i += 3;
                break;
            case 242:
                if (!need(2)) return c;
                i += 2;
                break;
            case 227:
            case 244:
            case 248:
            case 249: {
                size_t end = bytes.find('*', i);
                if (end == std::string::npos) {
                    c.ends_cleanly = false;
                    return c;
                }
                std::string name = bytes.substr(i, end - i);
                if (b != 244) {
                    c.items.push_back(name);
                    type = switched_type(name, type);
                }
                i = end + 1;
                break;
            }
            default: break;
        }
    }
    if (page >= 0) c.pages_balanced = false;
    return c;
}

struct PrintFiles : ::testing::Test {
    test::ReturnSession r{1};
    Session& s = r.s;

    // Every form of the return, blank pages left out, into the print
    // output file of C:\KESTRA94, with no pause and no key waiting.
    void print_whole_forms_to_the_file() {
        s.options.print_dir = "C:\\KESTRA94";
        set_print_flag(s.options, PrintFlag::Selection, '1');
        set_print_flag(s.options, PrintFlag::ToPrinter, 'N');
        set_print_flag(s.options, PrintFlag::BlankPages, 'N');
        set_print_flag(s.options, PrintFlag::Pause, 'N');
        s.machine.set_keys(std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{}));
    }

    // The print file names of a type and the sections each must hold, by
    // the form's class: main forms their substitute and data sections and
    // the graphic file, schedules (and the estimate worksheet) both
    // sections, the other worksheets the substitute form only.
    std::map<std::string, std::string> needed(int type) {
        const CatalogueEntry& e = s.forms.entry(type);
        std::string name = type >= 7 && type <= 9 ? "NJA" : e.short_name;
        name.erase(name.find_last_not_of(' ') + 1);
        if (type <= 2) return {{name + ".P94", "12"}, {"GX" + name + ".P94", "4"}};
        if (!e.is_worksheet() || type == 4) return {{name + ".P94", "12"}};
        return {{name + ".P94", "1"}};
    }

    // The bytes of one form instance printed alone to the print file, on
    // plain paper, under the print selection given.
    std::string printed_alone(int instance, char selection = '1') {
        s.options.print_dir = "C:\\KESTRA94";
        set_print_flag(s.options, PrintFlag::Selection, selection);
        set_print_flag(s.options, PrintFlag::ToPrinter, 'N');
        set_print_flag(s.options, PrintFlag::ScheduleStyle, '1');
        set_print_flag(s.options, PrintFlag::BlankPages, 'N');
        set_print_flag(s.options, PrintFlag::Pause, 'N');
        s.machine.set_keys(std::make_unique<test::WatchedKeys>(s.machine, std::vector<KeyCode>{}));
        build_name_lines(s);
        EXPECT_TRUE(open_print_output(s));
        EXPECT_EQ(print_form(s, instance), 1);
        close_print_output(s);
        return test::read_file(r.c / "KESTRA94" / "TAX.LDT");
    }

    std::vector<ScreenField> screen_fields(int type) {
        EXPECT_EQ(load_form_screen(s, type), 1);
        const int count = s.screen.store.info[static_cast<size_t>(type)].highest_field + 1;
        return {s.screen.store.work.fields.begin(), s.screen.store.work.fields.begin() + count};
    }
};

TEST_F(PrintFiles, EveryPrintableFormHasItsFileWithTheSectionsItsClassNeeds) {
    for (int type = 1; type <= FORM_TYPES; ++type) {
        if (type == STATEMENT_TYPE) continue;  // statements are laid out by the program
        for (const auto& [name, sections] : needed(type)) {
            SCOPED_TRACE(name);
            const std::string bytes = shipped_file(name);
            ASSERT_FALSE(bytes.empty()) << "no print file";
            const PrintFileContents c = read_print_file(bytes, type);
            EXPECT_TRUE(c.starts_with_section);
            EXPECT_TRUE(c.ends_cleanly);
            EXPECT_TRUE(c.pages_balanced);
            for (char m : sections) {
                ASSERT_TRUE(c.pages.count(m)) << "no section " << m;
                EXPECT_FALSE(c.pages.at(m).empty()) << "section " << m << " has no pages";
            }
            // The data section lays out the same pages as the substitute form.
            if (sections == "12") {
                EXPECT_EQ(c.pages.at('1'), c.pages.at('2'));
            }
        }
    }
    // The estimate worksheet's vouchers are its page 51, which the page
    // interpreter starts with the page codes on every printer.
    const auto pages = read_print_file(shipped_file("NJ1040ES.P94"), 4).pages;
    EXPECT_EQ(pages.at('1'), (std::vector<int>{1, 51}));
}

TEST_F(PrintFiles, EveryFieldNamedIsOnTheScreenOfTheFormCurrentThereWithAKindThatPrints) {
    std::map<int, std::vector<ScreenField>> screens;
    for (int type = 1; type <= FORM_TYPES; ++type)
        if (type != STATEMENT_TYPE) screens[type] = screen_fields(type);
    std::set<int> types_printed;
    for (int type = 1; type <= FORM_TYPES; ++type) {
        if (type == STATEMENT_TYPE) continue;
        for (const auto& [name, sections] : needed(type)) {
            const PrintFileContents c = read_print_file(shipped_file(name), type);
            for (const FieldUse& u : c.fields) {
                SCOPED_TRACE(name + " section " + u.section + " page " + std::to_string(u.page) + " field " +
                             std::to_string(u.field) + " of type " + std::to_string(u.type));
                types_printed.insert(u.type);
                const auto& fields = screens.at(u.type);
                ASSERT_LT(static_cast<size_t>(u.field), fields.size());
                const ScreenField& f = fields[static_cast<size_t>(u.field)];
                const char kind = field_kind_letter(f.kind);
                ASSERT_NE(std::string("ABYIN$%Z@X").find(kind), std::string::npos);
                if (kind != 'B' && kind != 'Y') {
                    EXPECT_GT(f.length, 0);
                }
                if (u.command == 226 || u.command == 251) {
                    EXPECT_NE(std::string("ABY").find(kind), std::string::npos);
                }
                if (u.command == 252 || u.command == 253) {
                    EXPECT_EQ(std::string("ABY").find(kind), std::string::npos);
                }
            }
        }
    }
    // Each printable type has its figures printed somewhere, the schedules
    // B and C through the shared file.
    for (int type = 1; type <= FORM_TYPES; ++type)
        if (type != STATEMENT_TYPE) {
            EXPECT_TRUE(types_printed.count(type)) << type;
        }
}

TEST_F(PrintFiles, EveryNamedItemIsOneTheProgramKnowsAndTheReturnsCarryTheirSignatures) {
    for (int type = 1; type <= FORM_TYPES; ++type) {
        if (type == STATEMENT_TYPE) continue;
        for (const auto& [name, sections] : needed(type)) {
            const PrintFileContents c = read_print_file(shipped_file(name), type);
            for (const std::string& item : c.items) {
                EXPECT_TRUE(is_named_item(item)) << name << ": " << item;
            }
            if (type <= 2) {
                const std::set<std::string> items(c.items.begin(), c.items.end());
                for (const char* signed_item : {"TPDATE", "TSDATE", "PREPDATE", "PNAM", "PSSN", "PEID"})
                    EXPECT_TRUE(items.count(signed_item)) << name << " lacks " << signed_item;
            }
        }
    }
}

// A return with schedules A and C: the shared file, started by schedule A,
// prints schedule C's figures in every schedule style, although the blank
// page test of schedule C's page runs before that page's own fields.
TEST_F(PrintFiles, SharedScheduleFilePrintsTheFiguresOfScheduleCInEveryStyle) {
    int schedule_a = add_form(s, 7);
    ASSERT_GT(schedule_a, 0);
    ASSERT_GT(add_form(s, 9), 0);
    swap_work_area(s, 7);
    write_value(s.forms.work_area.data(), f7::income_elsewhere, 500000);
    write_value(s.forms.work_area.data(), f7::tax_paid_elsewhere, 10000);
    swap_work_area(s, 9);
    write_value(s.forms.work_area.data(), f9::column(1, 1), 123456);
    recalc_all(s, 0);

    print_whole_forms_to_the_file();
    struct Case {
        char style;
        int pages;  // the data sections keep schedule B's page: its figures cannot be tested there
    };
    for (const Case c : {Case{'1', 2}, Case{'2', 3}, Case{'3', 3}}) {
        SCOPED_TRACE(std::string("style ") + c.style);
        set_print_flag(s.options, PrintFlag::ScheduleStyle, c.style);
        ASSERT_TRUE(open_print_output(s));
        EXPECT_EQ(print_form(s, schedule_a), 1);
        close_print_output(s);
        const std::string out = test::read_file(r.c / "KESTRA94" / "TAX.LDT");
        EXPECT_NE(out.find("1,234.56"), std::string::npos) << out;  // schedule C, rents
        EXPECT_NE(out.find("5,000.00"), std::string::npos) << out;  // schedule A, line 1
        EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), c.pages) << out;
        if (c.style == '1') {
            EXPECT_NE(out.find("SCHEDULE C"), std::string::npos);
            EXPECT_EQ(out.find("SCHEDULE B"), std::string::npos);
        }
    }
}

// A Schedule A for each of three jurisdictions: the first copy prints the
// shared file's pages (schedule C with it), every further copy its own
// Schedule A page, each page headed with its own jurisdiction and figures.
TEST_F(PrintFiles, EachScheduleACopyPrintsItsOwnPageWithItsJurisdiction) {
    struct Place {
        const char* name;
        int32_t income;
        const char* printed;
    };
    const Place places[] = {{"NEW YORK", 500000, "5,000.00"},
                            {"PENNSYLVANIA", 600000, "6,000.00"},
                            {"DELAWARE", 700000, "7,000.00"}};
    write_value(s.forms.main_area.data(), f1::wages, 6000000);
    for (const Place& p : places) ASSERT_GT(test::add_schedule_a(s, p.name, p.income), 0);
    ASSERT_GT(add_form(s, 9), 0);
    swap_work_area(s, 9);
    write_value(s.forms.work_area.data(), f9::column(1, 1), 123456);
    recalc_all(s, 0);

    print_whole_forms_to_the_file();
    set_print_flag(s.options, PrintFlag::ScheduleStyle, '1');
    s.print.return_name = "TAX     ";
    EXPECT_EQ(print_return(s), 1);
    close_print_output(s);
    const std::string out = test::read_file(r.c / "KESTRA94" / "TAX.LDT");

    // The pages in print order: A for New York, C, then A for each further
    // jurisdiction; schedule C, printed with the first copy, not again.
    std::vector<std::string> pages;
    for (size_t from = 0, ff; (ff = out.find('\f', from)) != std::string::npos; from = ff + 1)
        pages.push_back(out.substr(from, ff - from));
    ASSERT_EQ(pages.size(), 4u) << out;
    const int schedule_a_page[] = {0, 2, 3};
    for (int n = 0; n < 3; ++n) {
        const std::string& page = pages[static_cast<size_t>(schedule_a_page[n])];
        SCOPED_TRACE(places[n].name);
        EXPECT_NE(page.find("SCHEDULE A"), std::string::npos) << page;
        EXPECT_NE(page.find(std::string("Name of the other jurisdiction  ") + places[n].name),
                  std::string::npos)
            << page;
        EXPECT_NE(page.find(places[n].printed), std::string::npos) << page;
        for (int other = 0; other < 3; ++other)
            if (other != n) {
                EXPECT_EQ(page.find(places[other].name), std::string::npos) << page;
            }
    }
    EXPECT_NE(pages[1].find("SCHEDULE C"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("1,234.56"), std::string::npos) << pages[1];
}

// The printed schedules say what they compute and whom they cover: Schedule
// A shows the tax it prorates and goes with the resident return, NJ-2450
// names whose wages it holds, and the homestead worksheet leaves the
// shares of its empty rows blank.
TEST_F(PrintFiles, SchedulesShowWhatTheyComputeAndWhomTheyCover) {
    write_value(s.forms.main_area.data(), f1::tax, 146900);
    const int schedule_a = add_form(s, 7);
    const int contributions = add_form(s, 5);
    const int homestead = add_form(s, 10);
    ASSERT_GT(schedule_a, 0);
    ASSERT_GT(contributions, 0);
    ASSERT_GT(homestead, 0);
    swap_work_area(s, 7);
    write_value(s.forms.work_area.data(), f7::income_elsewhere, 500000);
    swap_work_area(s, 5);
    write_value(s.forms.work_area.data(), f5::person_code, '2');
    swap_work_area(s, 10);
    write_value(s.forms.work_area.data(), f10::homeowner_total_taxes, 100000);

    const auto printed = [&](int instance) { return printed_alone(instance); };
    const std::string a = printed(schedule_a);
    EXPECT_NE(a.find("Enclose with Form NJ-1040, the resident return"), std::string::npos) << a;
    EXPECT_EQ(a.find("NJ-1040NR"), a.find("NJ-1040NR", a.find("SCHEDULE B")));  // only on B and C
    EXPECT_NE(a.find("Maximum credit: New Jersey tax (line 34) .      1,469.00"), std::string::npos) << a;

    const std::string wages = printed(contributions);
    EXPECT_NE(wages.find("Wages of: [ ] Taxpayer  [X] Spouse"), std::string::npos) << wages;

    // Every property row of the homeowners' table is empty: the line above
    // each "owned from" line holds nothing at all.
    const std::string rebate = printed(homestead);
    std::vector<std::string> lines;
    std::istringstream in(rebate);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    int rows = 0;
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].find("owned from") != std::string::npos) {
            ++rows;
            EXPECT_EQ(lines[i - 1].find_first_not_of(' '), std::string::npos) << lines[i - 1];
        }
    EXPECT_EQ(rows, 3);
}

// The payment voucher carries the return's name, numbers, address and
// balance due, unless the preparer typed them on the voucher.
TEST_F(PrintFiles, ThePaymentVoucherCarriesTheReturnsIdentityAndAmount) {
    uint8_t* m = s.forms.main_area.data();
    write_value(m, f1::text(0), "JOHN");
    write_value(m, f1::text(1), "SMITH");
    write_value(m, f1::tp_ssn, "123-45-6789");
    write_value(m, f1::street_address, "12 MAIN ST");
    write_value(m, f1::text(17), "TRENTON");
    write_value(m, f1::text(18), "NJ");
    write_value(m, f1::text(19), "08608");
    write_value(m, f1::total_tax, 150000);
    write_value(m, f1::balance_due, 151250);  // the tax less payments, a contribution and interest
    const int voucher = add_form(s, 6);
    ASSERT_GT(voucher, 0);
    swap_work_area(s, 6);
    uint8_t* v = s.forms.work_area.data();
    write_value(v, f6::same_address, 'Y');

    const auto printed = [&] { return printed_alone(voucher); };
    const auto has = [](const std::string& out, const std::string& text) {
        return out.find(text) != std::string::npos;
    };
    std::string out = printed();
    EXPECT_TRUE(has(out, "Name(s)        SMITH, JOHN")) << out;
    EXPECT_TRUE(has(out, "Social security number  123-45-6789")) << out;
    EXPECT_TRUE(has(out, "Address        12 MAIN ST")) << out;
    EXPECT_TRUE(has(out, "               TRENTON, NJ 08608")) << out;
    EXPECT_TRUE(has(out, "amount of this payment ....................   6      1,512.50")) << out;

    // Typed on the voucher: its own name, number, address and figures.
    swap_work_area(s, 6);
    v = s.forms.work_area.data();
    write_value(v, f6::same_address, 'N');
    write_value(v, f6::address_1, "PO BOX 9");
    write_value(v, f6::city, "EWING");
    write_value(v, f6::state, "NJ");
    write_value(v, f6::zip, "08618");
    write_value(v, f6::tax, 50000);
    write_value(v, f6::balance_due, 20000);
    ASSERT_EQ(load_form_screen(s, 6), 1);
    ASSERT_EQ(select_copy(s, 6, voucher), 1);
    const auto type_field = [&](int field, const std::string& text) {
        const ScreenField& f = s.screen.store.current().fields[static_cast<size_t>(field)];
        write_text(f.value, f.length, text);
    };
    type_field(4, "JOHN AND MARY SMITH");
    type_field(6, "999-88-7777");
    out = printed();
    EXPECT_TRUE(has(out, "Name(s)        JOHN AND MARY SMITH")) << out;
    EXPECT_FALSE(has(out, "SMITH, JOHN")) << out;
    EXPECT_TRUE(has(out, "Social security number  999-88-7777")) << out;
    EXPECT_TRUE(has(out, "Address        PO BOX 9")) << out;
    EXPECT_TRUE(has(out, "EWING, NJ 08618")) << out;
    EXPECT_TRUE(has(out, "amount of this payment ....................   6        200.00")) << out;
}

// The additional information form: its dependents go with the filed
// return under a heading that says so; its notes for the file print only
// when the form is chosen by name among the selected forms.
TEST_F(PrintFiles, NotesForTheFilePrintOnlyWhenChosenAndTheDependentsWithTheReturn) {
    const int additional = add_form(s, 14);
    ASSERT_GT(additional, 0);
    ASSERT_EQ(load_form_screen(s, 14), 1);
    ASSERT_EQ(select_copy(s, 14, additional), 1);
    const auto type_field = [&](int field, const std::string& text) {
        const ScreenField& f = s.screen.store.current().fields[static_cast<size_t>(field)];
        write_text(f.value, f.length, text);
    };
    type_field(60, "CALL ABOUT THE MISSING 1099");

    const auto printed = [&](char selection) { return printed_alone(additional, selection); };
    // Notes alone: nothing goes with the whole return, all of it when chosen.
    EXPECT_EQ(printed('1'), "");
    std::string chosen = printed('2');
    EXPECT_NE(chosen.find("Notes for the file (not filed with the return)"), std::string::npos) << chosen;
    EXPECT_NE(chosen.find("CALL ABOUT THE MISSING 1099"), std::string::npos) << chosen;

    type_field(0, "ANNA");
    type_field(1, "SMITH");
    const std::string whole = printed('1');
    EXPECT_NE(whole.find("Dependents (enclose with your New Jersey return)"), std::string::npos) << whole;
    EXPECT_NE(whole.find("ANNA"), std::string::npos) << whole;
    EXPECT_EQ(whole.find("Notes for the file"), std::string::npos) << whole;
    EXPECT_EQ(whole.find("1099"), std::string::npos) << whole;
}

// Every field of a printable form's screen has its place on the form's
// substitute page, or is listed here with the reason it does not print
// there; a new field that prints nowhere fails until it is placed or listed.
TEST_F(PrintFiles, EveryFieldOfAPrintableFormHasItsPlaceInTheSubstituteForm) {
    struct Unprinted {
        int type;
        int first, last;  // field indexes
        const char* reason;
    };
    const Unprinted unprinted[] = {
        {1, 5, 5, "the birth date decides the age boxes that print"},
        {1, 13, 13, "the birth date decides the age boxes that print"},
        {1, 6, 6, "the fund answer prints through YELECTY and YELECTN"},
        {1, 14, 14, "the fund answer prints through SELECTY and SELECTN"},
        {1, 21, 21, "marks the attached additional information, which prints on its own"},
        {1, 48, 48, "marks the attached payment voucher, which prints on its own"},
        {1, 49, 49, "marks the attached amended return worksheet, which prints on its own"},
        {1, 106, 106, "marks the attached estimated tax worksheet, which prints on its own"},
        {1, 124, 124, "marks the attached homestead worksheet, which prints on its own"},
        {1, 131, 132, "choose where the preparer items come from"},
        {1, 133, 141, "the preparer's details print through PNAM, PEID, PADR, PCSZ35, PSSN and PPH"},
        {2, 5, 5, "the birth date decides the age boxes that print"},
        {2, 13, 13, "the birth date decides the age boxes that print"},
        {2, 6, 6, "the fund answer prints through YELECTY and YELECTN"},
        {2, 14, 14, "the fund answer prints through SELECTY and SELECTN"},
        {2, 21, 21, "marks the attached additional information, which prints on its own"},
        {2, 48, 48, "marks the attached payment voucher, which prints on its own"},
        {2, 84, 84, "marks the attached estimated tax worksheet, which prints on its own"},
        {2, 126, 127, "choose where the preparer items come from"},
        {2, 128, 136, "the preparer's details print through PNAM, PEID, PADR, PCSZ35, PSSN and PPH"},
        {3, 1, 3, "requests to copy the return's figures, not figures"},
        {4, 0, 0, "a request to copy the return's figures, not a figure"},
        {6, 1, 1, "a request to copy the return's figures, not a figure"},
        {6, 4, 7, "the names and numbers print through VNAME1, VNAME2, VSSN1 and VSSN2"},
        {6, 15, 15, "the amount prints through VDUE, the return's balance due unless typed"},
        {6, 16, 21, "the address prints through VADR1, VADR2 and VCSZ"},
        {14, 60, 75, "the notes for the file print through NOTE1 to NOTE16 when chosen"},
    };
    const auto listed = [&](int type, int field) {
        for (const Unprinted& u : unprinted)
            if (u.type == type && field >= u.first && field <= u.last) return true;
        return false;
    };
    std::map<int, std::set<int>> placed;
    for (int type = 1; type <= FORM_TYPES; ++type) {
        if (type == STATEMENT_TYPE) continue;
        for (const auto& [name, sections] : needed(type))
            for (const FieldUse& u : read_print_file(shipped_file(name), type).fields)
                if (u.section == '1' && u.command != 246 && u.command != 250) placed[u.type].insert(u.field);
    }
    for (int type = 1; type <= FORM_TYPES; ++type) {
        if (type == STATEMENT_TYPE) continue;
        const std::vector<ScreenField> fields = screen_fields(type);
        for (size_t i = 0; i < fields.size(); ++i) {
            const int field = static_cast<int>(i);
            const bool printed = placed[type].count(field) > 0;
            EXPECT_TRUE(printed || listed(type, field))
                << "field " << field << " of form type " << type << " prints nowhere on its substitute form";
            EXPECT_FALSE(printed && listed(type, field))
                << "field " << field << " of form type " << type << " prints, yet is listed as not printing";
        }
    }
}

}  // namespace
}  // namespace kestra
