// Printed pages drawn as a PDF document: one US Letter page per printed
// page, each character of code page 437 in the monospace type compiled into
// the program (print/monospace_font.h) at its place, width and look, with
// only the glyphs the document shows embedded, one font per look used.
#pragma once
#include <string>

#include "print/printed_pages.h"

namespace kestra {

// The PDF bytes of the pages (one blank page when there are none). False
// with the reason in error when the document cannot be made.
bool render_pdf(const PrintedPages& pages, std::string& pdf, std::string& error);

}  // namespace kestra
