// The printer ports LPT1 to LPT4: where each one's bytes go on this machine.
// KESTRA_LPT<n> names a file or device (the raw bytes appended),
// "|program args", a program started without a shell with the bytes on its
// standard input, "pdf:PATH", each printed return as a PDF in the directory
// PATH (or the one file PATH when it ends in .pdf), or "pdf|program args",
// each return's PDF on the program's standard input. Without the variable
// LPT1 is a PDF per return in C:\KESTRA94\PRINTS and the other ports are
// raw files in the working area (C:\KESTRA94\LPT<n>.PRN). A port is "not
// ready" when its destination cannot be opened or written, or takes nothing
// for its not-ready time. A program's words are split as a shell splits
// them (quotes and backslashes, nothing expanded); lp and lpr jobs are
// titled, and an lp without -d goes to LPDEST or PRINTER when one is set.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print_program.h"

namespace kestra {

class Dos;
class Terminal;

constexpr int PRINTER_PORTS = 4;
// A destination that takes no bytes for this long, or a program that has
// not ended this long after its job, is not ready: a spooler that stopped
// must not hold the program for ever.
constexpr int PORT_NOT_READY_MS = 30000;

enum class PortKind {
    File,     // a host file or device, appended to
    DosFile,  // a file of the drive map (the default), appended to
    Program,  // a host program reading the bytes on its standard input
    // Printed returns as PDF documents, made by the printing subsystem:
    PdfDirectory,     // one file per return in a host directory
    PdfFile,          // the one host file, replaced by each return
    PdfProgram,       // each return's PDF on a host program's standard input
    PdfDosDirectory,  // one file per return in a directory of the drive map
};

inline bool is_pdf_port(PortKind k) {
    return k == PortKind::PdfDirectory || k == PortKind::PdfFile || k == PortKind::PdfProgram ||
           k == PortKind::PdfDosDirectory;
}

struct PortDestination {
    PortKind kind = PortKind::DosFile;
    std::string path;               // host path, DOS path, or the program
    std::vector<std::string> args;  // the program's arguments
    int not_ready_ms = PORT_NOT_READY_MS;
    std::string problem;  // why the setting names no program it can start
};

// The words of a command line as a shell splits them: blanks separate,
// single quotes keep everything, double quotes keep all but a backslash
// before $ ` " \ or a line end, a backslash outside quotes keeps the next
// character. Nothing is expanded. Nullopt when a quote is not closed.
std::optional<std::vector<std::string>> split_command_words(std::string_view text);

// The destination a setting's text names; an empty text gives the default.
PortDestination parse_port_destination(std::string_view text, int port);
// The destination of port 1..4 from the environment.
PortDestination port_destination(int port);
// An lp or lpr job titled (lp -t, lpr -T) unless the setting titles it.
void title_spooler_job(PortDestination& d, std::string_view title);

// The file a PDF destination gives a return of the name (upper case,
// ".PDF"): host path, or DOS path for the drive-map directory; empty for a
// program. A missing directory is created; false when the destination
// cannot be written.
bool pdf_destination_file(const PortDestination& d, std::string_view name, Dos& dos, std::string& file);

// One open port. Bytes are gathered and handed on in blocks; a failed open
// or write makes the port not ready, and everything after that is dropped.
class PrinterPort {
  public:
    PrinterPort() = default;
    ~PrinterPort();
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    // Opens the destination (a program is started); false when it cannot be.
    // A PDF file destination is no port: its files are written whole. While
    // the port waits for a program, the terminal's signals are acted on.
    bool open(const PortDestination& d, Dos& dos, Terminal* signals = nullptr);
    bool is_open() const { return fd_ >= 0 || program_.started(); }
    // False once the destination has refused bytes.
    bool ready() const { return is_open() && !failed_; }
    void put(uint8_t b);
    void put(std::string_view bytes);
    // Hands on what is gathered; false when the destination refused it.
    bool flush();
    // Flushes, closes and waits (at most the not-ready time) for a program
    // to end; false when anything was lost.
    bool close();
    // Why the last job failed in words to show (see PrintProgram::failure);
    // empty for a destination that is simply not ready.
    const std::string& failure() const { return failure_; }

  private:
    bool write_all(const uint8_t* p, size_t n);
    int fd_ = -1;
    PrintProgram program_;
    Terminal* signals_ = nullptr;
    int not_ready_ms_ = PORT_NOT_READY_MS;
    bool failed_ = false;
    std::string failure_;
    std::vector<uint8_t> pending_;
};

}  // namespace kestra
