// The shipped help files and messages against what the program asks of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>

#include "calc/recalc.h"
#include "calc/tax_constants.h"
#include "calc/tax_schedules.h"
#include "forms/field_values.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "help/audit_report.h"
#include "help/help_file.h"
#include "help/help_text.h"
#include "help/message_file.h"
#include "return_fixture.h"
#include "test_support.h"

namespace kestra {
namespace {

const std::filesystem::path DATA = KESTRA_DATA_DIR;

// The topics a stream marks, read record by record up to its end mark.
std::set<int> marked_topics(const std::string& bytes, size_t from) {
    std::set<int> topics;
    size_t i = from;
    while (i < bytes.size() && bytes[i] != '~') {
        if (bytes[i] == '^' && i + 1 < bytes.size()) {
            topics.insert(static_cast<uint8_t>(bytes[i + 1]));
            i += 2;
        } else {
            i = bytes.find('\xFF', i);
            if (i == std::string::npos) break;
            ++i;
        }
    }
    return topics;
}

uint32_t form_offset(const std::string& file, int type) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = (v << 8) | static_cast<uint8_t>(file[static_cast<size_t>((type - 1) * 4 + b)]);
    return v;
}

HelpState loaded(const std::string& name, int type) {
    HelpState h;
    DosFile f(std::fopen((DATA / name).c_str(), "rb"));
    EXPECT_NE(f.stream(), nullptr) << name;
    if (f.stream() != nullptr) {
        EXPECT_EQ(read_help_file(f, type, h), 0) << name << " type " << type;
    }
    return h;
}

// Every line fits the window: switches inside a line take a column.
void expect_lines_fit(const HelpState& h, const std::string& what) {
    for (size_t at = 0; at < h.text_end; at = next_help_line(h, at)) {
        bool highlight = false;
        EXPECT_LE(expand_help_line(help_line_at(h, at), highlight).size(), 56U) << what;
        EXPECT_FALSE(highlight) << what << ": highlight left on";
    }
}

TEST(HelpData, EveryFormTypeWithAScreenHasHelpForEveryPageOfItsScreen) {
    test::ReturnSession r{1};
    const std::string file = test::read_file(DATA / "RI94.H94");
    ASSERT_GE(file.size(), 60U);
    std::vector<int> without_help;
    for (int type = 1; type <= 14; ++type) {
        if (r.s.screen.store.info[static_cast<size_t>(type)].screen_offset == 0 ||
            !load_form_screen(r.s, type))
            continue;
        const int pages = r.s.screen.store.info[static_cast<size_t>(type)].page_count;
        const uint32_t offset = form_offset(file, type);
        if (offset == 0) {
            without_help.push_back(type);
            continue;
        }
        const std::set<int> topics = marked_topics(file, offset);
        for (int p = 1; p <= pages; ++p) EXPECT_TRUE(topics.count(p)) << "form " << type << " page " << p;
        const HelpState h = loaded("RI94.H94", type);
        EXPECT_EQ(h.topic[1], 0U) << "form " << type << " starts with topic 1";
        expect_lines_fit(h, "form " + std::to_string(type));
    }
    EXPECT_EQ(without_help, std::vector<int>{}) << "form types without help in RI94.H94";
}

TEST(HelpData, EveryGeneralTopicTheHelpMenuNamesExists) {
    test::ReturnSession r{1};
    Screen& scr = r.s.screen;
    scr.store.menu_file = "NJSCRN3.S94";
    scr.store.menu_loaded = false;
    ASSERT_EQ(load_screen(scr, 0), 1);
    std::set<char> choices;
    for (int i = scr.store.page_text_begin(0, 10); i < scr.store.page_text_end(0, 10); ++i) {
        const ScreenText& t = scr.store.menu.texts[static_cast<size_t>(i)];
        if (t.is_menu()) choices.insert(t.text[0]);
    }
    EXPECT_EQ(choices, (std::set<char>{'1', '2', '3', '4', '5', '6', '7', '8', 'Q'}));

    EXPECT_EQ(marked_topics(test::read_file(DATA / "NJSCRN1.H94"), 0), (std::set<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(marked_topics(test::read_file(DATA / "NJSCRN2.H94"), 0), std::set<int>{4});
    for (const char* name : {"NJSCRN1.H94", "NJSCRN2.H94"}) {
        const HelpState h = loaded(name, 0);
        EXPECT_GT(h.text_end, 0U) << name;
        expect_lines_fit(h, name);
    }
}

TEST(HelpData, EveryAuditCodeHasItsTextInTheMessageFile) {
    const std::vector<std::string> lines = message_file_lines(test::read_file(DATA / "RI94.MSG"));
    for (std::string_view code : AUDIT_CODES) {
        std::vector<std::string> text;
        EXPECT_TRUE(find_message(lines, code, text)) << code;
        EXPECT_FALSE(text.empty()) << code;
    }
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '#') continue;
        EXPECT_LE(line.size(), 56U) << line;
        EXPECT_TRUE(line.empty() || (line[0] != '^' && line[0] != '~')) << line;
        EXPECT_EQ(line.find('\xFF'), std::string::npos) << line;
    }
}

// Every topic of the shipped help files as one text each, its lines joined
// by blanks, named for the failure messages.
std::vector<std::pair<std::string, std::string>> topic_texts() {
    std::vector<std::pair<std::string, std::string>> topics;
    auto add = [&](const std::string& name, const HelpState& h) {
        std::set<size_t> starts(h.topic.begin(), h.topic.end());
        starts.insert(h.text_end);
        for (auto from = starts.begin(); std::next(from) != starts.end(); ++from) {
            std::string text;
            for (size_t at = *from; at < *std::next(from); at = next_help_line(h, at))
                text += help_line_text(help_line_at(h, at)) + " ";
            topics.emplace_back(name + " at line offset " + std::to_string(*from), text);
        }
    };
    const std::string file = test::read_file(DATA / "RI94.H94");
    for (int type = 1; type <= 14; ++type)
        if (file.size() >= 60 && form_offset(file, type) != 0)
            add("RI94.H94 form " + std::to_string(type), loaded("RI94.H94", type));
    for (const char* name : {"NJSCRN1.H94", "NJSCRN2.H94"}) add(name, loaded(name, 0));
    return topics;
}

// A dollar figure of the text, in cents.
struct Figure {
    int64_t cents;
    size_t end;  // just past the figure in the text
};
std::vector<Figure> dollar_figures(const std::string& text) {
    static const std::regex DOLLARS(R"(\$([0-9]{1,3}(,[0-9]{3})*)(\.([0-9]{2}))?)");
    std::vector<Figure> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), DOLLARS); it != std::sregex_iterator();
         ++it) {
        std::string digits = (*it)[1].str();
        std::erase(digits, ',');
        const int64_t cents = std::stoll(digits) * 100 + ((*it)[4].matched ? std::stoll((*it)[4].str()) : 0);
        out.push_back({cents, static_cast<size_t>(it->position() + it->length())});
    }
    return out;
}

