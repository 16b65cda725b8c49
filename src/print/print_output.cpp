// The print output: the printer port through the platform, the print output
// file, and the printer device PRN (port 1) when that file cannot be created.
#include "print/print_output.h"

#include <string>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/printer_port.h"
#include "print/print_settings.h"
#include "print/system_printer.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int PRN_PORT = 1;
// The width of the message area of row 24.
constexpr size_t MESSAGE_AREA = 51;
// The print output file while it is written.
constexpr std::string_view PRINT_WORK_EXTENSION = ".$$P";

bool open_port(Session& s, int port) {
    PortDestination d = s.print.port_override ? *s.print.port_override : printer_port_destination(s, port);
    if (is_pdf_port(d.kind)) return open_pdf_output(s, d);
    title_spooler_job(d, print_job_title(s));
    return s.print.port.open(d, s.machine.dos, &s.machine.terminal());
}

// A port's loss is reported once: at the place it ended the job, or at the
// job's end when only the closing found it.
void note_loss_reported(Session& s) { s.print.loss_reported = true; }

void gather_print_bytes(Session& s, std::string_view bytes) {
    for (const char c : bytes) gather_print_byte(s, static_cast<uint8_t>(c));
}

void put_on_port(Session& s, std::string_view bytes) {
    PrintState& p = s.print;
    if (!p.pdf.active && !p.port.is_open() && !p.output_lost &&
        !open_port(s, printer_port_number(s.options))) {
        p.output_lost = true;
    }
    if (p.pdf.active) {
        gather_print_bytes(s, bytes);
        return;
    }
    p.port.put(bytes);
    if (p.port.is_open() && !p.port.ready()) p.output_lost = true;
}

}  // namespace

std::string print_job_title(const Session& s) {
    std::string title;
    for (const char c : trimmed_right(s.shell.client_name)) title += cp437_to_utf8(static_cast<uint8_t>(c));
    if (title.empty()) title = trimmed_right(s.print.return_name);
    return title;
}

void show_port_failure(Session& s, std::string_view failure) {
    if (failure.empty()) {
        show_message(s.screen, 14);
        return;
    }
    std::string text = utf8_to_cp437(failure);
    if (text.size() > MESSAGE_AREA) text.resize(MESSAGE_AREA);
    show_message_text(s.screen, text);
}

namespace {

std::string print_file_name(const Session& s, std::string_view extension) {
    std::string name = s.print.return_name;
    trim_right(name);
    if (name.empty()) name = "TAX";
    return join_path(s.options.print_dir, name, extension);
}

// Closes the print output file; a whole one takes the place of the last
// print file of its name, any other goes and leaves that file as it was.
bool finish_print_file(Session& s, bool whole) {
    PrintState& p = s.print;
    Dos& dos = s.machine.dos;
    whole = p.output_file->sync() && whole;
    whole = p.output_file->close() && whole;
    p.output_file.reset();
    whole = whole && dos.replace(p.output_work_name, p.output_file_name);
    if (!whole) dos.remove(p.output_work_name);
    return whole;
}

}  // namespace

std::string print_output_name(const Session& s) { return print_file_name(s, ".LDT"); }

void send_print_bytes(Session& s, std::string_view bytes) {
    if (bytes.empty()) return;
    PrintState& p = s.print;
    if (p.pdf.preview) {
        gather_print_bytes(s, bytes);
    } else if (print_flag_yes(s.options, PrintFlag::ToPrinter)) {
        put_on_port(s, bytes);
    } else if (p.output_file) {
        if (p.output_file->write(bytes.data(), bytes.size()) != bytes.size()) p.output_lost = true;
    } else if (p.pdf.active) {
        gather_print_bytes(s, bytes);
    } else if (p.port.is_open()) {
        p.port.put(bytes);
        if (!p.port.ready()) p.output_lost = true;
    }
}

void send_print_byte(Session& s, uint8_t b) {
    const char c = static_cast<char>(b);
    send_print_bytes(s, std::string_view(&c, 1));
}

void send_newline(Session& s) {
    send_print_bytes(s, "\r\n");
    s.print.page_lines += 1;
    s.print.vertical_position += 60;
}

void send_line(Session& s, std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
    send_print_bytes(s, text);
    send_newline(s);
}

void send_code_direct(Session& s, char letter) { send_print_bytes(s, s.print.codes.code(letter)); }

bool check_printer_ready(Session& s) {
    if (!print_flag_yes(s.options, PrintFlag::ToPrinter) || s.print.pdf.preview) return true;
    PrintState& p = s.print;
    p.output_lost = false;
    p.loss_reported = false;
    const bool ready = p.pdf.active       ? true
                       : p.port.is_open() ? p.port.flush()
                                          : open_port(s, printer_port_number(s.options));
    if (ready) return true;
    p.port.close();
    show_port_failure(s, p.port.failure());
    const KeyCode k = read_key(s.screen);
    return k != key::ESC;
}

bool open_print_output(Session& s) {
    PrintState& p = s.print;
    p.output_lost = false;
    p.loss_reported = false;
    p.output_open = true;
    if (print_flag_yes(s.options, PrintFlag::ToPrinter) || p.pdf.preview) return true;
    if (p.output_file) finish_print_file(s, false);
    p.output_file_name = print_output_name(s);
    p.output_work_name = print_file_name(s, PRINT_WORK_EXTENSION);
    p.output_file = s.machine.dos.open(p.output_work_name, OpenMode::Temporary);
    if (p.output_file) return true;
    show_message(s.screen, 39);
    open_port(s, PRN_PORT);
    return false;
}

bool report_lost_output(Session& s) {
    if (!s.print.output_lost) return false;
    if (s.print.output_file) show_message(s.screen, 5);
    else show_port_failure(s, s.print.port.failure());
    read_key(s.screen);
    note_loss_reported(s);
    return true;
}

void report_job_end(Session& s) {
    const PdfOutput& pdf = s.print.pdf;
    if (pdf.lost || pdf.written > 0) report_pdf_output(s);
    else if (!s.print.loss_reported) report_lost_output(s);
}

void flush_print_output(Session& s) {
    PrintState& p = s.print;
    if (p.port.is_open() && !p.port.flush()) p.output_lost = true;
    if (p.output_file && std::fflush(p.output_file->stream()) != 0) p.output_lost = true;
}

void close_print_output(Session& s) {
    PrintState& p = s.print;
    if (p.output_file && !finish_print_file(s, !p.output_lost)) p.output_lost = true;
    if (p.port.is_open() && !p.port.close()) p.output_lost = true;
    if (!finish_pdf_output(s)) p.output_lost = true;
    p.output_open = false;
}

}  // namespace kestra
