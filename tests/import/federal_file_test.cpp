// The federal file's framing: records up to the end record, the return
// file's fee record passed over, and every damaged or cut framing refused
// as a whole.
#include <gtest/gtest.h>

#include "import/federal_file.h"
#include "import_fixture.h"

namespace kestra {
namespace {

// A file read, with its records (which point into the file's bytes).
struct ReadFile {
    std::optional<FederalFile> file;
    std::vector<FederalRecord> records;
    explicit operator bool() const { return file.has_value(); }
};

ReadFile read(const std::vector<uint8_t>& bytes) {
    ReadFile r;
    size_t pos = 0;
    r.file = read_federal_file(test::source_of(bytes, pos));
    if (r.file) r.file->for_each([&r](const FederalRecord& record) { r.records.push_back(record); });
    return r;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<uint8_t> END_RECORD = {3, 0, 'S'};

// The records of a text without the end record the file closes with.
std::vector<uint8_t> records_of(std::string_view text) {
    std::vector<uint8_t> bytes = test::r94(text);
    bytes.resize(bytes.size() - END_RECORD.size());
    return bytes;
}

TEST(FederalFile, RecordsInFileOrder) {
    const auto file = read(test::r94("name DOE, JANE\n1 0 A JANE\n1 107 $ -12.34\n\n43 44 I 7\nend\n"));
    ASSERT_TRUE(file);
    const auto& r = file.records;
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].type, FederalRecordType::Header);
    EXPECT_EQ(r[0].value().text(25), "DOE, JANE                ");
    EXPECT_EQ(r[1].type, FederalRecordType::Form);
    EXPECT_EQ(r[1].form_code, 1);
    EXPECT_EQ(r[1].copy, 1);
    EXPECT_EQ(r[2].field, 0);
    EXPECT_EQ(r[2].kind, 'A');
    EXPECT_EQ(r[2].value().text(20), "JANE");
    EXPECT_EQ(r[3].value().amount(), -1234);
    EXPECT_EQ(r[4].type, FederalRecordType::Form);
    EXPECT_EQ(r[4].form_code, 43);
    EXPECT_EQ(r[5].value().integer(), 7);
}

TEST(FederalFile, NothingIsReadAfterAnEndRecord) {
    for (const char* end : {"end S", "end I", "end B"}) {
        const auto file = read(test::r94(std::string("1 0 A A\n") + end + "\n\n1 1 A B\n"));
        ASSERT_TRUE(file) << end;
        EXPECT_EQ(file.records.size(), 2u) << end;
    }
    // Bytes after the end record are not even looked at.
    const auto file = read(test::r94("1 0 A A\nend\n") + std::vector<uint8_t>{0xFF, 0xFF, 1});
    ASSERT_TRUE(file);
    EXPECT_EQ(file.records.size(), 2u);
}

TEST(FederalFile, AFileWrittenWithoutAnEndLineEndsWithAnEndRecord) {
    const std::vector<uint8_t> bytes = test::r94("1 0 A A\n1 1 A B\n\n2 0 A C\n");
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()), END_RECORD);
    const auto file = read(bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file.records.size(), 5u);
}

// A file cut anywhere before its end record, an empty one included, is
// refused: what is there was never the whole federal return.
TEST(FederalFile, EveryCutShortFileIsRefused) {
    const std::vector<uint8_t> whole =
        test::r94("name DOE, JANE\n1 0 A JANE\n1 107 $ -12.34\nfee 5\n\n43 44 I 7\n");
    ASSERT_TRUE(read(whole));
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(read(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)))) << n;
}

TEST(FederalFile, TheFeeRecordOfAReturnFileIsPassedOver) {
    const auto file = read(test::r94("1 0 A A\nfee 123.45\n1 1 A B\nend\n"));
    ASSERT_TRUE(file);
    ASSERT_EQ(file.records.size(), 3u);
    EXPECT_EQ(file.records[2].field, 1);
    EXPECT_EQ(file.records[2].value().text(5), "B");
}

TEST(FederalFile, ShortRecordsReadAsZeros) {
    // A form record without its copy and field records without a value.
    const auto file = read({4, 0, 'F', 43, 5, 0, 'D', 7, 0, 3, 0, 'D', 3, 0, 'S'});
    ASSERT_TRUE(file);
    ASSERT_EQ(file.records.size(), 3u);
    EXPECT_EQ(file.records[0].copy, 0);
    EXPECT_EQ(file.records[1].field, 7);
    EXPECT_EQ(file.records[1].value().amount(), 0);
    EXPECT_EQ(file.records[2].value().text(10), "");
}

TEST(FederalFile, DamagedFramingIsRefused) {
    // Each damage but a cut is followed by the end record, so that the
    // damage alone refuses the file.
    const std::vector<uint8_t> good = records_of("1 0 A JOHN\n1 107 $ 100\n");
    std::vector<uint8_t> long_record = good;
    long_record[0] = 0x02;  // the form record's length becomes 258
    long_record[1] = 0x01;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"length 0", good + std::vector<uint8_t>{0, 0} + END_RECORD},
        {"length 1", good + std::vector<uint8_t>{1, 0, 'D'} + END_RECORD},
        {"length 258", long_record + END_RECORD},
        {"length 65535", std::vector<uint8_t>{0xFF, 0xFF} + good + END_RECORD},
        {"record past the end", good + std::vector<uint8_t>{20, 0, 'D', 1, 0}},
        {"cut inside the length", good + std::vector<uint8_t>{9}},
        {"cut inside a record", std::vector<uint8_t>(good.begin(), good.end() - 2)},
        {"fee without its amount", good + std::vector<uint8_t>{3, 0, 'A', 1, 2}},
    };
    ASSERT_TRUE(read(good + END_RECORD));
    for (const auto& c : cases) EXPECT_FALSE(read(c.bytes)) << c.what;
}

}  // namespace
}  // namespace kestra
