#include "import/txf_import.h"

#include <map>
#include <string_view>
#include <utility>

#include "calc/calc_primitives.h"
#include "forms/attachment_links.h"
#include "forms/catalogue.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "import/import_place.h"
#include "import/txf_tables.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int PENSION_TYPE = 12;
constexpr int DISPOSITION_TYPE = 8;
constexpr int RESIDENT_GAINS_LINE = 55;  // line 18, taken from the Schedule B when the return has one
constexpr size_t DESCRIPTION_WIDTH = 30;

// One copy of one reference number: a W-2 of one employer, a 1099 of one payer.
struct CopyAmount {
    const TxfMapping* row;
    int copy;
    std::string description;
    int32_t cents;
};

// Everything the file gives one line of the return, in file order.
struct LineAmounts {
    int field;
    std::vector<CopyAmount> copies;
    int32_t total() const {
        int32_t t = 0;
        for (const CopyAmount& c : copies) t = sum32({t, c.cents});
        return t;
    }
};

// The amounts of a reference number and copy that have no line.
struct Unplaced {
    int number;
    int copy;
    int32_t cents;
};

std::string dollars(int32_t cents) {
    std::string t = format_amount(cents, 0, 2);
    if (t.empty()) return "0.00";
    if (t.front() == '.' || t.starts_with("-.")) t.insert(t.front() == '-' ? 1 : 0, "0");
    return t;
}

// A description as a field stores it: what a stored text cannot show (line
// ends, tabs, bytes that the printing would read as word codes) as blanks.
std::string field_text(std::string_view text) {
    std::string t(text.substr(0, std::min(text.size(), DESCRIPTION_WIDTH)));
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = ' ';
    return trimmed_right(t);
}

// The entry of a key in a list kept in first-seen order, added when new; a
// file of thousands of sales finds each of its copies at once.
template <typename T>
T& entry_for(std::vector<T>& list, std::map<std::pair<int, int>, size_t>& index, std::pair<int, int> key,
             T fresh) {
    const auto [at, added] = index.try_emplace(key, list.size());
    if (added) list.push_back(std::move(fresh));
    return list[at->second];
}

const char* return_name(int main_type) { return main_type == 2 ? "NJ-1040NR" : "NJ-1040"; }

// The amounts of the file gathered by line, and what has no line.
struct Gathered {
    std::vector<LineAmounts> lines;
    std::vector<Unplaced> unplaced;
    std::vector<std::string> passed_over;
    // Where each line, each (reference number, copy) of a line and each
    // unplaced (reference number, copy) stands in the lists above.
    std::map<std::pair<int, int>, size_t> line_at, copy_at, unplaced_at;
};

Gathered gather(const TxfFile& file, int main_type) {
    Gathered g;
    for (const TxfRecord& r : file.records) {
        if (r.type != TXF_SUMMARY && r.type != TXF_DETAIL) {
            g.passed_over.push_back("Line " + std::to_string(r.line) + ": record of type " +
                                    (r.type == 0 ? std::string("(none)") : std::string(1, r.type)) +
                                    " passed over");
            continue;
        }
        if (r.number == 0) {
            g.passed_over.push_back("Line " + std::to_string(r.line) + ": record without a reference number");
            continue;
        }
        const int32_t amount = txf_record_amount(r);
        const TxfMapping* row = txf_mapping(r.number, main_type);
        if (row == nullptr) {
            Unplaced& u =
                entry_for(g.unplaced, g.unplaced_at, {r.number, r.copy}, Unplaced{r.number, r.copy, 0});
            u.cents = sum32({u.cents, amount});
            continue;
        }
        LineAmounts& line = entry_for(g.lines, g.line_at, {row->field, 0}, LineAmounts{row->field, {}});
        CopyAmount& c = entry_for(line.copies, g.copy_at, {r.number, r.copy}, CopyAmount{row, r.copy, "", 0});
        c.cents = sum32({c.cents, row->sign < 0 ? diff32(0, amount) : amount});
        if (c.description.empty()) c.description = field_text(r.description);
    }
    return g;
}

std::string copy_name(const TxfMapping& row, int copy) {
    return "Ref. " + std::to_string(row.number) + ", copy " + std::to_string(copy);
}

// The line of the main form as its screen defines it.
const ScreenField& main_line(Session& s, int field) {
    load_form_screen(s, s.forms.instances[0].type);
    return s.screen.store.work.fields[static_cast<size_t>(field)];
}

// An amount into a line, in whole dollars when the settings ask for them.
int32_t whole_or_cents(const Session& s, int32_t cents) {
    return round_dollars(cents, s.options.whole_dollars());
}

void set_main_amount(Session& s, int field, int32_t cents) {
    const int main = s.forms.instances[0].type;
    write_int32(s.forms.main_area.data() + fixed_layout(main)->fields[static_cast<size_t>(field)].offset,
                cents);
}

