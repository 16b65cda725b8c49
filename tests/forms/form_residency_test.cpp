// Where form data reside: the work area and the homes, and the copies of a
// multi-copy type paged through the work file in both file modes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "form_fixture.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/work_file.h"

namespace kestra {
namespace {

using test::FormsFixture;

constexpr size_t SLOT_SIZE = 446 + 42;  // contributions worksheet data and link table

// The resident copy of type 5 as the work file would hold it.
std::vector<uint8_t> resident_slot(Forms& f) {
    std::vector<uint8_t> bytes(f.work_area.begin(), f.work_area.begin() + 446);
    bytes.insert(bytes.end(), f.link_table(5).begin(), f.link_table(5).begin() + 42);
    return bytes;
}

// A resident return with two contributions worksheets, the first filled in.
struct TwoCopies {
    explicit TwoCopies(int mode) : fx(mode) {
        Session& s = fx.s;
        EXPECT_EQ(new_return(s, 1), 1);
        EXPECT_EQ(prepare_work_file(s, true), 1);
        first = add_form(s, 5);
        EXPECT_EQ(load_form_screen(s, 5), 1);
        EXPECT_EQ(select_copy(s, 5, first), 1);
        uint8_t* block = s.forms.work_area.data();
        write_value(block, f5::person_code, '1');
        write_value(block, f5::employer_name(1), "ACME TOOL AND DIE");
        write_value(block, f5::wages(1), 2500000);
        write_value(block, f5::unemployment(1), 10750);
        s.forms.link_table(5)[6] = LINK_OVERRIDE;
        s.forms.link_table(5)[7] = 3;
        filled = resident_slot(s.forms);
        second = add_form(s, 5);
    }
    FormsFixture fx;
    int first = 0, second = 0;
    std::vector<uint8_t> filled;
};

TEST(FormResidency, ACopySwitchedOutAndBackIsByteForByteWhatItWas) {
    for (int mode : {1, 2}) {
        TwoCopies r(mode);
        Forms& f = r.fx.s.forms;
        ASSERT_EQ(f.entry(5).resident_copy, r.second);
        EXPECT_EQ(read_value(f.work_area.data(), f5::wages(1)), 0) << "a copy never written starts blank";
        EXPECT_EQ(read_value(f.work_area.data(), f5::person_code), ' ');
        EXPECT_EQ(f.link_table(5)[6], 0);
        ASSERT_EQ(select_copy(r.fx.s, 5, r.first), 1);
        EXPECT_EQ(resident_slot(f), r.filled) << "mode " << mode;
        EXPECT_EQ(f.instances[r.first].work_file_position, 0);
        EXPECT_EQ(f.instances[r.second].work_file_position, static_cast<int32_t>(SLOT_SIZE));
        std::string file = test::read_file(r.fx.work_file());
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + SLOT_SIZE), r.filled);
    }
}

TEST(FormResidency, EachCopyKeepsOneSlot) {
    for (int mode : {1, 2}) {
        TwoCopies r(mode);
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(select_copy(r.fx.s, 5, r.first), 1);
            ASSERT_EQ(select_copy(r.fx.s, 5, r.second), 1);
        }
        if (mode == 2) std::fflush(r.fx.s.forms.work_file.file->stream());
        EXPECT_EQ(std::filesystem::file_size(r.fx.work_file()), 2 * SLOT_SIZE) << "mode " << mode;
    }
}

