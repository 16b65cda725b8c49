// Printing the loaded help text or audit report (F2 in the help window).
#pragma once

namespace kestra {

class Session;

// Prints the lines from the first line of topic 1 to the text end, 56 lines
// a page under the heading of help or of the audit with the client's name,
// through the print output of the current printer settings.
void print_help_text(Session& s);

}  // namespace kestra