// The amounts and rates of the calculation that help may quote.
std::set<int64_t> calculation_amounts() {
    std::set<int64_t> amounts = {MINIMUM_INCOME,
                                 MINIMUM_INCOME_SEPARATE,
                                 EXEMPTION_1000,
                                 EXEMPTION_1500,
                                 PENSION_LIMIT_JOINT,
                                 PENSION_LIMIT_SEPARATE,
                                 PENSION_LIMIT_SINGLE,
                                 EARNED_INCOME_LIMIT,
                                 SPECIAL_EXCLUSION_SINGLE,
                                 SPECIAL_EXCLUSION_JOINT,
                                 UNEMPLOYMENT_CONTRIBUTION_MAX,
                                 DISABILITY_CONTRIBUTION_MAX,
                                 REBATE_INCOME_LIMIT,
                                 ESTIMATE_MINIMUM + 1,  // "under" the next cent
                                 TAX_TABLE_FLOOR,
                                 TAX_TABLE_CEILING,
                                 TAX_TABLE_BRACKET};
    for (TaxSchedule schedule : {TaxSchedule(SCHEDULE_1994_SINGLE), TaxSchedule(SCHEDULE_1994_JOINT),
                                 TaxSchedule(SCHEDULE_1995_SINGLE), TaxSchedule(SCHEDULE_1995_JOINT)})
        for (const TaxRateRow& row : schedule)
            if (row.limit > 0) amounts.insert(row.limit);
    return amounts;
}
std::vector<double> calculation_rates() {
    std::vector<double> rates = {MEDICAL_RATE / 100.0};
    for (TaxSchedule schedule : {TaxSchedule(SCHEDULE_1994_SINGLE), TaxSchedule(SCHEDULE_1994_JOINT),
                                 TaxSchedule(SCHEDULE_1995_SINGLE), TaxSchedule(SCHEDULE_1995_JOINT)})
        for (const TaxRateRow& row : schedule)
            if (row.limit >= 0) rates.push_back(row.rate * 100.0);
    return rates;
}

// Amounts the forms print for the taxpayer's own choice (the election fund's
// $1, the memorial fund's suggested gifts): no calculation uses them.
const std::set<int64_t> CHOICES_ON_THE_FORMS = {100, 500, 1000};

TEST(HelpData, EveryAmountAndRateAHelpTopicQuotesIsOneTheCalculationUses) {
    const std::set<int64_t> amounts = calculation_amounts();
    const std::vector<double> rates = calculation_rates();
    static const std::regex PERCENT(R"(([0-9]+(\.[0-9]+)?)%)");
    int figures = 0;
    for (const auto& [name, text] : topic_texts()) {
        for (const Figure& f : dollar_figures(text)) {
            ++figures;
            EXPECT_TRUE(amounts.count(f.cents) || CHOICES_ON_THE_FORMS.count(f.cents))
                << name << ": $" << f.cents / 100.0 << " in \""
                << text.substr(f.end - std::min<size_t>(f.end, 60), 90) << "\"";
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), PERCENT); it != std::sregex_iterator();
             ++it) {
            ++figures;
            const double rate = std::stod((*it)[1].str());
            EXPECT_TRUE(
                std::any_of(rates.begin(), rates.end(), [&](double r) { return std::abs(r - rate) < 1e-4; }))
                << name << ": " << (*it)[0].str();
        }
    }
    EXPECT_GT(figures, 40);
}

