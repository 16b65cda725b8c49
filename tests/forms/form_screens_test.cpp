// The shipped form screens RI94.S94 read back with the program's own screen
// reader and held against the code: the offset header, the field layouts of
// the fixed types, the byte places of the packed types, protected lines,
// supporting form types, override markers, masks and the drawing area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "forms/layouts.h"
#include "forms/xref_table.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "screen/screen_file.h"

namespace kestra {
namespace {

// Types are numbered from 1, so tables indexed by type have an unused entry 0.
constexpr int FORM_TYPES = 14;
constexpr int FIRST_ROW = 2;  // row 1 is the title, 24 the summary, 25 the key bar
constexpr int LAST_ROW = 23;

std::string shipped_file(const std::string& name) {
    // Binary mode keeps the bytes as they are; a line end translated on reading would shift what
    // the header offsets point to. A file that cannot be opened gives an empty string, and
    // header_entry then throws from at().
    std::ifstream in(std::string(KESTRA_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Entry k (1 to 15) of the offset header.
uint32_t header_entry(const std::string& file, int k) {
    uint32_t v = 0;
    // The value is stored low byte first, so the loop starts at the highest byte. For k = 1 the
    // bytes 60, 0, 0, 0 are taken in reverse and give 60. The cast to uint8_t keeps a byte above
    // 127 from being sign-extended into the result.
    for (int b = 3; b >= 0; --b)
        v = (v << 8) | static_cast<uint8_t>(file.at(static_cast<size_t>(4 * (k - 1) + b)));
    return v;
}

// Inclusive index ranges.
using Ranges = std::vector<std::pair<int, int>>;
// Both ends count, so {3, 3} stands for field 3 alone. An empty list contains no index.
bool in_ranges(const Ranges& r, int i) {
    return std::any_of(r.begin(), r.end(), [i](const auto& p) { return i >= p.first && i <= p.second; });
}

// Gives each test a new machine and screen with the header offsets filled in but no type loaded.
// The machine is declared before the screen because members are built in that order and the screen
// is constructed from it.
struct FormScreens : ::testing::Test {
    Machine machine;
    Screen s{machine};
    std::string file = shipped_file("RI94.S94");

    // The reader is given a DOS path, so the data directory is mapped as drive B. The offsets are
    // copied from the header here, ahead of the first load of a type.
    FormScreens() {
        machine.dos.map_drive('B', KESTRA_DATA_DIR);
        for (int t = 1; t <= FORM_TYPES; ++t)
            s.store.info[static_cast<size_t>(t)].screen_offset = header_entry(file, t);
    }

    // A test has to load a type before it looks at fields, because field() reads the shared work
    // area of the store and takes no type. The result is true only when the reader returns 1.
    bool load(int type) { return read_screen_file(s, type, "B:\\RI94.S94") == 1; }
    // The stored value is the highest index, not a count, and indexes start at 0: a highest field
    // of 6 means 7 fields.
    int field_count(int type) const { return s.store.info[static_cast<size_t>(type)].highest_field + 1; }
    // The use of at() turns an index beyond the loaded fields into an exception instead of a stray
    // read.
    const ScreenField& field(int i) const { return s.store.work.fields.at(static_cast<size_t>(i)); }
    char letter(int i) const { return field_kind_letter(field(i).kind); }
    ValueClass value_class_of(int i) const { return value_class(letter(i)); }

    // Byte offsets of the fields by the packing of the packed types, and the
    // end of the block as the last entry.
    std::vector<int> packed_offsets(int type) const {
        // Texts and characters start at the next free byte, while the other classes are moved up
        // to an even one: at offset 3 a count goes to 4, at offset 4 it stays. The list has one
        // entry more than there are fields, and no padding is added after the last field.
        std::vector<int> out;
        int offset = 0;
        for (int i = 0; i < field_count(type); ++i) {
            ValueClass c = value_class_of(i);
            if (c != ValueClass::Text && c != ValueClass::Char) offset += offset & 1;
            out.push_back(offset);
            offset += value_size(c, field(i).length);
        }
        out.push_back(offset);
        return out;
    }
};

TEST_F(FormScreens, HeaderEntryOfTypeKStandsAtByteFourTimesKMinusOne) {
    // The header is 15 entries of 4 bytes, 60 in all. Starting previous at 59 makes the loop
    // demand that the first screen begin at or after byte 60, and each later one beyond the start
    // of the one before.
    ASSERT_GE(file.size(), 60u);
    uint32_t previous = 59;
    for (int k = 1; k <= FORM_TYPES; ++k) {
        uint32_t offset = header_entry(file, k);
        SCOPED_TRACE("type " + std::to_string(k));
        ASSERT_GT(offset, previous);
        // Asserted before the bytes at offset and offset + 1 are looked at, so a bad header entry
        // ends the test instead of reading outside the string.
        ASSERT_LT(offset + 1, file.size());
        EXPECT_EQ(file[offset], '-');  // each screen opens with the mark of page 1
        EXPECT_EQ(file[offset + 1], '\x01');
        // Type 1 has no screen in front of it, only the header, so there is no closing mark to
        // look for.
        if (k > 1) {
            EXPECT_EQ(file[offset - 1], '~');  // and the one before ends just before it
        }
        previous = offset;
    }
    EXPECT_EQ(header_entry(file, 1), 60u);
    EXPECT_EQ(header_entry(file, 15), 0u);
    EXPECT_EQ(file.back(), '~');
}

TEST_F(FormScreens, EveryTypeLoadsAfterTheOthersWithItsFieldCount) {
    // The counts are indexed by type. Adding or removing a field in the screen file needs a change
    // here, and moves the indexes of the fields behind it.
    const int counts[FORM_TYPES + 1] = {0, 142, 137, 146, 32, 42, 22, 8, 63, 55, 53, 13, 7, 99, 76};
    for (int t = 1; t <= FORM_TYPES; ++t) {
        SCOPED_TRACE("type " + std::to_string(t));
        ASSERT_TRUE(load(t));  // the tag pool and the page tables hold all of them
        EXPECT_EQ(field_count(t), counts[t]);
    }
    EXPECT_LT(s.store.page_counter, PAGE_TABLE_SIZE);
}

TEST_F(FormScreens, FixedLayoutsHaveTheKindAndLengthOfTheCodeAtEveryIndex) {
    // These are the types whose places come from a table in the code. The types whose places
    // follow from packing their fields are checked further below.
    for (int t : {1, 2, 3, 5, 8, 9, 10, 13}) {
        SCOPED_TRACE("type " + std::to_string(t));
        const FixedLayout* layout = fixed_layout(t);
        ASSERT_NE(layout, nullptr);
        ASSERT_TRUE(load(t));
        ASSERT_EQ(static_cast<size_t>(field_count(t)), layout->fields.size());
        for (const LayoutField& row : layout->fields) {
            // A free row puts no demand on the screen, so neither its class nor its length is
            // compared.
            if (row.kind == FREE_KIND) continue;
            SCOPED_TRACE("field " + std::to_string(row.index));
            // The classes are compared and not the letters, so two kinds stored in the same way
            // are accepted for each other. For kind A the length is compared as well.
            EXPECT_EQ(value_class_of(row.index), value_class(row.kind));
            if (row.kind == 'A') {
                EXPECT_EQ(field(row.index).length, row.length);
            }
        }
    }
}

// One value the code reads from a packed block, with what the screen file must agree on: its byte
// offset, its class, its length if it is a text, and its field index if the code names one.
struct NamedPlace {
    int type;
    uint8_t index;  // NO_INDEX: fixed by its place only
    uint16_t offset;
    ValueClass cls;
    int length;  // texts
};
// The overloads take the class from the type of the reference, so an entry in the list below
// cannot state a class different from the one the code uses. Only texts carry a length; the 0 of
// the others is never compared.
NamedPlace place(int t, TextRef r) { return {t, r.index, r.offset, ValueClass::Text, r.length}; }
NamedPlace place(int t, CharRef r) { return {t, r.index, r.offset, ValueClass::Char, 0}; }
NamedPlace place(int t, CountRef r) { return {t, r.index, r.offset, ValueClass::Count, 0}; }
NamedPlace place(int t, AmountRef r) { return {t, r.index, r.offset, ValueClass::Hundredths, 0}; }

// The list is kept by hand, so a value added to one of these types is held against the screen only
// once it is entered here.
std::vector<NamedPlace> named_places() {
    std::vector<NamedPlace> v = {
        place(4, f4::refresh_mark),
        place(4, f4::income),
        place(4, f4::exclusion),
        place(4, f4::gross_income),
        place(4, f4::exemptions_1000),
        place(4, f4::exemptions_1500),
        place(4, f4::months),
        place(4, f4::exemption_amount),
        place(4, f4::medical_expenses),
        place(4, f4::medical_deduction),
        place(4, f4::other_deduction),
        place(4, f4::total_deductions),
        place(4, f4::taxable_income),
        place(4, f4::tax),
        place(4, f4::credit),
        place(4, f4::tax_after_credit),
        place(4, f4::preparer_amount),
        place(4, f4::estimated_tax),
        place(4, f4::overpayment_credited),
        place(4, f4::balance),
        place(6, f6::tax_year),
        place(6, f6::refresh_mark),
        place(6, f6::resident_box),
        place(6, f6::nonresident_box),
        place(6, f6::tax),
        place(6, f6::withholding),
        place(6, f6::excess_contributions),
        place(6, f6::payments),
        place(6, f6::total_payments),
        place(6, f6::balance_due),
        place(6, f6::same_address),
        place(6, f6::address_1),
        place(6, f6::address_2),
        place(6, f6::city),
        place(6, f6::state),
        place(6, f6::zip),
        place(7, f7::income_elsewhere),
        place(7, f7::resident_income),
        place(7, f7::resident_taxable_income),
        place(7, f7::limit),
        place(7, f7::tax_paid_elsewhere),
        place(7, f7::credit),
        place(11, f11::income_total),
        place(11, f11::pension_limit),
        place(11, f11::pension_exclusion_taken),
        place(11, f11::remaining_limit_1),
        place(11, f11::remaining_limit_2),
        place(11, f11::answer),
        place(11, f11::special_exclusion),
        place(11, f11::total_available),
        place(11, f11::joint_limit),
        place(12, f12::tp_age_box),
        place(12, f12::tp_blind_box),
        place(12, f12::sp_age_box),
        place(12, f12::sp_blind_box),
        place(12, f12::tp_pension),
        place(12, f12::sp_pension),
        place(12, f12::exclusion),
    };
    // Installments are counted from 1 up to and including the limit, whereas the income items
    // below are counted from 0 and stop before theirs.
    for (int q = 1; q <= f4::INSTALLMENTS; ++q) {
        v.push_back(place(4, f4::installment_amount(q)));
        v.push_back(place(4, f4::installment_applied(q)));
        v.push_back(place(4, f4::installment_due(q)));
    }
    for (int i = 0; i < f11::INCOME_ITEMS; ++i) v.push_back(place(11, f11::income_item(i)));
    return v;
}

TEST_F(FormScreens, PackedTypesPutEveryNamedValueWhereTheCodeReadsIt) {
    // Data block sizes of the packed types; type 14 only has to fit its block.
    const std::vector<std::pair<int, int>> sizes = {{4, 120}, {6, 254}, {7, 40},
                                                    {11, 50}, {12, 16}, {14, 2556}};
    const std::vector<NamedPlace> places = named_places();
    for (auto [t, size] : sizes) {
        SCOPED_TRACE("type " + std::to_string(t));
        ASSERT_TRUE(load(t));
        std::vector<int> offsets = packed_offsets(t);
        // For the other types the packed fields must fill the block exactly. A longer text or an
        // extra field would therefore show up here even if no named value had moved.
        if (t == 14) {
            EXPECT_LE(offsets.back(), size);
        } else {
            EXPECT_EQ(offsets.back(), size);
        }
        for (const NamedPlace& p : places) {
            if (p.type != t) continue;
            SCOPED_TRACE("offset " + std::to_string(p.offset));
            // The last entry is the end of the block and not a field, so it is left out of the
            // search. For type 4 a place at offset 120 would otherwise be accepted although no
            // field starts there.
            auto at = std::find(offsets.begin(), offsets.end() - 1, p.offset);
            ASSERT_NE(at, offsets.end() - 1);
            int i = static_cast<int>(at - offsets.begin());
            // The position found in the offsets is also the field index, so a place that names an
            // index is checked twice, by byte and by number.
            if (p.index != NO_INDEX) {
                EXPECT_EQ(i, p.index);
            }
            EXPECT_EQ(value_class_of(i), p.cls);
            if (p.cls == ValueClass::Text) {
                EXPECT_EQ(field(i).length, p.length);
            }
        }
    }
}

TEST_F(FormScreens, ExactlyTheCalculatedLinesAreProtected) {
    // The comparison works in both directions: a calculated line left open fails, and so does an
    // entry line that is protected. For type 7 the ranges mean that fields 3, 4, 5 and 7 are
    // protected and 0, 1, 2 and 6 are open. Type 14 has no protected field.
    const std::vector<std::pair<int, Ranges>> protected_lines = {
        {1,
         {{31, 39},
          {43, 44},
          {47, 47},
          {57, 58},
          {65, 66},
          {68, 73},
          {75, 76},
          {78, 80},
          {82, 82},
          {84, 84},
          {92, 92},
          {95, 97},
          {102, 103},
          {108, 109},
          {111, 111}}},
        {2,
         {{31, 39},
          {43, 44},
          {47, 47},
          {49, 50},
          {53, 59},
          {61, 62},
          {64, 68},
          {73, 75},
          {80, 81},
          {94, 94},
          {96, 96},
          {100, 101},
          {111, 112},
          {116, 116},
          {118, 118},
          {122, 122},
          {124, 125}}},
        {3,
         {{36, 39},
          {60, 61},
          {74, 77},
          {80, 81},
          {88, 91},
          {96, 97},
          {100, 103},
          {114, 115},
          {118, 122},
          {142, 145}}},
        {4, {{3, 3}, {7, 7}, {9, 9}, {11, 13}, {15, 15}, {17, 19}, {21, 22}, {24, 25}, {27, 28}, {30, 31}}},
        {5, {{38, 41}}},
        {6, {{14, 15}}},
        {7, {{3, 5}, {7, 7}}},
        {8,
         {{5, 5},
          {11, 11},
          {17, 17},
          {23, 23},
          {29, 29},
          {35, 35},
          {41, 41},
          {47, 47},
          {53, 53},
          {59, 59},
          {62, 62}}},
        {9, {{50, 54}}},
        {10, {{5, 5}, {14, 14}, {22, 22}, {25, 27}, {38, 38}, {44, 44}, {49, 52}}},
        {11, {{4, 8}, {10, 11}}},
        {12, {{0, 3}, {6, 6}}},
        {13, {{0, 1}, {33, 35}, {66, 68}}},
        {14, {}},
    };
    for (const auto& [t, ranges] : protected_lines) {
        SCOPED_TRACE("type " + std::to_string(t));
        ASSERT_TRUE(load(t));
        for (int i = 0; i < field_count(t); ++i)
            EXPECT_EQ(field(i).is_protected(), in_ranges(ranges, i)) << "field " << i;
    }
}

// The nonresident line whose note reads "See Statement" while a statement
// hangs on it.
constexpr int NR_STATEMENT_LINE = 109;

// The child type the attachment table or the statement line puts on a line, 0 when none.
int attached_child(int type, int field) {
    // The table is searched first and its first match counts. The statement line of type 2 is not
    // looked at until the table has nothing for the field.
    for (const XrefEntry& e : XREF_TABLE)
        if (e.parent == type && e.parent_field == field) return e.child;
    return type == 2 && field == NR_STATEMENT_LINE ? 13 : 0;
}

// Tags with a meaning of their own: checks, masks and the code list.
const std::set<std::string> RULE_TAGS = {"EE",  "YSJ", "mm",  "dd",  "MDY", "MY",  "X",
                                         "SDX", "SSN", "DT1", "DT2", "1-2", "1-3", "1-4",
                                         "1-5", "1-6", "1-7", "UP",  "PH",  "EID", "CNTY"};

TEST_F(FormScreens, SupportingFormsHangOnTheirLinesAndStatementsOnEnterableAmounts) {
    for (int t = 1; t <= FORM_TYPES; ++t) {
        SCOPED_TRACE("type " + std::to_string(t));
        ASSERT_TRUE(load(t));
        for (int i = 0; i < field_count(t); ++i) {
            const ScreenField& f = field(i);
            int child = attached_child(t, i);
            SCOPED_TRACE("field " + std::to_string(i));
            // This check comes before fields without a supporting type are skipped, so a line that
            // the code attaches a form to but the screen leaves plain is still reported.
            if (child != 0) {
                EXPECT_EQ(f.support_type, child);
            }
            if (f.support_type == 0) continue;
            // A statement can hang on any amount line, because its total is stored there.
            if (child == 0) {
                EXPECT_EQ(f.support_type, 13);
                EXPECT_EQ(value_class_of(i), ValueClass::Hundredths);
            }
            EXPECT_FALSE(f.is_protected());  // F6 works on the current field
            // The tag becomes the child's parent line label of three characters.
            ASSERT_NE(f.tag, nullptr);
            // A std::string must not be built from a null pointer, hence the assertion just above.
            std::string tag = f.tag;
            EXPECT_GE(tag.size(), 1u);
            EXPECT_LE(tag.size(), 3u);
            // The length check alone is not enough: "SSN" has three characters and would pass as a
            // label, yet it also stands for a rule on the field.
            EXPECT_EQ(RULE_TAGS.count(tag), 0u) << tag;
        }
    }
}

// Screen columns taken by a text as drawn: a run gives its count, an escape
// one character.
int text_width(const char* text) {
    int w = 0;
    // The bytes are read as unsigned because a signed char could never equal 0xF2 or 0xAF.
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        // A run takes three bytes: the mark, the count and the character. With a count of 10 it
        // adds 10 columns, and p moves on by 2 here and by 1 in the loop. The tests for zero keep
        // a run cut short from carrying p past the end of the text.
        if (*p == 0xF2 && p[1] != 0 && p[2] != 0) {
            w += p[1];
            p += 2;
        } else {
            // The escape byte itself takes no column. It is stepped over and the byte after it
            // counts as one, even if that byte is 0xF2.
            if (*p == 0xAF && p[1] != 0) ++p;
            ++w;
        }
    }
    return w;
}

// Both columns are inclusive: an item at column 10 that is 5 wide runs from 10 to 14.
struct Span {
    int row;
    int first;
    int last;
    bool is_field;
};

TEST_F(FormScreens, PagesDrawInsideTheFormAreaWithoutCollisions) {
    for (int t = 1; t <= FORM_TYPES; ++t) {
        ASSERT_TRUE(load(t));
        const ScreenStore& st = s.store;
        int pages = st.info[static_cast<size_t>(t)].page_count;
        EXPECT_GE(pages, 1);
        for (int p = 1; p <= pages; ++p) {
            SCOPED_TRACE("type " + std::to_string(t) + " page " + std::to_string(p));
            std::vector<Span> cores;    // what an item writes
            std::vector<Span> extents;  // and the blank column each side of a field
            bool enterable = false;
            for (int k = st.page_text_begin(t, p); k < st.page_text_end(t, p); ++k) {
                const ScreenText& x = st.work.texts[static_cast<size_t>(k)];
                Span sp{x.row(), x.col, x.col + text_width(x.text) - 1, false};
                cores.push_back(sp);
                extents.push_back(sp);
            }
            for (int i = st.page_field_begin(t, p); i < st.page_field_end(t, p); ++i) {
                const ScreenField& f = field(i);
                enterable |= !f.is_protected();
                EXPECT_GE(f.col, 4) << "field " << i;  // room for the "*", "O" or "C" marker
                // Allowing col + length to reach 80 keeps the blank column after the field on the
                // screen. A field at column 70 of length 10 fills 70 to 79 and has its blank at
                // 80.
                EXPECT_LE(f.col + f.length, 80) << "field " << i;
                // A field of length 0 is still given one column, so its span does not come out
                // empty and slip through the collision check.
                int width = std::max<int>(f.length, 1);
                cores.push_back({f.row, f.col, f.col + width - 1, true});
                extents.push_back({f.row, f.col - 1, f.col + width, true});
            }
            EXPECT_TRUE(enterable);  // entering a page goes to its first enterable field
            // Both lists are filled in step, so the same index means the same item and a == b
            // skips an item against itself. Cores are held against extents, not extents against
            // extents, so two fields may share one blank column: fields at 10 to 14 and 16 to 20
            // both border on column 15 and pass.
            for (size_t a = 0; a < cores.size(); ++a) {
                EXPECT_GE(cores[a].row, FIRST_ROW);
                EXPECT_LE(cores[a].row, LAST_ROW);
                for (size_t b = 0; b < extents.size(); ++b) {
                    if (a == b || cores[a].row != extents[b].row) continue;
                    // Two spans on one row are apart only if one ends before the other begins. As
                    // each pair is visited in both orders, a text touching a field is found
                    // through the extent of the field.
                    EXPECT_TRUE(cores[a].last < extents[b].first || cores[a].first > extents[b].last)
                        << "row " << cores[a].row << " columns " << cores[a].first << "-" << cores[a].last
                        << " meet columns " << extents[b].first << "-" << extents[b].last;
                }
            }
        }
    }
}

// The lines the calculation leaves alone while their link byte is set.
const std::pair<int, int> OVERRIDE_LINES[] = {{2, 114}, {2, 115}, {4, 20}, {4, 23}, {4, 26},
                                              {4, 29},  {11, 0},  {11, 1}, {11, 2}, {11, 3}};

TEST_F(FormScreens, LinesAPreparerMayOverrideShowACAndOtherAttachLinesAFreeMarkerColumn) {
    for (int t = 1; t <= FORM_TYPES; ++t) {
        ASSERT_TRUE(load(t));
        const ScreenStore& st = s.store;
        for (int p = 1; p <= st.info[static_cast<size_t>(t)].page_count; ++p) {
            for (int i = st.page_field_begin(t, p); i < st.page_field_end(t, p); ++i) {
                const ScreenField& f = field(i);
                // Only an attached amount line counts as fed. A line with a supporting form but
                // another class of value falls through to the case where the marker column must be
                // empty.
                bool fed = f.support_type != 0 && value_class_of(i) == ValueClass::Hundredths;
                bool overridable = std::find(std::begin(OVERRIDE_LINES), std::end(OVERRIDE_LINES),
                                             std::make_pair(t, i)) != std::end(OVERRIDE_LINES);
                if (!fed && !overridable && f.support_type == 0) continue;
                SCOPED_TRACE("type " + std::to_string(t) + " field " + std::to_string(i));
                // The marker stands three columns to the left of the field, which is why the page
                // test wants fields at column 4 or later: a field at 4 has its marker at column 1.
                int marker = f.col - 3;
                // The texts on the row are gathered into one string, so the comparison also fails
                // if two of them cover the marker column.
                std::string at;  // what the page's texts put at the marker column
                for (int k = st.page_text_begin(t, p); k < st.page_text_end(t, p); ++k) {
                    const ScreenText& x = st.work.texts[static_cast<size_t>(k)];
                    if (x.row() == f.row && marker >= x.col && marker < x.col + text_width(x.text))
                        at += std::string(x.text).substr(static_cast<size_t>(marker - x.col), 1);
                }
                // Fed lines and lines open to override need the "C" drawn by the screen itself.
                // The remaining attached lines need the column free, and an empty string means
                // that no text reaches it.
                EXPECT_EQ(at, fed || overridable ? "C" : "");
            }
        }
    }
}

TEST_F(FormScreens, MaskAndCheckTagsSitOnFieldsOfTheirShape) {
    struct Shape {
        const char* tag;
        char kind;
        int length;  // 0: any
    };
    const Shape shapes[] = {{"SSN", 'A', 11}, {"MDY", 'A', 8}, {"PH", 'A', 12}, {"EID", 'A', 11},
                            {"CNTY", 'A', 4}, {"UP", 'A', 0},  {"X", 'B', 1},   {"EE", 'B', 1},
                            {"YSJ", 'B', 1},  {"1-5", 'B', 1}};
    for (int t = 1; t <= FORM_TYPES; ++t) {
        ASSERT_TRUE(load(t));
        for (int i = 0; i < field_count(t); ++i) {
            const ScreenField& f = field(i);
            // Most checks here depend on a tag, and a field may have none, in which case the
            // pointer is null.
            if (f.tag == nullptr) continue;
            for (const Shape& sh : shapes) {
                // The loop goes on after a match, so a field that answers to several of these tags
                // has to fit the shape of each.
                if (!f.has_tag(sh.tag)) continue;
                SCOPED_TRACE("type " + std::to_string(t) + " field " + std::to_string(i) + " tag " + sh.tag);
                EXPECT_EQ(letter(i), sh.kind);
                if (sh.length != 0) {
                    EXPECT_EQ(f.length, sh.length);
                }
            }
        }
    }
    // The identification and code-list lines of both returns and the
    // worksheets that name a person or a date.
    struct Tagged {
        int type;
        int field;
        const char* tag;
    };
    // The loop above looks only at fields that have a tag and would not notice one that had been
    // dropped. This list names lines that must carry theirs.
    const Tagged tagged[] = {{1, 2, "SSN"},  {1, 5, "MDY"},  {1, 10, "SSN"},  {1, 13, "MDY"}, {1, 20, "CNTY"},
                             {1, 22, "1-5"}, {1, 24, "SSN"}, {1, 45, "MDY"},  {1, 46, "MDY"}, {1, 140, "SSN"},
                             {2, 2, "SSN"},  {2, 22, "1-5"}, {2, 135, "SSN"}, {5, 0, "EE"},   {7, 1, "YSJ"},
                             {8, 1, "MDY"},  {8, 2, "MDY"},  {3, 6, "SSN"}};
    for (const Tagged& x : tagged) {
        SCOPED_TRACE("type " + std::to_string(x.type) + " field " + std::to_string(x.field));
        // The type is loaded again for each row because field() sees only what is in the work
        // area, and neighbouring rows can belong to different types.
        ASSERT_TRUE(load(x.type));
        EXPECT_TRUE(field(x.field).has_tag(x.tag));
    }
}

}  // namespace
}  // namespace kestra
