// The return directory: reading with its cap, sorting and re-reading, the
// row annotation, the list with type-ahead and the path dialog, and loading
// the chosen return.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/scripted_keys.h"
#include "return_fixture.h"
#include "returns/load_return.h"
#include "returns/return_directory.h"
#include "returns/save_return.h"
#include "screen/video.h"

namespace kestra {
namespace {

using test::ReturnSession;
using test::write_file;
namespace fs = std::filesystem;

std::string row_text(const Session& s, int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(s.machine.video.at(row, c).ch);
    return out;
}
std::string row24(const Session& s) { return test::message_line(s.machine.video); }

// A return file's first 41 bytes: the header record with a date field and
// a client name.
std::string header(const std::string& date, const std::string& client) {
    std::string h{41, 0, 'H'};
    h += (date + std::string(13, ' ')).substr(0, 13);
    h += (client + std::string(25, ' ')).substr(0, 25);
    return h;
}

struct DirectoryTest : test::DataPathTest {
    void order(char o) { s.options.flags[1] = o; }
    // A file dated minutes after a fixed moment.
    void dated_file(const std::string& name, int minutes, const std::string& bytes = "") {
        write_file(data / name, bytes);
        fs::last_write_time(data / name, fs::file_time_type(std::chrono::hours(24 * 365 * 50)) +
                                             std::chrono::minutes(minutes));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const DirectoryEntry& e : s.returns.directory.entries) n.push_back(e.name);
        return n;
    }
};

TEST_F(DirectoryTest, SixHundredFilesListTheFirstFiveHundredSorted) {
    for (int i = 0; i < 600; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "R%03d.NJ4", i);
        dated_file(name, i);
    }
    order('4');
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 500);
    EXPECT_EQ(row24(s), "Max number of returns listed");
    EXPECT_EQ(names().front(), "R499");
    EXPECT_EQ(names().back(), "R000");
}

TEST_F(DirectoryTest, SortOrders) {
    const uint16_t d1 = pack_dos_date(1994, 4, 1), d2 = pack_dos_date(1994, 4, 2);
    const std::vector<DirectoryEntry> table{{"B", d2, 100}, {"C", d1, 200}, {"A", d2, 50}, {"D", d1, 100}};
    struct Case {
        char order;
        std::string want;
    };
    for (const Case& c :
         {Case{'1', "BCAD"}, Case{'2', "ABCD"}, Case{'3', "DCAB"}, Case{'4', "BACD"}, Case{'9', "BCAD"}}) {
        std::vector<DirectoryEntry> t = table;
        sort_directory(t, c.order);
        std::string got;
        for (const DirectoryEntry& e : t) got += e.name;
        EXPECT_EQ(got, c.want) << c.order;
    }
}

TEST_F(DirectoryTest, CachedTableServesWhileTheDirectoryHoldsTheSameFiles) {
    dated_file("ADAMS.NJ4", 1);
    dated_file("BAKER.NJ4", 2);
    order('2');
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 2);
    // A table put in another order shows whether it was read again.
    auto& entries = s.returns.directory.entries;
    std::swap(entries[0], entries[1]);
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"BAKER", "ADAMS"}));
    s.returns.directory.reread = true;
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"ADAMS", "BAKER"}));
    // A file put in from outside, one taken away and one written again are
    // each seen at the next listing, marked or not.
    write_file(data / "AARON.NJ4", "");
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 3);
    EXPECT_EQ(names().front(), "AARON");
    fs::remove(data / "BAKER.NJ4");
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"AARON", "ADAMS"}));
    const uint16_t before = s.returns.directory.entries[1].time;
    dated_file("ADAMS.NJ4", 60);
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 2);
    EXPECT_NE(s.returns.directory.entries[1].time, before);
    fs::remove(data / "AARON.NJ4");
    dated_file("BAKER.NJ4", 2);
    // Another extension is another listing.
    dated_file("ADAMS.BNJ", 3);
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".BNJ"), 1);
    // Unsorted listings read the directory every time once the change of
    // the order (a configuration change) has marked it.
    order('1');
    s.returns.directory.reread = true;
    dated_file("CLARK.NJ4", 4);
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 3);
    dated_file("DAVIS.NJ4", 5);
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 4);
    // Once no file matches, the cache is read again and found empty.
    order('2');
    for (const char* n : {"ADAMS", "BAKER", "CLARK", "DAVIS"}) fs::remove(data / (std::string(n) + ".NJ4"));
    EXPECT_EQ(read_directory(s, "C:\\DATA", ".NJ4"), 0);
    EXPECT_EQ(row24(s), "No tax returns found on data drive/path");
}