// A copy read back from its slot is written again only when it differs from
// the slot; whatever happened in between, switching out and back gives the
// copy exactly as memory held it.
TEST(FormResidency, ACopyReadBackAndSwitchedOutAgainKeepsWhatMemoryHolds) {
    enum class Between { Nothing, EditValue, EditLinkByte, WorkFileDeleted };
    struct Case {
        int mode;
        Between between;
    };
    const Case cases[] = {
        {1, Between::Nothing},         {2, Between::Nothing},      {1, Between::EditValue},
        {2, Between::EditValue},       {1, Between::EditLinkByte}, {2, Between::EditLinkByte},
        {1, Between::WorkFileDeleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", case " +
                     std::to_string(static_cast<int>(c.between)));
        TwoCopies r(c.mode);
        Session& s = r.fx.s;
        Forms& f = s.forms;
        ASSERT_EQ(select_copy(s, 5, r.first), 1);
        ASSERT_EQ(resident_slot(f), r.filled);
        switch (c.between) {
            case Between::Nothing: break;
            case Between::EditValue: write_value(f.work_area.data(), f5::wages(1), 2600000); break;
            case Between::EditLinkByte: f.link_table(5)[6] = 0; break;
            case Between::WorkFileDeleted: std::filesystem::remove(r.fx.work_file()); break;
        }
        const std::vector<uint8_t> held = resident_slot(f);
        // The other copy's slot went with a deleted file, so it cannot come
        // back; the resident copy stays in memory and goes to a new file.
        const bool other_lost = c.between == Between::WorkFileDeleted;
        ASSERT_EQ(select_copy(s, 5, r.second), other_lost ? 0 : 1);
        if (!other_lost) {
            ASSERT_EQ(select_copy(s, 5, r.first), 1);
        }
        EXPECT_EQ(f.entry(5).resident_copy, r.first);
        EXPECT_EQ(resident_slot(f), held);
        if (c.mode == 2) std::fflush(f.work_file.file->stream());
        std::string file = test::read_file(r.fx.work_file());
        ASSERT_GE(file.size(), SLOT_SIZE);
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + SLOT_SIZE), held);
    }
}

TEST(FormResidency, Mode1OpensTheFileForEachAccessAndMode2KeepsItOpen) {
    TwoCopies one(1);
    EXPECT_EQ(one.fx.s.forms.work_file.file, nullptr);
    EXPECT_TRUE(std::filesystem::exists(one.fx.work_file()));
    TwoCopies two(2);
    EXPECT_NE(two.fx.s.forms.work_file.file, nullptr);
}

TEST(FormResidency, SelectingTheResidentCopyTouchesNoFile) {
    TwoCopies r(1);
    std::filesystem::remove(r.fx.work_file());
    r.fx.expect_no_message();
    EXPECT_EQ(select_copy(r.fx.s, 5, r.second), 1);
    EXPECT_FALSE(std::filesystem::exists(r.fx.work_file()));
    EXPECT_EQ(r.fx.message(), "");
}

TEST(FormResidency, AWorkFileFailureLeavesTheResidentCopyAndItsData) {
    for (int mode : {1, 2}) {
        TwoCopies r(mode);
        Forms& f = r.fx.s.forms;
        ASSERT_EQ(select_copy(r.fx.s, 5, r.first), 1);
        if (mode == 1) {
            r.fx.s.machine.dos.unmap_drive('T');
        } else {
            f.work_file.file.reset();
        }
        EXPECT_EQ(select_copy(r.fx.s, 5, r.second), 0);
        EXPECT_EQ(r.fx.message(), message_text(19));
        EXPECT_EQ(f.entry(5).resident_copy, r.first);
        EXPECT_EQ(resident_slot(f), r.filled);
    }
}

TEST(FormResidency, ASlotThatCannotBeReadWholeIsNotTakenIntoMemory) {
    TwoCopies r(1);
    Forms& f = r.fx.s.forms;
    f.instances[r.first].work_file_position = 1000000;  // beyond the end of the file
    std::vector<uint8_t> second = resident_slot(f);
    EXPECT_EQ(select_copy(r.fx.s, 5, r.first), 0);
    EXPECT_EQ(r.fx.message(), message_text(19));
    EXPECT_EQ(f.entry(5).resident_copy, r.second);
    EXPECT_EQ(resident_slot(f), second);
}

