// A PDF file made in memory, object by object: numbered objects, streams
// compressed with Flate, and the cross-reference table that finds them.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

class PdfFile {
  public:
    PdfFile();
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // The number of a new object, written later with object() or stream().
    int reserve();
    void object(int number, std::string_view body);
    // A stream of the data compressed, its dictionary holding the entries
    // given (written as "/Key value...") besides its length and filter.
    // False when the compressor fails.
    bool stream(int number, std::string_view entries, std::string_view data);
    // The whole file, its trailer naming the catalogue and the document
    // information; every reserved object must have been written.
    std::string finish(int root, int info);

  private:
    void begin(int number);

    struct Compressor;
    std::unique_ptr<Compressor> compressor_;
    std::string out_;
    std::string packed_;
    std::vector<size_t> offsets_;  // by object number - 1
};

}  // namespace kestra