TEST_F(DirectoryTest, DatesTimesAndRowNotes) {
    EXPECT_EQ(list_date(pack_dos_date(1999, 12, 31)), "12-31-99");
    EXPECT_EQ(list_date(pack_dos_date(2003, 1, 5)), "01-05-03");
    EXPECT_EQ(list_time(pack_dos_time(9, 5, 0)), "09:05");
    write_file(data / "NAMED.NJ4", header("04/12/94", "JOHN SMITH"));
    write_file(data / "FILED.NJ4", header("D=12345", "MARY JONES"));
    write_file(data / "BLANK.NJ4", header("D=", "ANN LEE"));
    write_file(data / "SHORT.NJ4", header("04/12/94", "CUT").substr(0, 40));
    write_file(data / "OTHER.NJ4", std::string{41, 0, 'F'} + std::string(38, 'x'));
    write_file(data / "BRIEF.NJ4", std::string{20, 0, 'H'} + std::string(38, 'y'));
    struct Case {
        const char* name;
        char mode;
        std::string client;
        bool filed;
    };
    for (const Case& c : {Case{"NAMED", 'C', "JOHN SMITH", false}, Case{"FILED", 'E', "MARY JONES", true},
                          Case{"FILED", 'C', "MARY JONES", false}, Case{"BLANK", 'E', "ANN LEE", false},
                          Case{"SHORT", 'C', "", false}, Case{"OTHER", 'C', "", false},
                          Case{"BRIEF", 'C', "", false}, Case{"NONE", 'C', "", false}}) {
        const RowNote note = read_row_note(s, "C:\\DATA", c.name, c.mode);
        EXPECT_EQ(note.client, (c.client + std::string(25, ' ')).substr(0, 25)) << c.name << c.mode;
        EXPECT_EQ(note.filed, c.filed) << c.name << c.mode;
    }
    s.options.flags[2] = 'N';
    EXPECT_EQ(read_row_note(s, "C:\\DATA", "NAMED", 'C').client, std::string(25, ' '));
    EXPECT_TRUE(read_row_note(s, "C:\\DATA", "FILED", 'E').filed);
}

TEST_F(DirectoryTest, TypingPartOfANameChoosesIt) {
    for (const char* n : {"ADAMS", "BAKER", "SMITH", "SMYTHE"})
        write_file(data / (std::string(n) + ".NJ4"), header("04/12/94", n));
    order('2');
    keys("smy{Enter}");
    std::string path = s.options.data_path;
    EXPECT_EQ(choose_returns(s, path, ".NJ4", 'C'), 1);
    EXPECT_EQ(chosen_names(s), std::vector<std::string>{"SMYTHE"});
}

TEST_F(DirectoryTest, RowsShowNameDateTimeAndClient) {
    dated_file("SMITH.NJ4", 0, header("04/12/94", "JOHN SMITH"));
    std::string path = s.options.data_path;
    s.machine.set_keys(std::make_unique<ScriptedKeys>(""));
    EXPECT_THROW(list_returns(s, read_directory(s, path, ".NJ4"), path, 'C'), ScriptEnded);
    const DirectoryEntry& e = s.returns.directory.entries[0];
    EXPECT_EQ(row_text(s, 6, 9, 13), "SMITH");
    EXPECT_EQ(row_text(s, 6, 20, 27), list_date(e.date));
    EXPECT_EQ(row_text(s, 6, 29, 33), list_time(e.time));
    EXPECT_EQ(row_text(s, 6, 37, 46), "JOHN SMITH");
    EXPECT_EQ(row_text(s, 3, 18, 24), "C:\\DATA");
}

// The list takes the working rows for itself: whatever stood there before
// (here a screen full of shade blocks) is gone beside its frame and between its
// frame texts, in both the single and the marking list.
TEST_F(DirectoryTest, ListStandsCleanOverTheScreenBeneath) {
    write_file(data / "SMITH.NJ4", header("04/12/94", "JOHN SMITH"));
    for (const char mode : {'C', 'D'}) {
        SCOPED_TRACE(mode);
        fill_rect(s.screen, 1, 1, 25, 80, 0xB0, 0x17);
        std::string path = s.options.data_path;
        keys("");
        EXPECT_THROW(list_returns(s, read_directory(s, path, ".NJ4"), path, mode), ScriptEnded);
        for (int row = 3; row <= 22; ++row)
            EXPECT_EQ(row_text(s, row, 1, 80).find('\xB0'), std::string::npos) << "row " << row;
        EXPECT_EQ(row_text(s, 4, 6, 52), "F3 Change Drive/Path         Search: [        ]");
    }
}

TEST_F(DirectoryTest, PathWithoutReturnsPutsTheOldPathBack) {
    write_file(data / "SMITH.NJ4", header("04/12/94", "JOHN SMITH"));
    fs::create_directories(r.c / "EMPTY");
    keys("{F3}C:\\EMPTY{Enter}");
    std::string path = s.options.data_path;
    EXPECT_EQ(choose_returns(s, path, ".NJ4", 'C'), 1);
    EXPECT_EQ(path, "C:\\DATA");
    EXPECT_TRUE(chosen_names(s).empty());
    EXPECT_EQ(row24(s), "No tax returns found on data drive/path");
}

