// The shipped NJFORMS.S94 and RI94.S94 through the program's own readers and
// binding: every form screen loads and binds, fixed layouts bind where their
// tables say, named values of the packed types lie where the code reads them,
// and no two values share bytes unless they are one value shown twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "forms/catalogue.h"
#include "forms/field_validation.h"
#include "forms/formhdlr.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "session.h"
#include "test_support.h"

namespace kestra {
namespace {

bool shipped_screens_exist() {
    return std::filesystem::exists(std::filesystem::path(KESTRA_DATA_DIR) / "RI94.S94");
}

struct ShippedForms : ::testing::Test {
    test::TempDir dir;
    Session s;
    void SetUp() override {
        if (!shipped_screens_exist()) GTEST_SKIP() << "RI94.S94 is not built";
        s.machine.dos.map_drive('B', KESTRA_DATA_DIR);
        s.machine.dos.map_drive('C', dir.path());
        ASSERT_EQ(load_catalogue(s), "");
        ASSERT_EQ(reserve_form_data_region(s), 1);
    }
    int field_count(int type) const {
        return s.screen.store.info[static_cast<size_t>(type)].highest_field + 1;
    }
    const ScreenField& field(int i) const { return s.screen.store.work.fields[static_cast<size_t>(i)]; }
    long offset_of(int type, int i) const { return field(i).value - s.forms.data_block(type); }
};

TEST_F(ShippedForms, EveryFormScreenBindsWithinItsDataBlockWithoutSharedBytes) {
    for (int type = 1; type < FORM_TYPES; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        ASSERT_EQ(load_form_screen(s, type), 1);
        std::vector<std::pair<long, long>> ranges;
        for (int i = 0; i < field_count(type); ++i) {
            long begin = offset_of(type, i);
            long end = begin + value_size(value_class(field_kind_letter(field(i).kind)), field(i).length);
            EXPECT_GE(begin, 0) << i;
            EXPECT_LE(end, DATA_SIZES[static_cast<size_t>(type)]) << i;
            ranges.emplace_back(begin, end);
        }
        std::sort(ranges.begin(), ranges.end());
        ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
        for (size_t k = 1; k < ranges.size(); ++k)
            EXPECT_LE(ranges[k - 1].second, ranges[k].first) << "bytes " << ranges[k].first;
    }
}

TEST_F(ShippedForms, FixedLayoutsBindAtTheirTableOffsets) {
    for (int type : {1, 2, 3, 5, 8, 9, 10, 13}) {
        SCOPED_TRACE("type " + std::to_string(type));
        ASSERT_EQ(load_form_screen(s, type), 1);
        const FixedLayout* layout = fixed_layout(type);
        ASSERT_GE(static_cast<size_t>(field_count(type)), layout->fields.size());
        for (const LayoutField& row : layout->fields) {
            if (row.kind != FREE_KIND) {
                EXPECT_EQ(offset_of(type, row.index), row.offset) << row.index;
            }
        }
    }
}

TEST_F(ShippedForms, PackedTypesBindNamedValuesWhereTheCodeReadsThem) {
    struct Place {
        int type;
        uint8_t index;
        uint16_t offset;
    };
    std::vector<Place> places = {
        {4, f4::income.index, f4::income.offset},
        {4, f4::exemptions_1000.index, f4::exemptions_1000.offset},
        {4, f4::months.index, f4::months.offset},
        {4, f4::balance.index, f4::balance.offset},
        {6, f6::tax_year.index, f6::tax_year.offset},
        {6, f6::nonresident_box.index, f6::nonresident_box.offset},
        {11, f11::answer.index, f11::answer.offset},
        {11, f11::joint_limit.index, f11::joint_limit.offset},
        {12, f12::sp_blind_box.index, f12::sp_blind_box.offset},
        {12, f12::exclusion.index, f12::exclusion.offset},
    };
    for (int q = 1; q <= f4::INSTALLMENTS; ++q)
        places.push_back({4, f4::installment_due(q).index, f4::installment_due(q).offset});
    for (int r : {0, 1, f14::DEPENDENT_ROWS - 1}) {
        places.push_back({14, f14::first_name(r).index, f14::first_name(r).offset});
        places.push_back({14, f14::last_name(r).index, f14::last_name(r).offset});
    }
    for (const Place& p : places) {
        SCOPED_TRACE("type " + std::to_string(p.type) + " offset " + std::to_string(p.offset));
        ASSERT_EQ(load_form_screen(s, p.type), 1);
        EXPECT_EQ(offset_of(p.type, p.index), p.offset);
    }
    // Places without a fixed index: some field of the right kind starts there.
    struct Unindexed {
        int type;
        uint16_t offset;
        ValueClass cls;
    };
    const Unindexed unindexed[] = {
        {6, f6::tax.offset, ValueClass::Hundredths},
        {6, f6::balance_due.offset, ValueClass::Hundredths},
        {6, f6::same_address.offset, ValueClass::Char},
        {6, f6::city.offset, ValueClass::Text},
        {6, f6::state.offset, ValueClass::Text},
        {6, f6::zip.offset, ValueClass::Text},
        {7, f7::income_elsewhere.offset, ValueClass::Hundredths},
        {7, f7::credit.offset, ValueClass::Hundredths},
    };
    for (const Unindexed& u : unindexed) {
        SCOPED_TRACE("type " + std::to_string(u.type) + " offset " + std::to_string(u.offset));
        ASSERT_EQ(load_form_screen(s, u.type), 1);
        bool found = false;
        for (int i = 0; i < field_count(u.type); ++i)
            found |=
                offset_of(u.type, i) == u.offset && value_class(field_kind_letter(field(i).kind)) == u.cls;
        EXPECT_TRUE(found);
    }
}

// Form entry checks a field when the cursor leaves it, so an enterable field
// whose check refuses the blank it starts with would hold the preparer on
// its page of a form just opened.
TEST_F(ShippedForms, EveryEnterableFieldOfABlankFormPassesItsCheck) {
    for (int type = 1; type < FORM_TYPES; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        ASSERT_EQ(load_form_screen(s, type), 1);
        clear_form(s, type);
        for (int i = 0; i < field_count(type); ++i) {
            ScreenField& f = s.screen.store.work.fields[static_cast<size_t>(i)];
            if (f.is_protected()) continue;
            EXPECT_EQ(validate_field(s.screen, f, '1'), 1)
                << "field " << i << " tag " << (f.tag ? f.tag : "");
        }
    }
}

#ifdef KESTRA_BATCH
TEST(BatchFields, ListsTheFieldsOfAFormTypeFromTheShippedFiles) {
    if (!shipped_screens_exist()) GTEST_SKIP() << "RI94.S94 is not built";
    test::TempDir home;
    for (auto [type, count] : {std::pair{1, 142}, std::pair{2, 137}}) {
        auto r = test::run_program(KESTRA_BATCH, {"fields", std::to_string(type)},
                                   {{"KESTRA_HOME", home.path().string()}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::istringstream lines(r.out);
        std::string line;
        int n = 0;
        while (std::getline(lines, line)) ++n;
        EXPECT_EQ(n, count);
    }
    auto r = test::run_program(KESTRA_BATCH, {"fields", "1"}, {{"KESTRA_HOME", home.path().string()}});
    EXPECT_NE(r.out.find("2\tA\t11\t-\t0\tSSN\n"), std::string::npos);
    EXPECT_NE(r.out.find("93\t$\t"), std::string::npos);
    auto bad = test::run_program(KESTRA_BATCH, {"fields", "15"}, {{"KESTRA_HOME", home.path().string()}});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.err.find("form type T from 1 to 14"), std::string::npos);
}
#endif

}  // namespace
}  // namespace kestra
