// kestra-batch --json: the listings as one JSON object each, holding what
// the text listings hold; and the client name that calc and import give the
// return file's header.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra {
namespace {

using nlohmann::json;
using test::ProgramResult;

struct BatchJson : ::testing::Test {
    test::TempDir home;
    ProgramResult batch(const std::vector<std::string>& args) {
        return test::run_program(KESTRA_BATCH, args, {{"KESTRA_HOME", home.path().string()}});
    }
    json batch_json(const std::vector<std::string>& args, int status = 0) {
        const ProgramResult r = batch(args);
        EXPECT_EQ(r.exit_code, status) << r.err;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one object on one line";
        return json::parse(r.out);
    }
    std::string path(const std::string& name) const { return (home / name).string(); }
};

// The text listing's lines rebuilt from the JSON object.
std::string listing_of(const json& r) {
    std::string out;
    for (const json& form : r.at("forms"))
        for (const json& f : form.at("fields"))
            out += std::to_string(form.at("type").get<int>()) + "." +
                   std::to_string(form.at("copy").get<int>()) + ":" +
                   std::to_string(f.at("index").get<int>()) + "\t" +
                   (f.at("name").is_null() ? "-" : f.at("name").get<std::string>()) + "\t" +
                   f.at("value").get<std::string>() + "\n";
    return out;
}

TEST_F(BatchJson, AReturnHoldsWhatItsListingHolds) {
    // A joint return with statements on lines 50 and 51, two copies of one type.
    const std::vector<std::string> assignments = {"0=SMITH", "22=2", "13.1@50:3=Salary", "13.1@50:4=52000",
                                                  "13.2@51:4=7"};
    std::vector<std::string> calc = {"calc", "--save", path("SMITH.NJ4")};
    calc.insert(calc.end(), assignments.begin(), assignments.end());
    const ProgramResult text = batch(calc);
    ASSERT_EQ(text.exit_code, 0) << text.err;

    calc.push_back("--json");
    const json r = batch_json(calc);
    EXPECT_EQ(listing_of(r), text.out);
    EXPECT_EQ(r.at("forms").at(0).at("type"), 1);
    bool second_copy = false;
    for (const json& form : r.at("forms")) second_copy |= form.at("type") == 13 && form.at("copy") == 2;
    EXPECT_TRUE(second_copy);

    const json shown = batch_json({"show", "--json", path("SMITH.NJ4")});
    EXPECT_EQ(shown.at("return"), "SMITH");
    EXPECT_EQ(shown.at("forms"), r.at("forms"));
}

// A listing longer than the blocks it is written in (a full statement on
// each of sixteen lines) loses and repeats no line at their edges, shown as
// calc printed it.
TEST_F(BatchJson, AListingLongerThanItsBlocksHoldsEveryLine) {
    std::vector<std::string> calc = {"calc", "--save", path("LARGE.NJ4"), "0=SMITH", "50=52000"};
    int copy = 0;
    for (const int line : {51, 52, 53, 59, 60, 62, 63, 64, 77, 83, 86, 87, 88, 89, 90, 91}) {
        const std::string statement = "13." + std::to_string(++copy) + "@" + std::to_string(line) + ":";
        // The description and amount of each line of the three pages.
        for (const auto& [first, last] : {std::pair{3, 31}, std::pair{36, 64}, std::pair{69, 97}})
            for (int field = first; field <= last; field += 2) {
                calc.push_back(statement + std::to_string(field) + "=DETAIL OF LINE " +
                               std::to_string(field));
                calc.push_back(statement + std::to_string(field + 1) + "=" +
                               std::to_string(line * 100 + field));
            }
    }
    const ProgramResult text = batch(calc);
    ASSERT_EQ(text.exit_code, 0) << text.err;
    EXPECT_GT(text.out.size(), 32768u);
    EXPECT_EQ(batch({"show", "--recalc", path("LARGE.NJ4")}).out, text.out);
    EXPECT_EQ(listing_of(batch_json({"show", "--json", path("LARGE.NJ4")})), text.out);
}

TEST_F(BatchJson, TextsOfTheScreensCodePageBecomeUtf8) {
    // 0x82 is e-acute on the screen; 0x01 shows as a face.
    const json r = batch_json({"calc", "--json", "0=CAF\x82 \x01"});
    EXPECT_EQ(r.at("forms").at(0).at("fields").at(0).at("value"), "CAF\u00E9 \u263A");
    const json named = batch_json({"calc", "--json", "--client=DUB\x82, ANN"});
    EXPECT_EQ(named.at("client"), "DUB\u00E9, ANN");
}

TEST_F(BatchJson, FieldsOfAFormTypeAsTheTextGivesThem) {
    const ProgramResult text = batch({"fields", "13"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    const json r = batch_json({"fields", "13", "--json"});
    EXPECT_EQ(r.at("type"), 13);
    std::string rebuilt;
    for (const json& f : r.at("fields"))
        rebuilt += std::to_string(f.at("index").get<int>()) + "\t" + f.at("kind").get<std::string>() + "\t" +
                   std::to_string(f.at("length").get<int>()) + "\t" +
                   (f.at("protected").get<bool>() ? "P" : "-") + "\t" +
                   std::to_string(f.at("supporting_type").get<int>()) + "\t" +
                   (f.at("tag").is_null() ? "-" : f.at("tag").get<std::string>()) + "\n";
    EXPECT_EQ(rebuilt, text.out);
}

TEST_F(BatchJson, AuditFindingsCarryTheirCodesAndTextsAndTheStatusSaysWhetherThereAreAny) {
    const std::string file = path("SMITH.NJ4");
    ASSERT_EQ(batch({"calc", "--save", file, "0=JOHN", "1=SMITH", "2=123-45-6789", "5=04/12/50",
                     "16=12 MAIN ST", "17=TRENTON", "18=NJ", "19=08601", "20=1101", "22=5", "26=93"})
                  .exit_code,
              0);
    const ProgramResult text = batch({"audit", file});
    ASSERT_EQ(text.exit_code, 4);
    const json r = batch_json({"audit", "--json", file}, 4);
    EXPECT_EQ(r.at("return"), "SMITH");
    ASSERT_EQ(r.at("findings").size(), 1u);
    const json& finding = r.at("findings").at(0);
    EXPECT_EQ(finding.at("code"), "107");
    // The report's lines are the finding's text, a blank line after it.
    EXPECT_EQ(finding.at("text").get<std::string>() + "\n\n", text.out);

    ASSERT_EQ(batch({"calc", "--save", file, "0=JOHN", "1=SMITH", "2=123-45-6789", "5=04/12/50",
                     "16=12 MAIN ST", "17=TRENTON", "18=NJ", "19=08601", "20=1101"})
                  .exit_code,
              0);
    EXPECT_EQ(batch_json({"audit", "--json", file}).at("findings"), json::array());
}

TEST_F(BatchJson, TheClientNameGoesIntoTheReturnFilesHeader) {
    const std::string file = path("SMITH.NJ4");
    ASSERT_EQ(batch({"calc", "--client", "SMITH, JOHN", "--save", file, "0=JOHN"}).exit_code, 0);
    EXPECT_EQ(batch_json({"show", "--json", file}).at("client"), "SMITH, JOHN");
    EXPECT_EQ(test::read_file(file).substr(3 + 8 + 5, 25), "SMITH, JOHN              ");

    // The federal file's name, unless one is given.
    test::write_file(home / "fed.txt", "name CARTER, JIM\nend\n");
    ASSERT_EQ(batch({"r94", path("fed.txt"), path("CARTER.R94")}).exit_code, 0);
    EXPECT_EQ(batch_json({"import", "--json", path("CARTER.R94")}).at("client"), "CARTER, JIM");
    EXPECT_EQ(batch_json({"import", "--json", "--client", "CARTER, ROSE", path("CARTER.R94")}).at("client"),
              "CARTER, ROSE");

    const ProgramResult long_name = batch({"calc", "--client", std::string(26, 'A')});
    EXPECT_EQ(long_name.exit_code, 2);
    EXPECT_NE(long_name.err.find("at most 25 characters"), std::string::npos);
}

}  // namespace
}  // namespace kestra

#endif
