// The return file: the records written for the return in memory, a whole
// return read back identically, and malformed files refused without harm.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc/recalc.h"
#include "forms/attachment_links.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "instance_invariants.h"
#include "platform/file_faults.h"
#include "return_fixture.h"
#include "returns/return_file.h"
#include "test_support.h"

namespace kestra {
namespace {

using test::ReturnSession;
using Bytes = std::vector<uint8_t>;

// Each int keeps only its low byte, so a caller splits a two-byte number into low and high byte
// itself.
void append(Bytes& b, std::initializer_list<int> v) {
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
}
// A plain literal passed here ends at its first NUL. Text with NUL bytes inside needs a
// string_view with an explicit length, as form_record gives for its four bytes "14\0\0".
void append(Bytes& b, std::string_view t) { b.insert(b.end(), t.begin(), t.end()); }
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Plays the file for decode_return. The position is kept between calls, and near the end the
// callback hands over fewer bytes than asked for, then 0, which is how a file cut short looks to
// the reader.
ReadOutcome decode(Session& s, const Bytes& bytes) {
    size_t pos = 0;
    return decode_return(s, [&](uint8_t* buf, size_t n) {
        const size_t k = std::min(n, bytes.size() - pos);
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (k > 0) std::memcpy(buf, bytes.data() + pos, k);
        pos += k;
        return k;
    });
}

Bytes encode(Session& s) {
    Bytes b;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one. On failure the test goes on with whatever bytes were written.
    EXPECT_EQ(encode_return(s, b), 0);
    return b;
}

// Loads the form's screen and returns a reference into the session's one work screen. Use the
// reference before asking for a field of another form, since that call loads another screen into
// the same place.
ScreenField& field(Session& s, int type, int index) {
    EXPECT_EQ(load_form_screen(s, type), 1);
    return s.screen.store.work.fields[static_cast<size_t>(index)];
}

// A form record of the given type attached to line 50 of the resident return.
Bytes form_record(int type, int parent_type = 1) {
    // The pieces add up to the 41 bytes announced in the first two: 9 + 4 + 2 + 20 + 6. Byte 3 is
    // the form type, byte 5 the parent type, bytes 7 and 8 the two parent lines, and the last four
    // the work file position.
    Bytes b;
    append(b, {41, 0, 'F', type, 1, parent_type, 1, 50, 50});
    append(b, std::string_view("14\0\0", 4));
    append(b, {0, 1});
    append(b, std::string(20, ' '));
    append(b, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    return b;
}

// The bytes with the work file positions of the form records blanked, which
// mean nothing in a file.
Bytes without_positions(Bytes b) {
    // Walks the file record by record. A record starts with its length, low byte first, which
    // counts the two length bytes and the tag. The walk advances by that length, so it is meant
    // for bytes that encode wrote and not for the malformed ones below.
    size_t pos = 0;
    while (pos + 3 <= b.size()) {
        const size_t length = b[pos] | b[pos + 1] << 8;
        const char tag = static_cast<char>(b[pos + 2]);
        // The position is bytes 37 to 40, the last four of the 41-byte form record.
        if (tag == 'F') std::fill_n(b.begin() + static_cast<long>(pos + 37), 4, 0);
        pos += length;
        // Some records are followed by data that their length leaves out. An 'A' record says 3 but
        // has four more bytes behind it, so the next record starts 7 bytes on. Without these
        // additions the walk would take such data for a record.
        if (tag == 'A') pos += 4;
        if (tag == 'S') pos += 30;
        if (tag == 'I' || tag == 'B') pos += LETTER_TEXT_SIZE;
    }
    return b;
}

struct ReturnFileTest : ::testing::Test {
    ReturnSession r{1};
    Session& s = r.s;
    // The header carries the date and time of writing, so byte comparisons need a clock that
    // stands still.
    void SetUp() override { s.machine.clock.fix({1994, 4, 12, 9, 5, 0}); }
};

// Builds the expected file by hand, in file order, so a change in any offset, default or trailer
// of the format shows up here.
TEST_F(ReturnFileTest, MainFormOnlyIsHeaderFormRecordDefaultsAndTrailers) {
    s.shell.client_name = "SMITH, JOHN" + std::string(14, ' ');
    Bytes want;
    append(want, {41, 0, 'H'});
    append(want, "04/12/9409:05SMITH, JOHN              ");
    append(want, {41, 0, 'F', 1, 1, 0, 0, 0, 0, ' ', ' ', ' ', 0, 0, 0});
    append(want, std::string(20, ' '));
    // Zeros and 0xFF bytes complete the main form record to 41 bytes. It has the same layout as
    // form_record, with no parent.
    append(want, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    // Filing status "1" and the taxpayer's exemption box, then the yes/no
    // answers, whose blank is "_" and which therefore hold a space.
    append(want, {8, 0, 'D', 22, 0, field(s, 1, 22).kind, 0, '1'});
    // Length 8 is two length bytes, the tag, two index bytes, the kind, the link byte and one
    // value byte.
    append(want, {8, 0, 'D', 31, 0, field(s, 1, 31).kind, 0, 'X'});
    for (int y : {107, 120, 121, 122, 123}) append(want, {8, 0, 'D', y, 0, field(s, 1, y).kind, 0, ' '});
    append(want, {3, 0, 'A', 0, 0, 0, 0});
    append(want, {3, 0, 'S'});
    // These bytes follow the 'S' record without being counted in its length of 3.
    const auto links = encode_calc_links(CalcLinksKept{});
    want.insert(want.end(), links.begin(), links.end());
    EXPECT_EQ(encode(s), want);
}

TEST_F(ReturnFileTest, BlankTextWithLinkByteHasNoValueBytes) {
    // Without a link byte a blank text gets no record, as the test above shows. The link byte
    // alone makes it worth writing, and the record then ends after its seven fixed bytes.
    s.forms.link_table(1)[0] = LINK_OVERRIDE;
    const Bytes b = encode(s);
    const Bytes record{7, 0, 'D', 0, 0, field(s, 1, 0).kind, LINK_OVERRIDE};
    EXPECT_NE(std::search(b.begin(), b.end(), record.begin(), record.end()), b.end());
}

// Fills every kind of record with values that can be told apart, reads the bytes into a second
// session and writes them again. The single checks name what went wrong; the final byte comparison
// catches whatever they do not look at.
TEST_F(ReturnFileTest, WholeReturnReadsBackIdentically) {
    write_text(field(s, 1, 0).value, 20, "SMITH");
    write_int32(field(s, 1, 50).value, 123456);
    s.forms.link_table(1)[52] = LINK_OVERRIDE;
    const int balance = add_form(s, 6);
    const int first = add_form(s, 5);
    const int second = add_form(s, 5);
    const int stmt_a = attach_supporting_form(s, 13, 0, 51);
    const int stmt_b = attach_supporting_form(s, 13, 0, 51);
    ASSERT_GT(balance, 0);
    ASSERT_GT(stmt_b, 0);
    write_text(field(s, 6, 0).value, 4, "1994");
    for (auto [type, index, text] : {std::tuple{5, first, "FIRST"},
                                     {5, second, "SECOND"},
                                     {13, stmt_a, "RENT"},
                                     {13, stmt_b, "INTEREST"}}) {
        ScreenField& f = field(s, type, type == 5 ? 1 : 2);
        // The copy is chosen before the write, as both copies of a type share one screen and the
        // text would otherwise land in the wrong one.
        ASSERT_EQ(select_copy(s, type, index), 1);
        write_text(f.value, f.length, text);
        // The instance index differs from copy to copy, so link bytes exchanged between two copies
        // show in the comparison at the end.
        s.forms.link_table(type)[3] = static_cast<uint8_t>(index);
    }
    s.forms.instruction_letter = 'Y';
    for (size_t i = 0; i < LETTER_TEXT_SIZE; ++i)
        s.returns.instruction_text()[i] = static_cast<uint8_t>(i % 251);
    s.calc_links.kept.pension_total = 98765;
    s.calc_links.kept.contributions_person = {'1', '2'};
    s.calc_links.client_fee = 4500;
    // Five letters and 20 spaces make the 25 characters that the header has for the client name.
    s.shell.client_name = std::string("JONES") + std::string(20, ' ');
    const Bytes written = encode(s);

    ReturnSession other{2};
    Session& t = other.s;
    // The same moment as in SetUp, because encode(t) stamps its own header and would otherwise
    // differ from the first file there.
    t.machine.clock.fix({1994, 4, 12, 9, 5, 0});
    const ReadOutcome outcome = decode(t, written);
    ASSERT_EQ(outcome.message, 0);
    EXPECT_FALSE(outcome.recalc);
    EXPECT_EQ(t.forms.instances.highest, s.forms.instances.highest);
    EXPECT_EQ(t.forms.instruction_letter, 'Y');
    // Only the instruction letter was switched on, so this shows that the reader does not mix up
    // the two letter flags.
    EXPECT_EQ(t.forms.client_statement, 'N');
    EXPECT_EQ(t.returns.instruction_text(), s.returns.instruction_text());
    EXPECT_EQ(t.calc_links.kept.pension_total, 98765);
    EXPECT_EQ(t.calc_links.client_fee, 4500);
    EXPECT_EQ(t.shell.client_name, s.shell.client_name);
    EXPECT_EQ(read_text(field(t, 1, 0).value, 20), std::string("SMITH") + std::string(15, ' '));
    ASSERT_EQ(select_copy(t, 5, first), 1);
    EXPECT_EQ(read_text(field(t, 5, 1).value, 35).substr(0, 5), "FIRST");
    // Every field, link byte, letter and calculation link is in the bytes.
    EXPECT_EQ(without_positions(encode(t)), without_positions(written));
}

// A Schedule A for each of three jurisdictions comes back as it went: each
// copy with its jurisdiction and its own figures, line 35 with their sum.
TEST_F(ReturnFileTest, SeveralSchedulesAReadBackWithTheirOwnFigures) {
    struct Place {
        const char* name;
        int32_t income, paid;
    };
    const Place places[] = {
        {"NEW YORK", 3000000, 50000}, {"PENNSYLVANIA", 1200000, 100000}, {"DELAWARE", 600000, 0}};
    write_value(s.forms.main_area.data(), f1::wages, 6000000);
    for (const Place& p : places) ASSERT_GT(test::add_schedule_a(s, p.name, p.income, p.paid), 0);
    recalc_all(s, 0);
    const int32_t line_35 = read_value(s.forms.main_area.data(), f1::schedule_a_credit);
    EXPECT_EQ(line_35, 50000 + 42980);
    const Bytes written = encode(s);

    ReturnSession other{1};
    Session& t = other.s;
    t.machine.clock.fix({1994, 4, 12, 9, 5, 0});
    ASSERT_EQ(decode(t, written).message, 0);
    EXPECT_EQ(t.forms.entry(7).instance_count, 3);
    const int32_t credits[] = {50000, 42980, 0};
    for (int n = 1; n <= 3; ++n) {
        swap_work_area(t, 7);
        ASSERT_EQ(select_copy(t, 7, copy_index(t, 7, n)), 1);
        const uint8_t* w = t.forms.work_area.data();
        const Place& p = places[n - 1];
        EXPECT_EQ(read_value(w, f7::jurisdiction).substr(0, std::strlen(p.name)), p.name);
        EXPECT_EQ(read_value(w, f7::income_elsewhere), p.income) << p.name;
        EXPECT_EQ(read_value(w, f7::credit), credits[n - 1]) << p.name;
    }
    EXPECT_EQ(read_value(t.forms.main_area.data(), f1::schedule_a_credit), line_35);
    recalc_all(t, 0);
    EXPECT_EQ(read_value(t.forms.main_area.data(), f1::schedule_a_credit), line_35);
    EXPECT_EQ(without_positions(encode(t)), without_positions(written));
}

// The copies swapped out as a return is read reach the work file together,
// in one write, each at its slot: read back from the file alone they hold
// their figures. A write that fails there fails the read with message 19,
// in either file mode.
TEST_F(ReturnFileTest, CopiesReadReachTheWorkFileInOneWrite) {
    const char* names[] = {"NEW YORK", "PENNSYLVANIA", "DELAWARE", "OHIO"};
    for (int n = 0; n < 4; ++n) ASSERT_GT(test::add_schedule_a(s, names[n], 100000 * (n + 1)), 0);
    const Bytes written = encode(s);
    for (const uint8_t mode : {uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        FileFaults faults;
        ReturnSession other{1, mode};
        Session& t = other.s;
        t.machine.dos.faults = &faults;
        ASSERT_EQ(prepare_work_file(t, false), 1);  // a work file under the faults
        faults.arm(FileFault::NoSpace, 2);
        ASSERT_EQ(decode(t, written).message, 0);
        EXPECT_FALSE(faults.struck()) << "the copies took more than one write";
        faults.disarm();
        t.forms.work_file.slots.clear();
        for (int n = 1; n <= 3; ++n) {
            swap_work_area(t, 7);
            ASSERT_EQ(select_copy(t, 7, copy_index(t, 7, n)), 1);
            EXPECT_EQ(read_value(t.forms.work_area.data(), f7::income_elsewhere), 100000 * n) << names[n - 1];
        }

        ReturnSession failing{1, mode};
        failing.s.machine.dos.faults = &faults;
        ASSERT_EQ(prepare_work_file(failing.s, false), 1);
        faults.arm(FileFault::NoSpace, 1);
        EXPECT_EQ(decode(failing.s, written).message, 19);
        faults.disarm();
        EXPECT_EQ(test::message_line(failing.s.machine.video), "Error with temp storage file");
    }
}

// A main-form line whose link byte was lost while its form is in the file
// is linked again on reading, so the instance table holds together and F6
// finds the form instead of adding a copy the reader would then refuse.
TEST_F(ReturnFileTest, LostLinkBytesAreRestoredOnReading) {
    const int balance = add_form(s, 6);
    const int stmt = attach_supporting_form(s, 13, 0, 51);
    ASSERT_GT(balance, 0);
    ASSERT_GT(stmt, 0);
    Bytes b = encode(s);
    // Zero the link byte of every field record of the main form.
    for (size_t pos = 82; pos + 7 <= b.size() && b[pos + 2] == 'D'; pos += b[pos] | b[pos + 1] << 8)
        b[pos + 6] = 0;
    ReturnSession other{1};
    ASSERT_EQ(decode(other.s, b).message, 0);
    const Forms& f = other.s.forms;
    // Instance 0 is the main form itself, so the search for attached forms starts at 1. Both
    // parent lines of a form must lead back to it.
    for (int i = 1; i <= f.instances.highest; ++i) {
        if (f.instances[i].parent_type != 1) continue;
        EXPECT_EQ(attached_instance(f, 0, f.instances[i].parent_field_1), i);
        EXPECT_EQ(attached_instance(f, 0, f.instances[i].parent_field_2), i);
    }
    // The instance index is stored in the link byte of the parent line, under the mask
    // LINK_INSTANCE.
    EXPECT_EQ(f.link_table(1)[51] & LINK_INSTANCE, stmt);
    test::expect_consistent(other.s);
    // What was read is written again and reads back.
    EXPECT_EQ(encode(other.s).size(), b.size());
}

TEST_F(ReturnFileTest, HeaderDateBeginningWithTaxAsksForRecalculation) {
    Bytes b = encode(s);
    // Offset 3 is where the date begins, after the two length bytes and the tag 'H'.
    std::memcpy(&b[3], "TAX", 3);
    EXPECT_TRUE(decode(s, b).recalc);
}

// One malformed or borderline file. The function receives the session and the valid bytes encoded
// from it; message 0 means the file is accepted, 28 that loading is refused.
struct Malformed {
    const char* what;
    std::function<Bytes(Session&, const Bytes& valid)> bytes;
    int message;
};

Bytes header_of(const Bytes& valid) { return Bytes(valid.begin(), valid.begin() + 41); }

// The length's high byte is fixed at 0, so a value may have at most 248 bytes. The index is split
// into low and high byte: 142 becomes 142, 0 and 0xFFFF becomes 255, 255.
Bytes field_record(int index, int kind, Bytes value) {
    Bytes b;
    append(b, {static_cast<int>(7 + value.size()), 0, 'D', index & 0xFF, index >> 8, kind, 0});
    append(b, value);
    return b;
}

// The fee and links records a saved return without letters ends with.
constexpr size_t TRAILERS_SIZE = 3 + 4 + 3 + 30;
Bytes trailers_of(const Bytes& valid) {
    EXPECT_EQ(valid[valid.size() - TRAILERS_SIZE + 2], 'A');
    return Bytes(valid.end() - TRAILERS_SIZE, valid.end());
}

// The header, the main form record, the record, and the records a saved
// return ends with, so that the record alone decides.
Bytes after_main_form(const Bytes& valid, const Bytes& record) {
    // The header and the main form record, then the record and the records
    // a saved return ends with; made whole at once, as g++ 12's bounds
    // warning misreads an insert that grows it.
    const Bytes trailers = trailers_of(valid);
    Bytes b(82 + record.size() + trailers.size());
    std::copy(valid.begin(), valid.begin() + 82, b.begin());
    std::copy(record.begin(), record.end(), b.begin() + 82);
    std::copy(trailers.begin(), trailers.end(), b.begin() + 82 + static_cast<long>(record.size()));
    return b;
}

TEST_F(ReturnFileTest, MalformedFilesAreRefusedWithTheirMessage) {
    const std::vector<Malformed> cases = {
        {"empty file", [](Session&, const Bytes&) { return Bytes{}; }, 28},
        {"header only", [](Session&, const Bytes& v) { return header_of(v); }, 28},
        {"first form record a supporting form",
         [](Session&, const Bytes& v) {
             Bytes b = header_of(v);
             append(b, form_record(6));
             return b;
         },
         28},
        {"first form record of type 0",
         [](Session&, const Bytes& v) {
             Bytes b = header_of(v);
             append(b, form_record(0));
             return b;
         },
         28},
        {"a second main form", [](Session&, const Bytes& v) { return after_main_form(v, form_record(2)); },
         28},
        {"a form type beyond the catalogue",
         [](Session&, const Bytes& v) { return after_main_form(v, form_record(15)); }, 28},
        {"a parent type beyond the catalogue",
         [](Session&, const Bytes& v) { return after_main_form(v, form_record(6, 200)); }, 28},
        {"a parent line beyond any screen",
         [](Session&, const Bytes& v) {
             Bytes f = form_record(6);
             // Byte 8 is the second parent line; the first keeps its valid 50.
             f[8] = 255;
             return after_main_form(v, f);
         },
         28},
        {"a field record before any form",
         [](Session&, const Bytes& v) {
             Bytes b = header_of(v);
             append(b, field_record(22, 1, {'1'}));
             return b;
         },
         28},
        {"last record cut short", [](Session&, const Bytes& v) { return Bytes(v.begin(), v.end() - 1); }, 28},
        {"field record cut short", [](Session&, const Bytes& v) { return Bytes(v.begin(), v.begin() + 86); },
         28},
        {"body length 0",
         [](Session&, const Bytes& v) {
             // A length of 2 covers only the length bytes, leaving no room even for a tag.
             return after_main_form(v, {2, 0});
         },
         28},
        {"field record of body length 1",
         [](Session&, const Bytes& v) {
             // Three bytes suffice for an 'A' or 'S' record, but a field record also needs its
             // index, kind and link byte.
             return after_main_form(v, {3, 0, 'D'});
         },
         28},
        {"body length 257",
         [](Session&, const Bytes& v) {
             Bytes r{3, 1, 'Z'};
             // 3 + 1 * 256 is 259, two length bytes and a body of 257. The record is filled to its
             // full size so that the length is what gets refused and not missing bytes.
             r.resize(259, 0);
             return after_main_form(v, r);
         },
         28},
        {"length 65535",
         [](Session&, const Bytes& v) {
             return after_main_form(v, {0xFF, 0xFF, 'D'});
         },
         28},
        {"kind mismatch",
         [](Session&, const Bytes& v) {
             return after_main_form(v, field_record(22, 0, {'1', 0}));
         },
         28},
        {"count stored in an amount field",
         [](Session&, const Bytes& v) {
             // A two-byte count under kind 3 does not fit an amount, while the last case shows
             // that four bytes under kind 4 do.
             return after_main_form(v, field_record(50, 3, {1, 0}));
         },
         28},
        {"field index past the screen",
         [](Session&, const Bytes& v) { return after_main_form(v, field_record(142, 1, {'1'})); }, 28},
        {"field index 65535",
         [](Session&, const Bytes& v) { return after_main_form(v, field_record(0xFFFF, 1, {'1'})); }, 28},
        {"a form whose parent form is not in the file",
         [](Session&, const Bytes& v) { return after_main_form(v, form_record(13, 6)); }, 28},
        {"more copies than the type allows",
         [](Session&, const Bytes& v) {
             Bytes b = after_main_form(v, form_record(6));
             append(b, form_record(6));
             return b;
         },
         28},
        {"unknown tag skipped",
         [](Session&, const Bytes& v) {
             // The length of 5 lets the reader step over the record without knowing its tag.
             return after_main_form(v, {5, 0, 'Z', 'x', 'y'});
         },
         0},
        {"an amount record of another amount kind",
         [](Session&, const Bytes& v) {
             return after_main_form(v, field_record(50, 4, {1, 2, 3, 4}));
         },
         0},
    };
    for (const Malformed& c : cases) {
        // A new session for each case, so nothing a refused file left behind can decide the next
        // one.
        ReturnSession fresh{1};
        const Bytes valid = encode(fresh.s);
        EXPECT_EQ(decode(fresh.s, c.bytes(fresh.s, valid)).message, c.message) << c.what;
    }
}

TEST_F(ReturnFileTest, StoredValuesNeverPassTheirField) {
    Bytes b = encode(s);
    Bytes in;
    append(in, Bytes(b.begin(), b.begin() + 82));
    // A text without its NUL is ended at its field's length.
    append(in, field_record(0, 0, Bytes(21, 'W')));
    append(in, field_record(22, 1, {'2'}));
    append(in, trailers_of(b));
    ASSERT_EQ(decode(s, in).message, 0);
    const uint8_t* text = field(s, 1, 0).value;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text)), std::string(20, 'W'));
    EXPECT_EQ(field(s, 1, 22).value[0], '2');
    EXPECT_EQ(field(s, 1, 23).value[0], ' ');
}

// A field record longer than its field's value would hide the records
// after it: the file is refused instead of loading with values dropped.
TEST_F(ReturnFileTest, OverlongFieldRecordsAreRefused) {
    const Bytes valid = encode(s);
    struct Case {
        const char* what;
        int index, kind;
        Bytes value;
    };
    // Each value is longer than its field can hold: four bytes for one character, 22 for a text of
    // 20 and its NUL, and 15 for a four-byte amount.
    const Case cases[] = {
        {"a character with four bytes", 22, 1, {'2', '3', '4', '5'}},
        {"a text one byte past its NUL", 0, 0, Bytes(22, 'W')},
        {"an amount swallowing the next record", 50, 4, {1, 0, 0, 0, 9, 0, 'D', 51, 0, 4, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ReturnSession fresh{1};
        EXPECT_EQ(decode(fresh.s, after_main_form(valid, field_record(c.index, c.kind, c.value))).message, 28)
            << c.what;
    }
}

TEST_F(ReturnFileTest, InstanceTableHoldsAtMost150Forms) {
    s.forms.entry(13).max_copies = 200;
    const Bytes valid = encode(s);
    Bytes b(valid.begin(), valid.begin() + 82);
    for (int i = 1; i < MAX_INSTANCES; ++i) append(b, form_record(13));
    Bytes whole = b;
    append(whole, trailers_of(valid));
    EXPECT_EQ(decode(s, whole).message, 0);
    EXPECT_EQ(s.forms.instances.highest, MAX_INSTANCE_INDEX);
    append(b, form_record(13));
    append(b, trailers_of(valid));
    EXPECT_EQ(decode(s, b).message, 28);
}

// A return file read through the file services: read whole, it loads as the
// bytes decode; a read that fails is the drive's error, never a damaged or
// partly read return taken as whole.
TEST_F(ReturnFileTest, AFileIsReadWholeAndAFailedReadIsADriveError) {
    write_int32(field(s, 1, 50).value, 123456);
    ASSERT_EQ(add_form(s, 5), 1);
    const Bytes written = encode(s);
    ReturnSession other{2};
    Session& t = other.s;
    test::write_file(other.c / "KESTRA94" / "SMITH.NJ4", std::string(written.begin(), written.end()));
    ASSERT_EQ(read_return(t, "C:\\KESTRA94\\SMITH.NJ4"), 1);
    EXPECT_EQ(t.forms.instances.highest, 1);
    EXPECT_EQ(read_int32(field(t, 1, 50).value), 123456);

    FileFaults faults;
    t.machine.dos.faults = &faults;
    faults.arm(FileFault::IoError, 1);
    EXPECT_EQ(read_return(t, "C:\\KESTRA94\\SMITH.NJ4"), 0);
    t.machine.dos.faults = nullptr;
    EXPECT_TRUE(faults.struck());
    EXPECT_EQ(test::message_line(t.machine.video), "Disk drive error");
}

// A return file cut anywhere is refused: every prefix of a saved return,
// with a supporting form, a statement and both letters, gives message 28,
// however many of its records are whole. The records after the links
// record are as the file ends: a file may end with either letter.
TEST_F(ReturnFileTest, EveryCutShortReturnIsRefused) {
    ASSERT_GT(add_form(s, 6), 0);
    ASSERT_GT(attach_supporting_form(s, 13, 0, 51), 0);
    write_text(field(s, 1, 0).value, 20, "SMITH");
    s.forms.instruction_letter = 'Y';
    s.forms.client_statement = 'Y';
    const Bytes whole = encode(s);
    const size_t letter = 3 + LETTER_TEXT_SIZE;
    const size_t links_end = whole.size() - 2 * letter;
    ASSERT_EQ(whole[links_end - 30 - 3 + 2], 'S');
    // Every cut up to the letters, and cuts all through them (one cut of a
    // letter's text is as another).
    std::vector<size_t> cuts;
    for (size_t n = 0; n < links_end; ++n) cuts.push_back(n);
    for (size_t n = links_end + 1; n < whole.size(); n += n % letter < 8 ? 1 : 397)
        if (n != links_end + letter) cuts.push_back(n);
    for (const size_t n : cuts) {
        ReturnSession fresh{1};
        ASSERT_EQ(decode(fresh.s, Bytes(whole.begin(), whole.begin() + static_cast<long>(n))).message, 28)
            << n;
    }
    ReturnSession fresh{1};
    EXPECT_EQ(decode(fresh.s, whole).message, 0);
}

}  // namespace
}  // namespace kestra
