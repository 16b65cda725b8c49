// Printer drivers, the hand-set code table and the setup bytes.
#include "print/control_codes.h"

#include <gtest/gtest.h>

#include "print/printer_driver.h"
#include "return_fixture.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

using test::ReturnSession;

TEST(PrinterDriver, LettersTakeTheirQuotedTextAndOtherLinesAreSkipped) {
    const ControlCodes c = parse_printer_driver(
        "A=\"\x1b@\"\r\n"
        "B= \"xy\n"
        "; a comment line\n"
        "P=\"ignored\"\n"
        "1,2,3,\n"
        "C=\"first\"\n"
        "C=\"second\" trailing\n"
        "D\n"
        "E=no quotes at all\n"
        "F=\"last line without a line feed\"");
    EXPECT_EQ(c.code('A'), "\x1b@");
    EXPECT_EQ(c.code('B'), "xy");
    EXPECT_EQ(c.code('C'), "second");
    EXPECT_EQ(c.code('D'), "");
    EXPECT_EQ(c.code('E'), "no quotes at all");
    EXPECT_EQ(c.code('F'), "");
    EXPECT_EQ(c.code('P'), "");
    const auto head = c.head(1);
    EXPECT_EQ(head, (std::array<uint8_t, 5>{'x', 'y', 0, 0, 0}));
}

TEST(PrinterDriver, LongLinesAndBinaryBytesStayWithinTheirCodes) {
    std::string text = "A=\"" + std::string(10000, 'z') + "\"\n";
    for (int b = 0; b < 256; ++b) text += static_cast<char>(b);
    text += "\n";
    text += std::string("G=\"\x01\x02\0\x03\"\n", 10);
    const ControlCodes c = parse_printer_driver(text);
    EXPECT_EQ(c.code('A'), std::string(DRIVER_LINE_MAX - 3, 'z'));
    EXPECT_EQ(c.code('G'), "\x01\x02");
}

struct DriverSession : ::testing::Test {
    ReturnSession r{1};
    Session& s = r.s;
    void driver(const std::string& name, const std::string& text) {
        test::write_file(r.c / "KESTRA94" / name, text);
    }
    void SetUp() override { s.machine.dos.change_directory("C:\\KESTRA94"); }
};

TEST_F(DriverSession, DefaultCodesFillTheTableAndManualCodesComeBackAsBytes) {
    driver("IBM9.DRV", "A=\"\x1b\xc8Z\"\nL=\"ll\"\n");
    s.options.printer = "31";
    s.options.control_mode = 'D';
    load_printer_driver(s);
    EXPECT_EQ(s.options.control_codes[0], 27);
    EXPECT_EQ(s.options.control_codes[1], -56);
    EXPECT_EQ(s.options.control_codes[2], 'Z');
    EXPECT_EQ(s.options.control_codes[3], 0);
    s.options.control_mode = 'M';
    s.options.control_codes[2] = 0;
    s.options.control_codes[5] = 'B';
    load_printer_driver(s);
    EXPECT_EQ(s.print.codes.code('A'), "\x1b\xc8");
    EXPECT_EQ(s.print.codes.code('B'), "B");
    EXPECT_EQ(s.print.codes.code('L'), "ll");
}

TEST_F(DriverSession, AMissingDriverGivesMessage32AndEmptyCodes) {
    s.machine.dos.unmap_drive('B');
    s.options.printer = "51";
    s.print.codes.codes[0] = "old";
    load_printer_driver(s);
    EXPECT_EQ(test::message_line(s.machine.video), std::string(message_text(32)));
    EXPECT_EQ(s.print.codes.code('A'), "");
}

TEST_F(DriverSession, TheShippedDriversLoadFromB) {
    for (const PrinterModel& m : PRINTER_MODELS) {
        s.options.printer = std::string(1, m.code) + "1";
        s.options.control_mode = 'D';
        load_printer_driver(s);
        EXPECT_FALSE(s.print.codes.code('A').empty()) << m.driver;
        EXPECT_FALSE(s.print.codes.code('C').empty()) << m.driver;
        EXPECT_FALSE(s.print.codes.code('D').empty()) << m.driver;
    }
}

TEST(SetupBytes, BackslashNumbersLettersAndBlanks) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {std::string(40, ' '), ""}, {"", ""},
        {"ABC", "ABC\r"},           {"\\27\\69", "\x1b\x45\r"},
        {"\\27 E", "\x1b\x45\r"},   {"\\300", std::string(1, static_cast<char>(300 % 256)) + "\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(setup_bytes_of(c.in), c.out) << c.in;
}

TEST(PrinterModels, NamesAndDrivers) {
    EXPECT_EQ(printer_model_of('2').name, "Epson 24-pin");
    EXPECT_EQ(printer_model_of('5').driver, "HP.DRV");
    EXPECT_EQ(printer_model_of('9').name, "HP Deskjet");
    EXPECT_EQ(printer_model_of('6').name, "HP Deskjet");
}

}  // namespace
}  // namespace kestra
