// Printer ports: where the bytes of LPT1 to LPT4 go.
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>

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

// A print command is split as a shell splits its words, with nothing
// expanded and no shell run.
TEST(PrinterPort, CommandWordsSplitAsAShellSplitsThem) {
    using Words = std::vector<std::string>;
    const struct {
        const char* text;
        std::optional<Words> words;
    } cases[] = {
        {"lp -d office", Words{"lp", "-d", "office"}},
        {"  lp\t-d   office  ", Words{"lp", "-d", "office"}},
        {"lp -d 'Front Desk' -t \"Smith, John\"", Words{"lp", "-d", "Front Desk", "-t", "Smith, John"}},
        {R"(lp -d Front\ Desk)", Words{"lp", "-d", "Front Desk"}},
        {R"(lp -t "say \"hi\" \$HOME \x")", Words{"lp", "-t", R"(say "hi" $HOME \x)"}},
        {R"(lp -t 'a\b' $HOME *)", Words{"lp", "-t", R"(a\b)", "$HOME", "*"}},
        {"lp -t '' x\"\"y", Words{"lp", "-t", "", "xy"}},
        {"lp 'it'\"'\"'s'", Words{"lp", "it's"}},
        {"lp;rm -rf x", Words{"lp;rm", "-rf", "x"}},
        {"lp \\", Words{"lp", "\\"}},
        {"", Words{}},
        {"lp -d 'office", std::nullopt},
        {"lp -t \"office", std::nullopt},
        {R"(lp -t "office\")", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(split_command_words(c.text), c.words) << c.text;

    const PortDestination quoted = parse_port_destination("pdf|lp -d 'Front Desk'", 1);
    EXPECT_EQ(quoted.args, (std::vector<std::string>{"-d", "Front Desk"}));
    // A setting that names no program is not ready, and says why.
    for (const char* text : {"|lp -d 'office", "|  ", "pdf|"}) {
        Dos dos;
        PrinterPort port;
        EXPECT_FALSE(port.open(parse_port_destination(text, 1), dos)) << text;
        EXPECT_FALSE(port.failure().empty()) << text;
    }
}

// Spooler jobs carry the client's name unless the setting names them.
TEST(PrinterPort, SpoolerJobsAreTitled) {
    using Words = std::vector<std::string>;
    const struct {
        const char* setting;
        const char* title;
        Words args;
    } cases[] = {
        {"|lp -d office", "Smith, John", {"-t", "Smith, John", "-d", "office"}},
        {"pdf|/usr/bin/lp", "SMITH", {"-t", "SMITH"}},
        {"pdf|lp -tOwn -d x", "SMITH", {"-tOwn", "-d", "x"}},
        {"pdf|lpr -P office", "SMITH", {"-T", "SMITH", "-P", "office"}},
        {"pdf|lpr -J own", "SMITH", {"-J", "own"}},
        {"|cat", "SMITH", {}},
        {"|lp", "", {}},
    };
    for (const auto& c : cases) {
        PortDestination d = parse_port_destination(c.setting, 1);
        title_spooler_job(d, c.title);
        EXPECT_EQ(d.args, c.args) << c.setting;
    }
}

// lp without a destination of its own prints where LPDEST, else PRINTER,
// names; the setting's own -d and other programs are left alone.
TEST(PrinterPort, LpWithoutADestinationTakesTheUsersDefaultPrinter) {
    using Words = std::vector<std::string>;
    const struct {
        const char* setting;
        const char* lpdest;
        const char* printer;
        Words args;
    } cases[] = {
        {"pdf|lp", nullptr, "office", {"-d", "office"}},
        {"pdf|lp -n 2", "front", "office", {"-d", "front", "-n", "2"}},
        {"|lp -d back", "front", "office", {"-d", "back"}},
        {"pdf|lp", nullptr, nullptr, {}},
        {"pdf|lpr", nullptr, "office", {}},
    };
    for (const auto& c : cases) {
        ::setenv("KESTRA_LPT1", c.setting, 1);
        c.lpdest ? ::setenv("LPDEST", c.lpdest, 1) : ::unsetenv("LPDEST");
        c.printer ? ::setenv("PRINTER", c.printer, 1) : ::unsetenv("PRINTER");
        EXPECT_EQ(port_destination(1).args, c.args) << c.setting;
    }
    for (const char* name : {"KESTRA_LPT1", "LPDEST", "PRINTER"}) ::unsetenv(name);
}

// What a print program does with its job decides whether the job printed:
// every byte read and status 0, nothing else. Its own words say why not.
TEST(PrinterPort, AProgramPrintsAJobOnlyWhenItReadsEveryByteAndSucceeds) {
    TempDir tmp;
    const std::string out = (tmp / "out").string();
    const struct {
        const char* what;
        std::string command;
        bool printed;
        std::string failure;
    } cases[] = {
        {"reads all", "sh -c 'cat > " + out + "'", true, ""},
        {"reads all amid chatter",
         "sh -c 'yes chatter | head -c 300000; yes noise | head -c 300000 >&2; cat > " + out + "'", true, ""},
        {"says why and fails",
         "sh -c 'cat > /dev/null; echo; echo \"  lp: The printer is gone.  \" >&2; exit 1'", false,
         "lp: The printer is gone."},
        {"says it on its output", "sh -c 'cat > /dev/null; echo \"no paper\"; exit 2'", false, "no paper"},
        {"fails silently", "sh -c 'cat > /dev/null; exit 3'", false, "sh ended with exit status 3"},
        {"is killed", "sh -c 'cat > /dev/null; kill -9 $$'", false, "sh was ended by signal 9"},
        {"reads part", "sh -c 'head -c 100 > /dev/null'", false, ""},
        {"reads nothing", "true", false, ""},
        {"is missing", (tmp / "missing").string(), false,
         (tmp / "missing").string() + ": No such file or directory"},
    };
    for (const size_t size : {size_t{1000}, size_t{300000}}) {
        std::string job;
        for (size_t i = 0; i < size; ++i) job += static_cast<char>(i % 251 + 1);
        for (const auto& c : cases) {
            std::filesystem::remove(out);
            Dos dos;
            PrinterPort port;
            PortDestination d = parse_port_destination("|" + c.command, 1);
            d.not_ready_ms = 5000;
            if (!port.open(d, dos)) {
                EXPECT_FALSE(c.printed) << c.what;
                EXPECT_EQ(port.failure(), c.failure) << c.what;
                continue;
            }
            for (const char b : job) port.put(static_cast<uint8_t>(b));
            EXPECT_EQ(port.close(), c.printed) << c.what << ", " << size << " bytes";
            EXPECT_EQ(port.failure(), c.failure) << c.what << ", " << size << " bytes";
            if (c.printed) {
                const std::string got = read_file(out);
                EXPECT_TRUE(got == job) << c.what << ", " << got.size() << " of " << size << " bytes";
            }
        }
    }
}

// A program that neither reads nor ends holds the job no longer than the
// port's not-ready time; then it is ended, and the port is not ready.
TEST(PrinterPort, AProgramThatNeverEndsIsEndedAfterTheNotReadyTime) {
    TempDir tmp;
    const auto pid_file = tmp / "pid";
    for (const size_t size : {size_t{100}, size_t{200000}}) {
        Dos dos;
        PrinterPort port;
        PortDestination d = parse_port_destination(
            "|sh -c 'echo $$ > " + pid_file.string() + "; trap \"\" TERM; exec sleep 100000'", 1);
        d.not_ready_ms = 300;
        ASSERT_TRUE(port.open(d, dos));
        const auto began = std::chrono::steady_clock::now();
        for (size_t i = 0; i < size; ++i) port.put('x');
        EXPECT_FALSE(port.close()) << size;
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_LT(took, std::chrono::seconds(5)) << size;
        EXPECT_TRUE(port.failure().empty()) << port.failure();
        const pid_t child = std::stoi(read_file(pid_file));
        EXPECT_NE(::kill(child, 0), 0) << "the program still runs, " << size;
    }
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