TEST(FormResidency, SupportingTypesWaitInTheirHomes) {
    FormsFixture fx;
    Session& s = fx.s;
    ASSERT_EQ(new_return(s, 1), 1);
    int schedule_b = add_form(s, 8);
    int schedule_c = add_form(s, 9);
    ASSERT_EQ(load_form_screen(s, 8), 1);
    ASSERT_EQ(select_copy(s, 8, schedule_b), 1);
    write_value(s.forms.work_area.data(), f8::sales_price(1), 100000);
    ASSERT_EQ(load_form_screen(s, 9), 1);
    EXPECT_EQ(s.forms.resident_supporting, 9);
    EXPECT_EQ(read_value(s.forms.work_area.data(), f9::column(1, 1)), 0);
    write_value(s.forms.work_area.data(), f9::net_total, 777);
    ASSERT_EQ(load_form_screen(s, 8), 1);
    EXPECT_EQ(read_value(s.forms.work_area.data(), f8::sales_price(1)), 100000);
    ASSERT_EQ(load_form_screen(s, 9), 1);
    EXPECT_EQ(read_value(s.forms.work_area.data(), f9::net_total), 777);
    EXPECT_EQ(schedule_c, 2);
}

TEST(FormResidency, PreparingTheWorkFile) {
    struct Case {
        int mode;
        std::string path;
        bool map_t;
        int result;
        int message;  // -1 none
    };
    const Case cases[] = {
        {2, "T:\\TEMP!.S94", true, 1, -1},
        {2, "T:\\TEMP!.S94", false, 0, 7},
        {2, "T:\\NODIR\\TEMP!.S94", true, 0, 1},
        {1, "T:\\TEMP!.S94", false, 1, -1},
    };
    for (const Case& c : cases) {
        FormsFixture fx(c.mode);
        fx.s.shell.work_file_path = c.path;
        if (!c.map_t) fx.s.machine.dos.unmap_drive('T');
        EXPECT_EQ(prepare_work_file(fx.s, true), c.result) << c.path;
        EXPECT_EQ(fx.message(), c.message < 0 ? "" : std::string(message_text(c.message))) << c.path;
    }
}

// A work file held in memory: copies swap out and come back whole in
// either mode, no file is made, and a temporary drive that is gone does not
// matter.
TEST(FormResidency, AWorkFileHeldInMemoryMakesNoFile) {
    for (const int mode : {1, 2}) {
        for (const bool drive_gone : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (drive_gone ? ", drive gone" : ""));
            FormsFixture fx(mode);
            Session& s = fx.s;
            if (drive_gone) s.machine.dos.unmap_drive('T');
            ASSERT_EQ(new_return(s, 1), 1);
            ASSERT_EQ(prepare_work_file(s, true, WorkFileCreation::InMemory), 1);
            const int first = add_form(s, 5);
            ASSERT_EQ(load_form_screen(s, 5), 1);
            ASSERT_EQ(select_copy(s, 5, first), 1);
            write_value(s.forms.work_area.data(), f5::wages(1), 2500000);
            const int second = add_form(s, 5);
            ASSERT_GT(second, 0);
            ASSERT_EQ(select_copy(s, 5, second), 1);
            write_value(s.forms.work_area.data(), f5::wages(1), 700);
            ASSERT_EQ(select_copy(s, 5, first), 1);
            EXPECT_EQ(read_value(s.forms.work_area.data(), f5::wages(1)), 2500000);
            ASSERT_EQ(select_copy(s, 5, second), 1);
            EXPECT_EQ(read_value(s.forms.work_area.data(), f5::wages(1)), 700);
            EXPECT_NE(s.forms.instances[first].work_file_position,
                      s.forms.instances[second].work_file_position);
            EXPECT_EQ(fx.message(), "");
            EXPECT_FALSE(std::filesystem::exists(fx.work_file()));
            EXPECT_FALSE(s.forms.work_file.used);
        }
    }
}

