// The template sections "RI94LTR.A" to "RI94LTR.K" in the current
// directory: a name line and 120 text lines each. Reading a section into a
// letter text, writing one back, and putting the shipped sections in place.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "returns/return_files_state.h"

namespace kestra {

class Session;

constexpr int TEMPLATE_SECTIONS = 11;
constexpr char FIRST_SECTION = 'A';
constexpr char LAST_SECTION = 'K';

// The 25-character names of sections A to K, written as the first line.
extern const std::array<std::string_view, TEMPLATE_SECTIONS> SECTION_NAMES;

// "RI94LTR." and the section letter.
std::string template_file_name(char section);
// The section's name, or an empty text for a letter outside A..K.
std::string_view section_name(char section);

// Reads the section's text lines into the text from line start on (at most
// up to line 120) and returns the lines it takes: up to its last non-blank
// line, and one blank line after it. A missing file takes one line.
int load_template_section(Session& s, int start, char section, LetterBytes& text);

// Writes the section through a temporary file that replaces the old one
// only once it is complete. False when the file could not be written; the
// old section is then still there as it was.
bool save_template_section(Session& s, char section, const LetterBytes& text);

// Copies each shipped section (from drive B:) that the current directory
// does not hold yet; a preparer's own section is never replaced.
void install_template_sections(Session& s);

}  // namespace kestra
