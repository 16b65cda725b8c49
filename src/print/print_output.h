// The one byte channel every printed byte leaves through: the printer port,
// or the return's print output file when printing to file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kestra {

class Session;

// One byte to the current destination.
void send_print_byte(Session& s, uint8_t b);
// The bytes in one piece, as send_print_byte sends each.
void send_print_bytes(Session& s, std::string_view bytes);
// CR LF, counted in the page line count and the vertical position.
void send_newline(Session& s);
// The text without its trailing spaces, then send_newline.
void send_line(Session& s, std::string_view text);
// The driver's control string of the letter A..O, sent at once.
void send_code_direct(Session& s, char letter);
// When printing to the port: message 14 when it cannot be opened or written,
// then one key; false when that key is Esc. True otherwise.
bool check_printer_ready(Session& s);
// The print output of a return: printing to file creates the return's .LDT
// file in the print file directory (message 39 and the printer device PRN
// when it cannot be created: false). Printing to the port needs nothing.
bool open_print_output(Session& s);
// Hands everything sent so far to the printer.
void flush_print_output(Session& s);
// Flushes and closes the print output file or the port at the end of a
// return or a job.
void close_print_output(Session& s);
// When the destination stopped taking bytes: message 14 (message 5 for the
// print output file, the print program's own words when it said why) and
// one key; true then, and the job ends.
bool report_lost_output(Session& s);
// At the end of a job: a loss not yet reported (a print program that failed
// as it ended), then where the PDFs went (report_pdf_output).
void report_job_end(Session& s);
// Why a port failed on the message line, message 14 when no reason is known.
void show_port_failure(Session& s, std::string_view failure);
// The title a spooler job gets: the client name of the return printed,
// else its name; empty when it has neither.
std::string print_job_title(const Session& s);
// The name of the return's print output file.
std::string print_output_name(const Session& s);

}  // namespace kestra
