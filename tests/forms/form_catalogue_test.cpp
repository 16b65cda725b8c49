// The form catalogue: reading NJFORMS.S94 and the screen offsets of RI94.S94.
#include <gtest/gtest.h>

#include "form_fixture.h"

namespace kestra {
namespace {

using test::FormsFixture;

TEST(FormCatalogue, ReadsTheFifteenLinesAndTheScreenOffsets) {
    FormsFixture fx;
    // The fixture loads the catalogue while it is being built and keeps the report, and an empty
    // report means success.
    ASSERT_EQ(fx.loaded, "");
    const CatalogueEntry& e = fx.s.forms.entry(5);
    EXPECT_EQ(e.short_name, "F5");
    EXPECT_EQ(e.title, "Form 5");
    EXPECT_EQ(e.max_copies, 2);
    EXPECT_EQ(e.data_size, 446);
    // The header is 60 bytes long, so the first screen starts right behind it. The fixture stores
    // its screens in type order, so each later offset must be larger.
    EXPECT_EQ(fx.s.screen.store.info[1].screen_offset, 60u);
    for (int type = 2; type < FORM_TYPES; ++type)
        EXPECT_GT(fx.s.screen.store.info[type].screen_offset, fx.s.screen.store.info[type - 1].screen_offset);
}

TEST(FormCatalogue, ParsesFieldsAndRefusesMalformedLines) {
    std::string good = test::catalogue_text();
    struct Case {
        std::string text;
        std::string report;  // "" when accepted
    };
    const Case cases[] = {
        {good, ""},
        {"X,Title with CR,Yes,7,note,ignored text\r\n" + good.substr(good.find('\n') + 1), ""},
        {good.substr(0, good.size() - 1), "NJFORMS.S94 has 14 complete lines; 15 are needed"},
        {"MENU,Menus,N,1,\n" + good.substr(good.find('\n') + 1),
         "NJFORMS.S94 line 1: fewer than five comma-terminated fields"},
        {good.substr(0, good.find("F3,")) + "F3,Form 3,N\n" + good.substr(good.find("F4,")),
         "NJFORMS.S94 line 4: fewer than five comma-terminated fields"},
        {good.substr(0, good.find("F3,")) + "F3,Form 3,N,one,,\n" + good.substr(good.find("F4,")),
         "NJFORMS.S94 line 4: copy limit \"one\" is not a number from 0 to 255"},
        {good.substr(0, good.find("F3,")) + "F3,Form 3,N,256,,\n" + good.substr(good.find("F4,")),
         "NJFORMS.S94 line 4: copy limit \"256\" is not a number from 0 to 255"},
    };
    for (const Case& c : cases) {
        FormCatalogue catalogue{};
        EXPECT_EQ(parse_catalogue(c.text, catalogue), c.report) << c.text;
    }
    FormCatalogue catalogue{};
    // The accepted variant is parsed again to look at its values: "Yes" is kept as 'Y', and both
    // the text after the fifth comma and the carriage return are dropped.
    ASSERT_EQ(parse_catalogue(cases[1].text, catalogue), "");
    EXPECT_EQ(catalogue[0].title, "Title with CR");
    EXPECT_EQ(catalogue[0].worksheet, 'Y');
    EXPECT_EQ(catalogue[0].max_copies, 7);
    EXPECT_EQ(catalogue[0].list_note, "note");
}

TEST(FormCatalogue, MissingOrShortFilesAreReported) {
    {
        FormsFixture fx;
        std::filesystem::remove(fx.dir / "b" / "NJFORMS.S94");
        EXPECT_EQ(load_catalogue(fx.s), "NJFORMS.S94 not found");
    }
    {
        FormsFixture fx;
        // One byte less than the 60 of the header is the closest size that must be refused.
        test::write_file(fx.dir / "b" / "RI94.S94", std::string(59, '\0'));
        EXPECT_EQ(load_catalogue(fx.s), "RI94.S94 is shorter than its header of screen offsets");
    }
    {
        FormsFixture fx;
        std::string header(60, '\0');
        // Offsets are four bytes each, lowest byte first, so byte 4 begins the entry of type 2.
        // Type 1 keeps offset 0 without being reported, because zero stands for a type without a
        // screen.
        header[4] = 12;  // type 2 at offset 12, inside the header
        test::write_file(fx.dir / "b" / "RI94.S94", header);
        EXPECT_EQ(load_catalogue(fx.s), "RI94.S94: the screen offset of form type 2 points into the header");
    }
}

TEST(FormCatalogue, TheCurrentDirectoryComesBeforeDriveB) {
    FormsFixture fx;
    std::string own = test::catalogue_text();
    // Just the copy on drive C is changed, so the title read back tells which of the two files was
    // used.
    own.replace(own.find("Form 1"), 6, "Mine 1");
    test::write_file(fx.dir / "c" / "NJFORMS.S94", own);
    ASSERT_EQ(load_catalogue(fx.s), "");
    EXPECT_EQ(fx.s.forms.entry(1).title, "Mine 1");
}

TEST(FormCatalogue, ShippedCatalogueHoldsTheRequiredLimits) {
    std::string text = test::read_file(std::filesystem::path(KESTRA_DATA_DIR) / "NJFORMS.S94");
    FormCatalogue catalogue{};
    ASSERT_EQ(parse_catalogue(text, catalogue), "");
    // A return has a single main form, so both main types are limited to one copy.
    EXPECT_EQ(catalogue[1].max_copies, 1);
    EXPECT_EQ(catalogue[2].max_copies, 1);
    EXPECT_EQ(catalogue[5].max_copies, 2);
    EXPECT_GE(catalogue[13].max_copies, 2);
    for (int type = 1; type < FORM_TYPES; ++type) {
        const CatalogueEntry& e = catalogue[static_cast<size_t>(type)];
        EXPECT_TRUE(e.worksheet == 'Y' || e.worksheet == 'N') << type;
        EXPECT_LE(e.short_name.size(), is_main_type(type) ? 6u : 8u) << type;
        // The short name becomes the base of a file name, so it must satisfy the DOS rules,
        // including eight characters at most. Main types are held to six.
        EXPECT_TRUE(is_dos_file_name(e.short_name + ".P94")) << type;
        // The pause prompt of printing shows a title at column 51, and the
        // forms list of a client letter puts the second title of a line at
        // column 40 of its 65 columns.
        EXPECT_LE(e.title.size(), e.worksheet == 'N' ? 25u : 30u) << type;
    }
}

}  // namespace
}  // namespace kestra