TEST(FormResidency, PreparingAgainDeletesThePreviousWorkFile) {
    for (int mode : {1, 2}) {
        TwoCopies r(mode);
        ASSERT_EQ(prepare_work_file(r.fx.s, false), 1);
        bool exists = std::filesystem::exists(r.fx.work_file());
        EXPECT_EQ(exists, mode == 2);
        if (exists) {
            EXPECT_EQ(std::filesystem::file_size(r.fx.work_file()), 0u);
        }
    }
}

// Two copies of the program whose temporary work path is one directory, each
// swapping two copies of a form in turn with the other: each names a work
// file of its own there, and each file holds only that program's copies.
TEST(FormResidency, ProgramsSharingATemporaryPathKeepTheirOwnWorkFiles) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        FormsFixture a(mode), b(mode);
        b.s.machine.dos.map_drive('T', a.dir / "t");
        std::array<Session*, 2> programs{&a.s, &b.s};
        for (Session* s : programs) {
            name_work_file(*s, "T:\\", ".S94");
            ASSERT_EQ(new_return(*s, 1), 1);
            ASSERT_EQ(prepare_work_file(*s, true), 1);
        }
        ASSERT_NE(a.s.shell.work_file_path, b.s.shell.work_file_path);
        std::array<std::array<int, 2>, 2> copies{};
        std::array<std::vector<uint8_t>, 2> first_slot;
        for (int step = 0; step < 2; ++step) {
            for (size_t p = 0; p < programs.size(); ++p) {
                Session& s = *programs[p];
                copies[p][static_cast<size_t>(step)] = add_form(s, 5);
                ASSERT_EQ(load_form_screen(s, 5), 1);
                ASSERT_EQ(select_copy(s, 5, copies[p][static_cast<size_t>(step)]), 1);
                write_value(s.forms.work_area.data(), f5::wages(1),
                            static_cast<int32_t>(100000 * (p + 1) + step));
                if (step == 0) first_slot[p] = resident_slot(s.forms);
            }
        }
        for (size_t p = 0; p < programs.size(); ++p) {
            Session& s = *programs[p];
            ASSERT_EQ(select_copy(s, 5, copies[p][0]), 1);
            EXPECT_EQ(resident_slot(s.forms), first_slot[p]);
            if (mode == 2) std::fflush(s.forms.work_file.file->stream());
            const auto host = s.machine.dos.host_path(s.shell.work_file_path);
            ASSERT_TRUE(host);
            const std::string file = test::read_file(*host);
            ASSERT_EQ(file.size(), 2 * SLOT_SIZE) << "program " << p;
            EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + SLOT_SIZE), first_slot[p]) << p;
        }
        // Each removes its own file, and the name it owned is free again.
        const std::string b_path = b.s.shell.work_file_path;
        end_work_file(b.s);
        EXPECT_FALSE(b.s.machine.dos.exists(b_path));
        EXPECT_TRUE(a.s.machine.dos.exists(a.s.shell.work_file_path));
        FormsFixture c(mode);
        c.s.machine.dos.map_drive('T', a.dir / "t");
        name_work_file(c.s, "T:\\", ".S94");
        EXPECT_EQ(c.s.shell.work_file_path, b_path);
    }
}

TEST(FormResidency, ContinuingReopensTheWorkFileWithItsSlots) {
    TwoCopies r(2);
    r.fx.s.forms.work_file.file.reset();
    ASSERT_EQ(reopen_work_file(r.fx.s), 1);
    ASSERT_EQ(select_copy(r.fx.s, 5, r.first), 1);
    EXPECT_EQ(resident_slot(r.fx.s.forms), r.filled);
    r.fx.s.machine.dos.unmap_drive('T');
    EXPECT_EQ(reopen_work_file(r.fx.s), 0);
    EXPECT_EQ(r.fx.message(), message_text(12));
}

}  // namespace
}  // namespace kestra
