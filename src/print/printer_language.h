// The printer languages the shipped drivers speak, and the reading of a
// printer byte stream into printed pages as such a printer lays them out:
// carriage return, line feed, form feed, tabs, spacing and positioning, and
// the codes that change the look (underline, emphasis, pitch, reset). Codes
// that only steer the mechanism, and codes the printer does not know, are
// read past and never printed.
#pragma once
#include <string_view>

#include "print/printed_pages.h"

namespace kestra {

enum class PrinterLanguage {
    EscP9,         // Epson ESC/P, 9-pin
    EscP24,        // Epson ESC/P, 24-pin
    Proprinter9,   // IBM Proprinter, 9-pin
    Proprinter24,  // IBM Proprinter X24
    Pcl5,          // HP PCL 5
};

// The language of a printer model ('1'..'6'); any other code is a page
// printer, as the model rules read it.
PrinterLanguage printer_language(char model);

// The pages a printer of the language makes of the bytes. One page per form
// feed; a last page without one is kept, an empty page after the last form
// feed is not. Always finishes, within the limits of printed_pages.h.
PrintedPages lay_out_printer_bytes(std::string_view bytes, PrinterLanguage language);

}  // namespace kestra
