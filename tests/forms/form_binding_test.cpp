// Binding form screens to their data: screens that do not fit their layout
// or data block are refused, a type without a screen fails cleanly, and a
// screen is read from its file once and then comes from the cache.
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "forms/formhdlr.h"
#include "forms/work_file.h"

namespace kestra {
namespace {

using test::FixtureField;
using test::FormsFixture;

// The fixture's screen file with the screen of one type replaced.
std::string screens_with(int replaced, const std::vector<FixtureField>& fields) {
    std::string header(60, '\0'), body;
    for (int type = 1; type < FORM_TYPES; ++type) {
        uint32_t offset = static_cast<uint32_t>(60 + body.size());
        for (int i = 0; i < 4; ++i)
            header[static_cast<size_t>(4 * (type - 1) + i)] = static_cast<char>(offset >> (8 * i));
        body += test::screen_bytes(type == replaced ? fields : test::fixture_fields(type));
    }
    return header + body;
}

TEST(FormBinding, ScreensThatDoNotFitTheirDataAreRefused) {
    auto with_field = [](int type, size_t index, FixtureField f) {
        std::vector<FixtureField> fields = test::fixture_fields(type);
        if (index < fields.size()) {
            fields[index] = f;
        } else {
            fields.push_back(f);
        }
        return fields;
    };
    struct Case {
        const char* what;
        int type;
        std::vector<FixtureField> fields;
        int result;
    };
    const Case cases[] = {
        {"as the layout says", 8, test::fixture_fields(8), 1},
        {"a longer text", 8, with_field(8, 0, {'A', 26, 0, {}}), 0},
        {"an amount where a text stands", 8, with_field(8, 0, {'$', 12, 0, {}}), 0},
        {"another amount letter", 8, with_field(8, 3, {'Z', 12, 0, {}}), 1},
        {"a whole number where cents stand", 8, with_field(8, 3, {'N', 12, 0, {}}), 0},
        {"a field beyond the table", 8, with_field(8, 63, {'B', 1, 0, {}}), 0},
        {"a free field in the free area", 10, with_field(10, 53, {'A', 100, 0, {}}), 1},
        {"packed past its data size", 12, with_field(12, 5, {'A', 20, 0, {}}), 0},
    };
    for (const Case& c : cases) {
        FormsFixture fx;
        test::write_file(fx.dir / "b" / "RI94.S94", screens_with(c.type, c.fields));
        ASSERT_EQ(load_catalogue(fx.s), "");
        EXPECT_EQ(load_form_screen(fx.s, c.type), c.result) << c.what;
        EXPECT_EQ(load_form_screen(fx.s, c.type), c.result) << c.what << ", asked again";
    }
}

TEST(FormBinding, FreeFieldsFillTheFreeAreaUpToTheDataSize) {
    // The homestead worksheet's 20 free rows (one byte each in the fixture)
    // and 4 texts of 121 bytes fill its 504 free bytes exactly.
    std::vector<FixtureField> fields = test::fixture_fields(10);
    for (int i = 0; i < 4; ++i) fields.push_back({'A', 120, 0, {}});
    for (auto [extra, result] : {std::pair{0, 1}, std::pair{1, 0}}) {
        FormsFixture fx;
        std::vector<FixtureField> screen = fields;
        if (extra) screen.push_back({'B', 1, 0, {}});
        test::write_file(fx.dir / "b" / "RI94.S94", screens_with(10, screen));
        ASSERT_EQ(load_catalogue(fx.s), "");
        EXPECT_EQ(load_form_screen(fx.s, 10), result) << extra;
    }
}

TEST(FormBinding, ATypeWithoutAScreenFailsCleanly) {
    FormsFixture fx;
    std::string file = test::form_screen_file();
    for (int i = 0; i < 4; ++i) file[static_cast<size_t>(4 * (9 - 1) + i)] = '\0';  // type 9 has no screen
    test::write_file(fx.dir / "b" / "RI94.S94", file);
    ASSERT_EQ(load_catalogue(fx.s), "");
    ASSERT_EQ(new_return(fx.s, 1), 1);
    EXPECT_EQ(load_form_screen(fx.s, 9), 0);
    EXPECT_EQ(fx.s.screen.store.info[9].reads, 0);
    EXPECT_EQ(load_form_screen(fx.s, 8), 1);
}

TEST(FormBinding, AFormScreenIsReadOnceAndThenComesFromTheCache) {
    FormsFixture fx;
    ASSERT_EQ(new_return(fx.s, 1), 1);
    for (int round = 0; round < 3; ++round)
        for (int type : {1, 8, 13, 5}) ASSERT_EQ(load_form_screen(fx.s, type), 1);
    for (int type : {1, 8, 13, 5}) EXPECT_EQ(fx.s.screen.store.info[type].reads, 1) << type;
}

}  // namespace
}  // namespace kestra
