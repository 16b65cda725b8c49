#include "print/pdf_file.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>

namespace kestra {

// One deflate state for all the streams of the file, reset between them.
struct PdfFile::Compressor {
    z_stream z{};
    bool ready = false;
    Compressor() { ready = deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~Compressor() {
        if (ready) deflateEnd(&z);
    }
    bool pack(std::string_view data, std::string& out) {
        if (!ready || deflateReset(&z) != Z_OK) return false;
        out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) return false;
        out.resize(out.size() - z.avail_out);
        return true;
    }
};

namespace {

void append_number(std::string& out, size_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

}  // namespace

PdfFile::PdfFile() : compressor_(std::make_unique<Compressor>()) {
    // The comment of bytes above 127 tells file transfer programs that the
    // file is binary.
    out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

PdfFile::~PdfFile() = default;

int PdfFile::reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
}

void PdfFile::begin(int number) {
    offsets_[static_cast<size_t>(number - 1)] = out_.size();
    append_number(out_, static_cast<size_t>(number));
    out_ += " 0 obj\n";
}

void PdfFile::object(int number, std::string_view body) {
    begin(number);
    out_ += body;
    out_ += "\nendobj\n";
}

bool PdfFile::stream(int number, std::string_view entries, std::string_view data) {
    if (!compressor_->pack(data, packed_)) return false;
    begin(number);
    out_ += "<</Length ";
    append_number(out_, packed_.size());
    out_ += "/Filter/FlateDecode";
    out_ += entries;
    out_ += ">>stream\n";
    out_ += packed_;
    out_ += "\nendstream\nendobj\n";
    return true;
}

std::string PdfFile::finish(int root, int info) {
    const size_t xref = out_.size();
    out_ += "xref\n0 ";
    append_number(out_, offsets_.size() + 1);
    out_ += "\n0000000000 65535 f \n";
    for (const size_t offset : offsets_) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out_ += entry;
    }
    out_ += "trailer\n<</Size ";
    append_number(out_, offsets_.size() + 1);
    out_ += "/Root ";
    append_number(out_, static_cast<size_t>(root));
    out_ += " 0 R/Info ";
    append_number(out_, static_cast<size_t>(info));
    out_ += " 0 R>>\nstartxref\n";
    append_number(out_, xref);
    out_ += "\n%%EOF\n";
    return std::move(out_);
}

}  // namespace kestra
