// Printed returns as PDF documents: the bytes of each return gathered while
// the job prints to a PDF destination (a directory, one file or a program
// such as the system's print spooler), then laid out as the printer model
// prints them, drawn and handed on whole. The print preview gathers a job's
// bytes the same way without any destination.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/printer_port.h"

namespace kestra {

class Session;

// The most printer bytes one return may gather.
constexpr size_t MAX_GATHERED_BYTES = 64u << 20;

struct PdfOutput {
    bool active = false;   // the port is a PDF destination; the return's bytes are gathered
    bool preview = false;  // the job is built in memory for the print preview, nothing leaves
    PortDestination destination;
    std::string bytes;  // the printer bytes of the return (or of the previewed job)
    // The job so far: the PDFs handed on, where the last one went (the host
    // path of a file), and whether one could not be (with the print
    // program's reason when it gave one).
    int written = 0;
    std::string last_file;
    bool lost = false;
    std::string failure;
    // The returns a job from the main menu prints, for its preview; empty
    // for the return in memory.
    std::vector<std::string> job_returns;
};

// Starts gathering a return for the PDF destination; false (nothing
// gathered) when the destination cannot be written.
bool open_pdf_output(Session& s, const PortDestination& d);
// One printed byte of the return.
void gather_print_byte(Session& s, uint8_t b);
// The return's PDF made and handed to its destination, named after the
// return (TAX.PDF without a name); true when nothing was gathered. False
// when it could not be delivered: the job's loss is kept for the report.
bool finish_pdf_output(Session& s);
// After a job: the host file the PDF went to on the message line, or why
// one could not be delivered (message 14 without a reason), and a key.
// Nothing when no PDF was made.
void report_pdf_output(Session& s);

}  // namespace kestra
