// Printed pages as a file of their own, so that a program without the PDF
// renderer hands them to the one that has it: a mark, the page count, and
// for each page its character count and characters, every number little
// endian.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "print/printed_pages.h"

namespace kestra {

std::string encode_printed_pages(const PrintedPages& pages);

// None for bytes that are not such a file, or that hold more than the
// limits of printed pages allow.
std::optional<PrintedPages> decode_printed_pages(std::string_view bytes);

}  // namespace kestra
