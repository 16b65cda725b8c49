// The print preview, choice 4 of the print menu: which selection to preview
// (the keys 5 to 8 of the print menu), then the job's pages built in memory
// and shown one printed page at a time in the text screen. Nothing is sent
// to a port or a file.
#pragma once
#include "print/printed_pages.h"

namespace kestra {

class Session;

void print_preview(Session& s);

// The pages in the screen: rows 1 to 23 a window on the printed page (10
// columns and 6 lines per inch), row 24 "Page n of m" and the keys. PgDn and
// PgUp change the page, Home and End go to the first and the last, the
// arrows scroll the window over the page, Esc ends.
void show_printed_pages(Session& s, const PrintedPages& pages);

}  // namespace kestra