// The statement on the line, made when missing; 0 when none can be made.
int statement_on(Session& s, int field) {
    const int attached = attached_instance(s.forms, 0, field);
    if (attached != 0) return s.forms.instances[attached].type == STATEMENT_TYPE ? attached : 0;
    const int index = attach_supporting_form(s, STATEMENT_TYPE, 0, field);
    if (index <= 0) return 0;
    set_parent_label(s.forms, index, main_line(s, field).tag);
    return index;
}

// The statement's lines: one per copy, the rest blank.
void write_statement(Session& s, int index, const LineAmounts& line) {
    if (load_form_screen(s, STATEMENT_TYPE) != 1 || select_copy(s, STATEMENT_TYPE, index) != 1) return;
    uint8_t* w = s.forms.work_area.data();
    for (int n = 0; n < f13::LINES; ++n) {
        const bool used = static_cast<size_t>(n) < line.copies.size();
        const CopyAmount* c = used ? &line.copies[static_cast<size_t>(n)] : nullptr;
        write_value(w, f13::line_description(n),
                    c == nullptr              ? ""
                    : !c->description.empty() ? c->description
                                              : copy_name(*c->row, c->copy));
        write_value(w, f13::line_amount(n), c == nullptr ? 0 : c->cents);
    }
}

// A line that takes statements shows each copy on a statement line when
// the file gives it several copies or the line carries a statement already;
// otherwise, or when the copies are more than a statement holds, the line
// takes the total (and a statement it carries is emptied, so that its
// total no longer stands in the line's place).
void fill_line(Session& s, const LineAmounts& line) {
    const int32_t total = line.total();
    set_main_amount(s, line.field, whole_or_cents(s, total));
    if (main_line(s, line.field).support_type != STATEMENT_TYPE) return;
    const bool carries = attached_instance(s.forms, 0, line.field) != 0;
    if (line.copies.size() < 2 && !carries) return;
    const bool fits = line.copies.size() <= static_cast<size_t>(f13::LINES);
    if (!fits && !carries) return;
    const int index = statement_on(s, line.field);
    if (index == 0) return;
    write_statement(s, index, fits ? line : LineAmounts{line.field, {}});
}

// The pension exclusion worksheet, when the return has one, is where the
// calculation takes the pensions from: the imported total becomes its
// taxpayer's pensions.
void seed_worksheet_pensions(Session& s, int32_t total) {
    const int index = copy_index(s, PENSION_TYPE, 1);
    if (index == 0 || load_form_screen(s, PENSION_TYPE) != 1 || select_copy(s, PENSION_TYPE, index) != 1)
        return;
    write_value(s.forms.work_area.data(), f12::tp_pension, total);
    write_value(s.forms.work_area.data(), f12::sp_pension, 0);
}

bool is_pension_line(int main_type, int field) {
    return field == (main_type == 2 ? f2::pensions.index : f1::pensions.index);
}

// A line the calculation takes from a schedule of the return, which an
// import cannot fill.
bool taken_from_schedule(const Session& s, int main_type, int field) {
    return main_type == 1 && field == RESIDENT_GAINS_LINE &&
           s.forms.entry(DISPOSITION_TYPE).instance_count > 0;
}

}  // namespace

TxfImport import_txf_file(Session& s, const ByteSource& source, int user_instance) {
    TxfImport result;
    TxfReading reading = read_txf_file(source);
    if (!reading.file) {
        result.fault = reading.fault;
        return result;
    }
    const ImportPlace place = import_place(s, user_instance);
    const int main_type = s.forms.instances[0].type;
    Gathered g = gather(*reading.file, main_type);
    for (const LineAmounts& line : g.lines) {
        if (taken_from_schedule(s, main_type, line.field)) {
            for (const CopyAmount& c : line.copies)
                result.report.push_back(copy_name(*c.row, c.copy) + ": " + dollars(c.cents) +
                                        ", line 18 comes from Schedule B");
            continue;
        }
        fill_line(s, line);
        if (is_pension_line(main_type, line.field))
            seed_worksheet_pensions(s, whole_or_cents(s, line.total()));
    }
    for (const Unplaced& u : g.unplaced)
        result.report.push_back("Ref. " + std::to_string(u.number) + ", copy " + std::to_string(u.copy) +
                                ": " + dollars(u.cents) + " has no " + return_name(main_type) + " line");
    for (std::string& text : g.passed_over) result.report.push_back(std::move(text));
    finish_import(s, place);
    result.imported = true;
    return result;
}

std::string txf_fault_text(const TxfFault& fault) {
    return "TXF line " + std::to_string(fault.line) + ": " + fault.reason;
}

}  // namespace kestra