// Esc or F10 in the path dialog leaves the path as it was and lists it
// again, whatever was typed: a path that is not there does not hold the
// preparer in the dialog.
TEST_F(DirectoryTest, PathDialogCancelledListsTheSamePath) {
    write_file(data / "SMITH.NJ4", header("04/12/94", "JOHN SMITH"));
    for (const char* script : {"{F3}{Esc}{Esc}", "{F3}Q:\\NOPE{Esc}{Esc}", "{F3}C:\\NOPE{F10}{Esc}"}) {
        keys(script);
        std::string path = s.options.data_path;
        EXPECT_EQ(choose_returns(s, path, ".NJ4", 'D'), LIST_CANCELLED) << script;
        EXPECT_EQ(path, "C:\\DATA") << script;
    }
}

// Every return file of the data path is in the lists, those put there
// after a listing included; a damaged one shows no client name, and loading
// it gives message 28 and leaves no return in memory.
TEST_F(DirectoryTest, DamagedFilesAreListedAndRefuseToLoad) {
    s.shell.client_name = "ANN GOOD" + std::string(17, ' ');
    ASSERT_EQ(store_return_file(s, "C:\\DATA", "GOOD", false), 1);
    order('2');
    std::string path = s.options.data_path;
    ASSERT_EQ(read_directory(s, path, ".NJ4"), 1);
    const std::string whole = test::read_file(data / "GOOD.NJ4");
    std::string random(300, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"CUT", whole.substr(0, whole.size() - 5)},
        {"EMPTY", ""},
        {"HEADER", whole.substr(0, 41)},
        {"NOISE", random},
        {"lower", whole.substr(0, 60)},
    };
    for (const auto& [name, bytes] : damaged) write_file(data / (name + ".nj4"), bytes);
    keys("");
    EXPECT_THROW(list_returns(s, read_directory(s, path, ".NJ4"), path, 'D'), ScriptEnded);
    EXPECT_EQ(names(), (std::vector<std::string>{"CUT", "EMPTY", "GOOD", "HEADER", "LOWER", "NOISE"}));
    // The rows in name order; a file that begins with a whole header is named.
    const char* clients[] = {"ANN GOOD", "", "ANN GOOD", "ANN GOOD", "ANN GOOD", ""};
    for (int row = 6; row <= 11; ++row) {
        SCOPED_TRACE(row_text(s, row, 9, 16));
        EXPECT_EQ(row_text(s, row, 37, 61), (clients[row - 6] + std::string(25, ' ')).substr(0, 25));
    }
    for (const char* name : {"CUT", "EMPTY", "HEADER", "NOISE", "LOWER"}) {
        ASSERT_EQ(new_return(s, 1), 1);
        EXPECT_EQ(load_return(s, name), 0) << name;
        EXPECT_EQ(row24(s), "Error loading tax return") << name;
        EXPECT_EQ(s.forms.instances[0].type, 0) << name;
    }
}

// The restore list names the client of a backup whose return is gone from
// the backup itself.
TEST_F(DirectoryTest, RestoreListNamesTheClientOfABackupWithoutItsReturn) {
    write_file(data / "SMITH.BNJ", header("04/12/94", "JOHN SMITH"));
    write_file(data / "JONES.BNJ", header("04/12/94", "MARY JONES (OLD)"));
    write_file(data / "JONES.NJ4", header("04/13/94", "MARY JONES"));
    EXPECT_EQ(read_row_note(s, "C:\\DATA", "SMITH", 'R').client, "JOHN SMITH" + std::string(15, ' '));
    EXPECT_EQ(read_row_note(s, "C:\\DATA", "JONES", 'R').client, "MARY JONES" + std::string(15, ' '));
    // The other lists read the return alone.
    EXPECT_EQ(read_row_note(s, "C:\\DATA", "SMITH", 'D').client, std::string(25, ' '));
}

TEST_F(DirectoryTest, LoadingAChosenReturnAndDroppingABadOne) {
    ASSERT_EQ(add_form(s, 6), 1);
    ASSERT_EQ(store_return_file(s, "C:\\DATA", "SMITH", false), 1);
    ASSERT_EQ(new_return(s, 2), 1);
    keys("{Enter}");
    ASSERT_EQ(choose_and_load_return(s), 1);
    EXPECT_EQ(s.forms.instances[0].type, 1);
    EXPECT_EQ(s.forms.instances.highest, 1);
    EXPECT_EQ(s.shell.return_name, "SMITH   ");

    const std::string whole = test::read_file(data / "SMITH.NJ4");
    write_file(data / "SMITH.NJ4", whole.substr(0, whole.size() - 5));
    EXPECT_EQ(load_return(s, "SMITH"), 0);
    EXPECT_EQ(row24(s), "Error loading tax return");
    EXPECT_EQ(s.forms.instances[0].type, 0);
}

}  // namespace
}  // namespace kestra
