// The PDF destinations of the printer ports.
#include "print/pdf_output.h"

#include <algorithm>
#include <string>

#include "print/pdf_renderer.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "print/printer_language.h"
#include "screen/keyboard.h"
#include "screen/message_line.h"
#include "session.h"

namespace kestra {

namespace {

// The widest text the message line shows.
constexpr size_t MESSAGE_WIDTH = 76;

// The return's name as its PDF is named: upper case, TAX without a name.
std::string pdf_name(const Session& s) {
    std::string name = s.print.return_name;
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty()) name = "TAX";
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return name;
}

bool deliver_to_program(Session& s, const std::string& pdf) {
    PortDestination d = s.print.pdf.destination;
    title_spooler_job(d, print_job_title(s));
    PrinterPort program;
    bool delivered = program.open(d, s.machine.dos, &s.machine.terminal());
    for (size_t at = 0; delivered && at < pdf.size(); ++at) {
        program.put(static_cast<uint8_t>(pdf[at]));
        delivered = program.ready();
    }
    delivered = program.close() && delivered;
    if (!delivered) s.print.pdf.failure = program.failure();
    return delivered;
}

// The PDF written whole to its file; file is the host path it went to.
bool deliver_to_file(Session& s, const std::string& pdf, std::string& file) {
    PdfOutput& out = s.print.pdf;
    if (!pdf_destination_file(out.destination, pdf_name(s), s.machine.dos, file)) return false;
    if (out.destination.kind == PortKind::PdfDosDirectory) {
        const auto path = s.machine.dos.host_path(file);
        if (!path) return false;
        file = path->string();
    }
    std::string why;
    return replace_host_file(file, pdf, why);
}

}  // namespace

bool open_pdf_output(Session& s, const PortDestination& d) {
    PdfOutput& out = s.print.pdf;
    out.bytes.clear();
    std::string file;
    out.active = pdf_destination_file(d, pdf_name(s), s.machine.dos, file);
    if (out.active) out.destination = d;
    return out.active;
}

void gather_print_byte(Session& s, uint8_t b) {
    PdfOutput& out = s.print.pdf;
    if (out.bytes.size() < MAX_GATHERED_BYTES) out.bytes.push_back(static_cast<char>(b));
    else if (!out.preview) s.print.output_lost = out.lost = true;
}

bool finish_pdf_output(Session& s) {
    PdfOutput& out = s.print.pdf;
    if (!out.active || out.preview) return true;
    out.active = false;
    if (out.bytes.empty()) return true;
    const PrintedPages pages = lay_out_printer_bytes(out.bytes, printer_language(printer_model(s.options)));
    out.bytes.clear();
    std::string pdf, error, file;
    bool delivered = render_pdf(pages, pdf, error);
    if (delivered && out.destination.kind == PortKind::PdfProgram) {
        delivered = deliver_to_program(s, pdf);
        file = out.destination.path;
    } else if (delivered) {
        delivered = deliver_to_file(s, pdf, file);
    }
    if (!delivered) {
        out.lost = true;
        return false;
    }
    ++out.written;
    out.last_file = file;
    return true;
}

void report_pdf_output(Session& s) {
    PdfOutput& out = s.print.pdf;
    if (out.lost) {
        show_port_failure(s, out.failure);
        read_key(s.screen);
    } else if (out.written > 0) {
        const bool program = out.destination.kind == PortKind::PdfProgram;
        std::string text = program            ? "PDF sent to "
                           : out.written == 1 ? "PDF written: "
                                              : "PDFs written, the last: ";
        std::string where = out.last_file;
        if (text.size() + where.size() > MESSAGE_WIDTH)
            where = "..." + where.substr(where.size() - (MESSAGE_WIDTH - text.size() - 3));
        show_status(s.screen, text + where);
        read_key(s.screen);
        clear_status(s.screen);
    }
    out.written = 0;
    out.last_file.clear();
    out.lost = false;
    out.failure.clear();
}

}  // namespace kestra
