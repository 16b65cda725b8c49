// The Tax Exchange Format reader: records of the public form read whatever
// the line ends, and every way a file stops being TXF named by its line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "import/txf_file.h"
#include "test_support.h"

namespace kestra {
namespace {

TxfReading read(const std::string& bytes) {
    size_t pos = 0;
    return read_txf_file([&](uint8_t* buf, size_t n) {
        const size_t take = std::min(n, bytes.size() - pos);
        if (take > 0) std::memcpy(buf, bytes.data() + pos, take);
        pos += take;
        return take;
    });
}

std::string fixture(const std::string& name) {
    return test::read_file(std::filesystem::path(KESTRA_TESTS_DIR) / "import" / "txf" / name);
}

TEST(TxfFile, ReadsTheRecordsOfAnExportedFile) {
    const TxfReading r = read(fixture("INCOME.TXF"));
    ASSERT_TRUE(r.file) << r.fault.line << ": " << r.fault.reason;
    EXPECT_EQ(r.file->program, "Quicken 4 for Windows");
    EXPECT_EQ(r.file->date, "02/11/1995");
    ASSERT_EQ(r.file->records.size(), 9u);
    const TxfRecord& savings = r.file->records[1];
    EXPECT_EQ(savings.line, 12);
    EXPECT_EQ(savings.type, TXF_SUMMARY);
    EXPECT_EQ(savings.number, 287);
    EXPECT_EQ(savings.copy, 1);
    EXPECT_EQ(savings.form_line, 2);
    EXPECT_EQ(savings.amounts, std::vector<int32_t>{22000});
    EXPECT_EQ(savings.description, "FIRST FIDELITY SAVINGS");
    // A sale: its dates passed over, the cost and the proceeds kept.
    const TxfRecord& sale = r.file->records[5];
    EXPECT_EQ(sale.type, TXF_DETAIL);
    EXPECT_EQ(sale.amounts, (std::vector<int32_t>{100000, 165000}));
    EXPECT_EQ(txf_record_amount(sale), 65000);
    EXPECT_EQ(r.file->records[8].type, 'I');
}

TEST(TxfFile, LineEndsDoNotChangeWhatIsRead) {
    const std::string lf = "V042\nAX\n^\nTS\nN287\nC2\n$5.25\nPBANK\n^\n";
    std::string crlf;
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::vector<std::string> forms = {
        lf,
        crlf,
        lf.substr(0, lf.size() - 1),                             // no line feed after the last line
        crlf.substr(0, crlf.size() - 2),                         // nor its CR LF
        "V042\n\nAX\n^\n\nTS\nN287\n\nC2\n$5.25\nPBANK\n^\n\n",  // blank lines between
        "V042 \nAX\n^ \nTS\n N287\nC2\n$ 5.25 \nPBANK\n^\n",     // blanks around the values
    };
    for (const std::string& bytes : forms) {
        const TxfReading r = read(bytes);
        ASSERT_TRUE(r.file) << bytes << r.fault.reason;
        ASSERT_EQ(r.file->records.size(), 1u) << bytes;
        const TxfRecord& rec = r.file->records[0];
        EXPECT_EQ(rec.number, 287) << bytes;
        EXPECT_EQ(rec.copy, 2) << bytes;
        EXPECT_EQ(rec.amounts, std::vector<int32_t>{525}) << bytes;
        EXPECT_EQ(rec.description, "BANK") << bytes;
    }
}

TEST(TxfFile, AmountsAreDollarsAndCents) {
    const struct {
        const char* text;
        int32_t cents;
    } cases[] = {
        {"-625.00", -62500},
        {"120", 12000},
        {"+3.1", 310},
        {".5", 50},
        {"0", 0},
        {"007.05", 705},
        {"21474836.47", 2147483647},
        {"-21474836.47", -2147483647},
    };
    for (const auto& c : cases) {
        const TxfReading r = read(std::string("V042\n^\nTS\nN1\n$") + c.text + "\n^\n");
        ASSERT_TRUE(r.file) << c.text << ": " << r.fault.reason;
        EXPECT_EQ(r.file->records[0].amounts, std::vector<int32_t>{c.cents}) << c.text;
    }
}

TEST(TxfFile, AFileThatIsNotTxfNamesTheLineAtFault) {
    const std::string long_line = "P" + std::string(TXF_MAX_LINE, 'x');
    const struct {
        std::string bytes;
        int line;
        const char* reason;
    } cases[] = {
        {"", 1, "no V042 header"},
        {"V041\n^\n", 1, "no V042 header"},
        {"AQuicken\nV042\n^\n", 1, "no V042 header"},
        {"V042\nAQuicken\n", 2, "header without its ^"},
        {"V042\nAQuicken\nTS\nN287\n$1.00\n^\n", 3, "header without its ^"},
        {"V042\n^\nTS\nN287\n$1.00\n", 3, "record without its ^"},
        {"V042\n^\nTS\nN287\n^\nTS\nN286\n$1.00", 6, "record without its ^"},
        {"V042\n^\nTS\nN287\n$1,000.00\n^\n", 5, "amount is not a number"},
        {"V042\n^\nTS\nN287\n$ten\n^\n", 5, "amount is not a number"},
        {"V042\n^\nTS\nN287\n$1.005\n^\n", 5, "amount is not a number"},
        {"V042\n^\nTS\nN287\n$\n^\n", 5, "amount is not a number"},
        {"V042\n^\nTS\nN287\n$1.2.3\n^\n", 5, "amount is not a number"},
        {"V042\n^\nTS\nN287\n$21474836.48\n^\n", 5, "amount is not a number"},
        {"V042\n^\nTS\nN287\n$99999999999999999999\n^\n", 5, "amount is not a number"},
        {"V042\n^\nTS\nN28x\n^\n", 4, "reference number is not a number"},
        {"V042\n^\nTS\nN287\nC-1\n^\n", 5, "copy is not a number"},
        {"V042\n^\nTS\nN287\nL\n^\n", 5, "line is not a number"},
        {"V042\n^\nTS\nN287\n" + long_line + "\n^\n", 5, "line longer than 1,000 bytes"},
        {"V042\n^\nTS\nN287\n" + long_line + "\r\n^\n", 5, "line longer than 1,000 bytes"},
        {"V042\n^\nTS\nN287\n^\n" + long_line, 6, "line longer than 1,000 bytes"},
    };
    for (const auto& c : cases) {
        const TxfReading r = read(c.bytes);
        EXPECT_FALSE(r.file) << c.bytes;
        EXPECT_EQ(r.fault.line, c.line) << c.bytes;
        EXPECT_EQ(r.fault.reason, c.reason) << c.bytes;
    }
}

TEST(TxfFile, ALineOfAThousandBytesIsStillALine) {
    const std::string description(TXF_MAX_LINE - 1, 'x');
    const TxfReading r = read("V042\n^\nTS\nN287\nP" + description + "\r\n^\n");
    ASSERT_TRUE(r.file) << r.fault.reason;
    EXPECT_EQ(r.file->records[0].description, description);
}

}  // namespace
}  // namespace kestra
