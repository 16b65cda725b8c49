#include "batch/batch_output.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/host_files.h"

namespace kestra {

namespace {

std::string joined(std::string_view head, std::initializer_list<std::string_view> parts,
                   std::string_view tail) {
    size_t size = head.size() + tail.size();
    for (std::string_view p : parts) size += p.size();
    std::string text;
    text.reserve(size);
    text += head;
    for (std::string_view p : parts) text += p;
    text += tail;
    return text;
}

}  // namespace

void write_error_text(std::string_view text) {
    // Standard error has no one to tell of its own failure.
    std::string why;
    write_all(STDERR_FILENO, text, why);
}

void report_error(std::initializer_list<std::string_view> parts) {
    write_error_text(joined("kestra-batch: ", parts, "\n"));
}

void put_output(std::initializer_list<std::string_view> parts) {
    // A failed write leaves stdout's error mark, which finish_output reports.
    for (std::string_view p : parts) std::fwrite(p.data(), 1, p.size(), stdout);
}

}  // namespace kestra
