// Printer ports: where the bytes of LPT1 to LPT4 go.
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
        ASSERT_TRUE(port.open(parse_port_destination("", 2), dos));
        for (const char* p = text; *p; ++p) port.put(static_cast<uint8_t>(*p));
        EXPECT_TRUE(port.close());
    }
    EXPECT_EQ(read_file(c / "KESTRA94" / "LPT2.PRN"), "ABC");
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
    EXPECT_FALSE(port.open(parse_port_destination("", 2), dos));  // C: is not mapped
    // A program that ends at once: the bytes after it cannot be written.
    ASSERT_TRUE(port.open(parse_port_destination("|true", 1), dos));
    for (int i = 0; i < 200000 && port.ready(); ++i) port.put('x');
    port.flush();
    EXPECT_FALSE(port.ready());
    EXPECT_FALSE(port.close());
}

TEST(PrinterPort, PdfDestinationsFromTheSettingText) {
    const struct {
        const char* text;
        int port;
        PortKind kind;
        const char* path;
    } cases[] = {
        {"", 1, PortKind::PdfDosDirectory, "C:\\KESTRA94\\PRINTS"},
        {"pdf:/srv/returns", 2, PortKind::PdfDirectory, "/srv/returns"},
        {"pdf:/srv/returns/", 1, PortKind::PdfDirectory, "/srv/returns/"},
        {"pdf:/srv/smith.pdf", 1, PortKind::PdfFile, "/srv/smith.pdf"},
        {"pdf:OUT.PDF", 1, PortKind::PdfFile, "OUT.PDF"},
        {"pdf:/srv/x.pdfs", 1, PortKind::PdfDirectory, "/srv/x.pdfs"},
        {"pdf|lp -d office", 1, PortKind::PdfProgram, "lp"},
        {"pdfs", 1, PortKind::File, "pdfs"},
    };
    for (const auto& c : cases) {
        const PortDestination d = parse_port_destination(c.text, c.port);
        EXPECT_EQ(d.kind, c.kind) << c.text;
        EXPECT_EQ(d.path, c.path) << c.text;
        EXPECT_TRUE(is_pdf_port(d.kind) == (c.kind != PortKind::File)) << c.text;
    }
    EXPECT_EQ(parse_port_destination("pdf|lp -d office", 1).args, (std::vector<std::string>{"-d", "office"}));
}

TEST(PrinterPort, PdfFilesAreNamedAfterTheReturnInTheirDirectory) {
    TempDir c;
    fs::create_directories(c / "KESTRA94");
    Dos dos;
    dos.map_drive('C', c.path());
    std::string file;
    // The program directory's PRINTS is made on first use.
    ASSERT_TRUE(pdf_destination_file(parse_port_destination("", 1), "SMITH", dos, file));
    EXPECT_EQ(file, "C:\\KESTRA94\\PRINTS\\SMITH.PDF");
    EXPECT_TRUE(fs::is_directory(c / "KESTRA94" / "PRINTS"));
    ASSERT_TRUE(
        pdf_destination_file(parse_port_destination("pdf:" + (c / "out").string(), 1), "TAX", dos, file));
    EXPECT_EQ(file, (c / "out" / "TAX.PDF").string());
    ASSERT_TRUE(
        pdf_destination_file(parse_port_destination("pdf:" + (c / "one.pdf").string(), 1), "X", dos, file));
    EXPECT_EQ(file, (c / "one.pdf").string());
    EXPECT_FALSE(pdf_destination_file(parse_port_destination("pdf:" + (c / "none" / "a.pdf").string(), 1),
                                      "X", dos, file));
    fs::create_directories(c / "locked");
    ::chmod((c / "locked").c_str(), 0555);
    const auto locked_refused = test::checks_pass_without_root(c.path(), [&] {
        EXPECT_FALSE(pdf_destination_file(parse_port_destination("pdf:" + (c / "locked").string(), 1), "X",
                                          dos, file));
    });
    ::chmod((c / "locked").c_str(), 0755);
    EXPECT_NE(locked_refused, std::optional<bool>(false));
    // A file in the way of the directory.
    write_file(c / "plain", "x");
    EXPECT_FALSE(
        pdf_destination_file(parse_port_destination("pdf:" + (c / "plain").string(), 1), "X", dos, file));
}

TEST(PrinterPort, AReplacedFileIsWholeOrUntouched) {
    TempDir tmp;
    const std::string path = (tmp / "TAX.PDF").string();
    write_file(path, "old");
    std::string why;
    ASSERT_TRUE(replace_host_file(path, "new contents", why)) << why;
    EXPECT_EQ(read_file(path), "new contents");
    EXPECT_FALSE(replace_host_file((tmp / "none" / "TAX.PDF").string(), "x", why));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary left behind
}

}  // namespace
}  // namespace kestra
