// Printed pages drawn as a PDF document: one US Letter page per printed
// page, each character of code page 437 in a monospace font of the system
// (DejaVu Sans Mono from its file, else fontconfig's match) at its place,
// width and look.
#pragma once
#include <string>

#include "print/printed_pages.h"

namespace kestra {

// The PDF bytes of the pages (one blank page when there are none). False
// with the reason in error when no monospace font is found or the document
// cannot be made.
bool render_pdf(const PrintedPages& pages, std::string& pdf, std::string& error);

}  // namespace kestra
