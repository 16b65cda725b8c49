// Shared test scaffolding: a temporary drive map and a headless session.
#pragma once
#include <filesystem>
#include <string>

#include "platform/video_buffer.h"

namespace kestra::test {

// A fresh temporary directory, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& s) const { return path_ / s; }

  private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& p, const std::string& bytes);

// The message on row 24 (columns 3 to 56), trailing blanks removed.
std::string message_line(const VideoBuffer& video);
std::string read_file(const std::filesystem::path& p);
// The permission bits of a host entry (of a link itself), 0 when there is none.
unsigned file_mode(const std::filesystem::path& p);

}  // namespace kestra::test

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kestra::test {

struct ProgramResult {
    int exit_code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a program with extra environment variables (added to a clean
// environment holding only PATH and HOME) and captures its output. A run
// that outlasts the time limit is ended by SIGALRM (exit code 142), so a
// hang fails its test instead of stopping the suite.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, unsigned time_limit_seconds = 60);
// The same, killed (SIGKILL) that long after its start unless it ended
// before; a kill shows as exit code 137.
ProgramResult run_program_killed(const std::string& program, const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& env,
                                 std::chrono::microseconds after);
// The same with `input` on its standard input (instead of /dev/null).
ProgramResult run_program_with_input(const std::string& program, const std::vector<std::string>& args,
                                     const std::map<std::string, std::string>& env, const std::string& input);

// The full path of a program on PATH, or empty when there is none.
std::string find_tool(const std::string& name);

// The text of each page of a PDF as pdftotext -layout lays it out (poppler-
// utils), a character's column its printed column at 10 characters per inch
// (blank lines above the first text are left out); empty when the tool is
// missing or the file is no PDF.
std::vector<std::string> pdf_pages_text(const std::filesystem::path& pdf);

// A word of a PDF page and its box in points from the page's top left
// corner, as pdftotext -bbox reads it (the box holds the glyphs' full height).
struct PdfWord {
    double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    std::string text;
};
struct PdfPageWords {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
};
// The words of every page; empty when the tool is missing or the file is no PDF.
std::vector<PdfPageWords> pdf_word_boxes(const std::filesystem::path& pdf);

// The lines of a page of such text, trailing blanks removed, without the
// empty lines after the last text.
std::vector<std::string> page_lines(const std::string& page);

// One screen of a dump file: 25 lines of characters.
std::vector<std::string> dump_screen_text(const std::string& dump, int number);

// Runs checks as a user without root's right to write everywhere: here when
// the tests run as another user, else in a child process as "nobody", with
// `top` (a directory of the test's own) opened for that user to enter and
// read. True when the checks failed nothing; nullopt when no such user can
// be taken on.
std::optional<bool> checks_pass_without_root(const std::filesystem::path& top,
                                             const std::function<void()>& checks);

}  // namespace kestra::test
