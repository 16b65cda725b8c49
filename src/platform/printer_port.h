// The printer ports LPT1 to LPT4: where each one's bytes go on this machine.
// KESTRA_LPT<n> names a file or device (the raw bytes appended),
// "|program args", a program started without a shell with the bytes on its
// standard input, "pdf:PATH", each printed return as a PDF in the directory
// PATH (or the one file PATH when it ends in .pdf), or "pdf|program args",
// each return's PDF on the program's standard input. Without the variable
// LPT1 is a PDF per return in C:\KESTRA94\PRINTS and the other ports are
// raw files in the working area (C:\KESTRA94\LPT<n>.PRN). A port is "not
// ready" when its destination cannot be opened or written.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

class Dos;

constexpr int PRINTER_PORTS = 4;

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
};

// The destination a setting's text names; an empty text gives the default.
PortDestination parse_port_destination(std::string_view text, int port);
// The destination of port 1..4 from the environment.
PortDestination port_destination(int port);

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
    // A PDF file destination is no port: its files are written whole.
    bool open(const PortDestination& d, Dos& dos);
    bool is_open() const { return fd_ >= 0; }
    // False once the destination has refused bytes.
    bool ready() const { return fd_ >= 0 && !failed_; }
    void put(uint8_t b);
    // Hands on what is gathered; false when the destination refused it.
    bool flush();
    // Flushes, closes and waits for a program; false when anything was lost.
    bool close();

  private:
    bool write_all(const uint8_t* p, size_t n);
    int fd_ = -1;
    int pid_ = -1;
    bool failed_ = false;
    std::vector<uint8_t> pending_;
};

}  // namespace kestra