// The figures the calculation gives each filing status: the pension
// exclusion limit and the other retirement income special exclusion of a
// taxpayer 62 or older, and the income at or below which no tax is due.
struct StatusFigures {
    int32_t pension_limit = 0;
    int32_t special_exclusion = 0;
    int32_t minimum_income = 0;
};
StatusFigures figures_of_status(char status) {
    test::ReturnSession r{1};
    Session& s = r.s;
    uint8_t* m = s.forms.main_area.data();
    write_value(m, f1::filing_status, status);
    write_value(m, f1::tp_birth_date, "01/01/20");
    write_value(m, f1::pensions, 5000000);
    recalc_all(s, 0);
    StatusFigures out;
    EXPECT_EQ(s.forms.entry(12).instance_count, 1) << status;
    EXPECT_EQ(s.forms.entry(11).instance_count, 1) << status;
    out.pension_limit = read_value(m, f1::pension_exclusion);
    swap_work_area(s, 11);
    write_value(s.forms.work_area.data(), f11::answer, 'N');
    recalc_all(s, 0);
    swap_work_area(s, 11);
    out.special_exclusion = read_value(s.forms.work_area.data(), f11::special_exclusion);
    // The highest gross income that owes no tax, on a return without the
    // exclusions of age.
    test::ReturnSession plain{1};
    uint8_t* p = plain.s.forms.main_area.data();
    write_value(p, f1::filing_status, status);
    for (int32_t income : {MINIMUM_INCOME_SEPARATE, MINIMUM_INCOME}) {
        write_value(p, f1::wages, income);
        recalc_all(plain.s, 0);
        const bool free_at = read_value(p, f1::tax) == 0;
        write_value(p, f1::wages, income + 1);
        recalc_all(plain.s, 0);
        if (free_at && read_value(p, f1::tax) != 0) out.minimum_income = income;
    }
    return out;
}

// Where help names filing statuses beside an amount (up to the next amount
// or the end of the sentence), the amount is the one the calculation gives
// every status named, for one of the figures above; and a topic that quotes
// an exclusion by filing status names all five.
TEST(HelpData, AnAmountQuotedForFilingStatusesIsTheOneTheCalculationGivesThem) {
    const std::pair<const char*, char> NAMES[] = {
        {"single", '1'}, {"joint", '2'}, {"separate", '3'}, {"head of household", '4'}, {"widow(er)", '5'},
    };
    std::map<char, StatusFigures> by_status;
    for (char status = '1'; status <= '5'; ++status) by_status[status] = figures_of_status(status);
    using Pick = int32_t StatusFigures::*;
    const std::array<Pick, 3> picks = {&StatusFigures::pension_limit, &StatusFigures::special_exclusion,
                                       &StatusFigures::minimum_income};
    constexpr size_t EXCLUSIONS = 2;  // the first two picks
    int clauses = 0;
    for (const auto& [name, text] : topic_texts()) {
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        std::array<std::set<char>, 3> named_for;
        for (const Figure& f : dollar_figures(text)) {
            const size_t stop = std::min(lower.find('$', f.end), lower.find(". ", f.end));
            std::string clause =
                lower.substr(f.end, stop == std::string::npos ? std::string::npos : stop - f.end);
            // "a spouse on a joint return" tells whose amount, not a status's.
            for (size_t at; (at = clause.find("joint return")) != std::string::npos;) clause.erase(at, 12);
            std::vector<char> named;
            for (const auto& [word, status] : NAMES)
                if (clause.find(word) != std::string::npos) named.push_back(status);
            if (named.empty()) continue;
            ++clauses;
            bool agrees = false;
            for (size_t k = 0; k < picks.size(); ++k) {
                const Pick p = picks[k];
                if (std::all_of(named.begin(), named.end(),
                                [&](char st) { return by_status[st].*p == f.cents; })) {
                    agrees = true;
                    named_for[k].insert(named.begin(), named.end());
                }
            }
            EXPECT_TRUE(agrees) << name << ": $" << f.cents / 100.0 << " for \"" << clause << "\"";
        }
        for (size_t k = 0; k < EXCLUSIONS; ++k) {
            if (!named_for[k].empty()) {
                EXPECT_EQ(named_for[k].size(), 5U)
                    << name << ": an exclusion quoted for some filing statuses only";
            }
        }
    }
    EXPECT_GE(clauses, 6);
}

}  // namespace
}  // namespace kestra
