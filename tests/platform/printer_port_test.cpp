// Printer ports: where the bytes of LPT1 to LPT4 go.
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos.h"
#include "test_support.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

TEST(PrinterPort, DestinationsFromTheSettingText) {
    PortDestination d = parse_port_destination("", 3);
    EXPECT_EQ(d.kind, PortKind::DosFile);
    EXPECT_EQ(d.path, "C:\\KESTRA94\\LPT3.PRN");
    d = parse_port_destination("/dev/usb/lp0", 1);
    EXPECT_EQ(d.kind, PortKind::File);
    EXPECT_EQ(d.path, "/dev/usb/lp0");
    d = parse_port_destination("|lp -d office -o raw", 1);
    EXPECT_EQ(d.kind, PortKind::Program);
    EXPECT_EQ(d.path, "lp");
    EXPECT_EQ(d.args, (std::vector<std::string>{"-d", "office", "-o", "raw"}));
}

TEST(PrinterPort, TheDefaultFileInTheWorkingAreaIsAppendedTo) {
    TempDir c;
    fs::create_directories(c / "KESTRA94");
    Dos dos;
    dos.map_drive('C', c.path());
    for (const char* text : {"AB", "C"}) {
        PrinterPort port;
        ASSERT_TRUE(port.open(parse_port_destination("", 1), dos));
        for (const char* p = text; *p; ++p) port.put(static_cast<uint8_t>(*p));
        EXPECT_TRUE(port.close());
    }
    EXPECT_EQ(read_file(c / "KESTRA94" / "LPT1.PRN"), "ABC");
}

TEST(PrinterPort, AProgramReceivesTheBytesOnItsStandardInput) {
    TempDir tmp;
    const fs::path script = tmp / "spool";
    write_file(script, "#!/bin/sh\ncat > \"$1\"\n");
    ::chmod(script.c_str(), 0755);
    Dos dos;
    PrinterPort port;
    ASSERT_TRUE(
        port.open(parse_port_destination("|" + script.string() + " " + (tmp / "out").string(), 2), dos));
    std::string bytes;
    for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i % 251 + 1);
    for (char b : bytes) port.put(static_cast<uint8_t>(b));
    EXPECT_TRUE(port.close());
    EXPECT_EQ(read_file(tmp / "out"), bytes);
}

TEST(PrinterPort, ADestinationThatCannotBeOpenedOrWrittenIsNotReady) {
    TempDir tmp;
    Dos dos;
    PrinterPort port;
    EXPECT_FALSE(port.open(parse_port_destination((tmp / "no" / "such" / "dir").string(), 1), dos));
    EXPECT_FALSE(port.open(parse_port_destination("|" + (tmp / "missing").string(), 1), dos));
    EXPECT_FALSE(port.open(parse_port_destination("", 1), dos));  // C: is not mapped
    // A program that ends at once: the bytes after it cannot be written.
    ASSERT_TRUE(port.open(parse_port_destination("|true", 1), dos));
    for (int i = 0; i < 200000 && port.ready(); ++i) port.put('x');
    port.flush();
    EXPECT_FALSE(port.ready());
    EXPECT_FALSE(port.close());
}

}  // namespace
}  // namespace kestra
