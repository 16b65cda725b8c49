// The "Prime" key: the federal files of the federal link directory listed
// with their client names, the chosen one imported, and the ways out
// (cancelled list, no files, a drive that is not mapped, a file that
// cannot be read or is damaged).
#include <gtest/gtest.h>

#include <filesystem>

#include "entry/form_entry.h"
#include "import/prime_return.h"
#include "import_fixture.h"
#include "platform/scripted_keys.h"
#include "screen/video.h"

namespace kestra {
namespace {

struct PrimeTest : test::FederalImport<1> {
    std::filesystem::path federal = r.c / "FED";
    void SetUp() override {
        test::FederalImport<1>::SetUp();
        std::filesystem::create_directories(federal);
        s.options.federal_dir = "C:\\FED";
        ASSERT_EQ(load_screen(s.screen, 0), 1);
        s.entry.actions.federal_import = [](Session& session) { prime_return(session); };
    }
    void file(const std::string& name, std::string_view text) {
        const std::vector<uint8_t> bytes = test::r94(text);
        test::write_file(federal / name, std::string(bytes.begin(), bytes.end()));
    }
    void keys(const std::string& script) { s.machine.set_keys(std::make_unique<ScriptedKeys>(script)); }
    int prime(const std::string& script) {
        keys(script);
        return prime_return(s);
    }
    bool shows(const std::string& text) const {
        for (int row = 1; row <= 25; ++row) {
            std::string line;
            for (int col = 1; col <= 80; ++col) line += static_cast<char>(s.machine.video.at(row, col).ch);
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::string row24() const { return test::message_line(s.machine.video); }
};

TEST_F(PrimeTest, TheChosenFileIsImported) {
    file("ADAMS.R94", "name ADAMS, ANN\n1 0 A ANN\n");
    file("BAKER.R94", "name BAKER, BOB\n1 0 A BOB\n1 107 $ 10.00\n");
    EXPECT_EQ(prime("{Down}{Enter}"), 1);
    EXPECT_EQ(get(f1::text(0)), "BOB                 ");
    EXPECT_EQ(get(f1::amount(51)), 1000);
    EXPECT_EQ(s.shell.client_name, "BAKER, BOB               ");
    EXPECT_EQ(s.forms.current_type, 1);
}

TEST_F(PrimeTest, TheListShowsTheClientNames) {
    file("ADAMS.R94", "name ADAMS, ANN\n1 0 A ANN\n");
    auto script = std::make_unique<ScriptedKeys>("{Dump}{Esc}");
    bool listed = false;
    script->on_dump = [&] { listed = shows("ADAMS") && shows("ADAMS, ANN"); };
    s.machine.set_keys(std::move(script));
    EXPECT_EQ(prime_return(s), 27);
    EXPECT_TRUE(listed);
}

TEST_F(PrimeTest, WaysOutLeaveTheReturnAsItWas) {
    set(f1::text(0), "TYPED");
    const test::ReturnState before = test::state_of(s);
    // No federal file in the directory.
    EXPECT_EQ(prime(""), 27);
    EXPECT_EQ(row24(), "No tax returns found on data drive/path");
    // The list cancelled.
    file("ADAMS.R94", "1 0 A ANN\n");
    EXPECT_EQ(prime("{Esc}"), 27);
    // A damaged file.
    test::write_file(federal / "ADAMS.R94", std::string("\x05\x00\x46\x01", 4));
    EXPECT_EQ(prime("{Enter}"), 27);
    EXPECT_EQ(row24(), "Error loading tax return");
    // A link path on a drive that is not mapped.
    s.options.federal_dir = "Q:\\FED";
    EXPECT_EQ(prime(""), 27);
    EXPECT_EQ(row24(), "Drive and/or path invalid.");
    EXPECT_TRUE(test::state_of(s) == before);
}

TEST_F(PrimeTest, F3AndTheActionMenuImportFromFormEntry) {
    file("ADAMS.R94", "1 0 A ANN\n1 107 $ 10.00\n");
    for (const char* script : {"{F3}{Enter}", "{F5}P{Enter}"}) {
        set(f1::text(0), "TYPED");
        s.forms.saved = true;
        keys(script);
        try {
            form_entry(s, 0);
        } catch (const ScriptEnded&) {}
        EXPECT_EQ(get(f1::text(0)), "ANN                 ") << script;
        EXPECT_FALSE(s.forms.saved) << script;
        EXPECT_TRUE(shows("ANN")) << script;
    }
}

TEST_F(PrimeTest, TaxExchangeFilesAreListedBesideTheFederalFilesAndImported) {
    file("ADAMS.R94", "name ADAMS, ANN\n1 0 A ANN\n");
    test::write_file(
        federal / "baker.txf",
        "V042\r\nAQuicken\r\n^\r\nTS\r\nN287\r\nC1\r\n$12.50\r\n^\r\nTS\r\nN260\r\nC1\r\n$3.00\r\n^");
    auto script = std::make_unique<ScriptedKeys>("{Dump}{Down}{Enter}{Dump}{Esc}");
    std::vector<bool> seen;
    script->on_dump = [&] {
        seen.push_back(seen.empty()
                           ? shows("ADAMS, ANN") && shows("BAKER") && shows("Tax Exchange Format file")
                           : shows("Not imported from the TXF file:") &&
                                 shows("Ref. 260, copy 1: 3.00 has no NJ-1040 line"));
    };
    s.machine.set_keys(std::move(script));
    EXPECT_EQ(prime_return(s), 1);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_EQ(get(f1::amount(51)), 1250);
    EXPECT_FALSE(s.forms.saved);
}

TEST_F(PrimeTest, ATaxExchangeFileThatIsDamagedNamesItsLineAndChangesNothing) {
    set(f1::amount(51), 700);
    const test::ReturnState before = test::state_of(s);
    test::write_file(federal / "BAKER.TXF", "V042\n^\nTS\nN287\n$12,50\n^\n");
    EXPECT_EQ(prime("{Enter}"), 27);
    EXPECT_EQ(row24(), "TXF line 5: amount is not a number");
    EXPECT_TRUE(test::state_of(s) == before);
}

}  // namespace
}  // namespace kestra
