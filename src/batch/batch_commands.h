// The commands of kestra-batch. Each takes its command line as read by
// read_batch_arguments, prints its results on standard output and its
// errors on standard error, and returns the process exit status.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "returns/return_file.h"

namespace kestra {

class Session;
struct NameIndexes;
struct BatchArguments;
struct FormInstance;
struct ScreenField;

// What the sessions of one run over several returns hand on from one
// return to the next: the names of the directories they have read (kept in
// step with what each of them changes there, so that the program directory
// is not read again for each return), and whether the audit report has
// been written once in the program directory.
struct Season {
    std::shared_ptr<NameIndexes> directory_names;
    bool audit_report_written = false;
};

// A session on a headless machine over the drive map of the environment,
// with the settings of the program directory (RI94.OPT, or the defaults),
// the copies its return swaps out held in memory (no work file is made), the
// form catalogue read, the screen cache reserved and the print job's letter
// steps installed; KESTRA_CLOCK fixes today as it does for kestra. In a
// season the session shares what the sessions before it learnt of the
// directories. False after printing the reason on standard error.
bool open_batch_session(Session& s, Season* season = nullptr);

// Standard output: text written straight to it, and what the streams still
// hold for it handed on when a command ends. False, after saying so on
// standard error, when the output could not all be written (a full disk, a
// closed pipe); the command then fails.
bool write_output(std::string_view text);
bool finish_output();

// The whole of a file the command line names for reading (standard input
// for "-"); none after printing the file's name and the system's reason
// ("No such file or directory"). A file that is not a regular file (a FIFO,
// a device, a directory: reading one could wait or grow for ever) is
// refused, with `not_regular` as the reason when one is given, and so is
// an input of more than MAX_INPUT_FILE bytes.
constexpr size_t MAX_INPUT_FILE = 64u << 20;
std::optional<std::string> read_input_file(const std::string& name, std::string_view not_regular = {});
// A reader of bytes held in memory, as the return and federal file readers
// take them; `bytes` must outlive it.
std::function<size_t(uint8_t* buf, size_t n)> memory_source(std::string_view bytes);
// Whether the file the command line names for writing may take the
// command's output: standard output, a new file or a regular one, never a
// FIFO, a device or a directory. False after printing the reason; a
// command asks before it does its work.
bool may_write_output_file(const std::string& name);
// The bytes written to the file the command line names for writing
// (standard output for "-"), a host file replaced only once complete;
// false after printing the reason.
bool write_output_file(const std::string& name, std::string_view bytes);

// A return file of this machine (standard input for "-") read into the
// session as loading reads it; the return takes the file's base name (none
// from standard input).
// `loaded` false after printing the reason; `recalc` when the file asks for
// a recalculation.
struct HostReturn {
    bool loaded = false;
    bool recalc = false;
};
HostReturn load_host_return(Session& s, const std::string& path);

// Runs `one` on each return file in turn, each in a session of its own as a
// run of its own would handle it, with no file left out for another's
// failure. With `headed` and more than one file, each file's output
// follows a line "==> FILE <==". The exit status is 1 when any failed,
// else the highest a file gave (4 an audit with findings).
int run_each_return(const std::vector<std::string>& files, bool headed,
                    const std::function<int(const std::string& file, Season& season)>& one);

// fields T: one line per field of form type T as read from the shipped
// screen file: index, kind letter, length, "P" for protected or "-",
// supporting form type, tag ("-" when none), separated by tabs.
int run_fields_command(const BatchArguments& args);

// calc [-n] [ASSIGN...]: a new resident return (nonresident with -n); each
// ASSIGN (F=TEXT, T.C:F=TEXT or T.C@L:F=TEXT) stores TEXT as typed into a
// field; then one whole recalculation and every field of every instance,
// one line each: T.C:F, the field's name or "-", the value.
// "--save FILE" may stand anywhere among them: the recalculated return is
// then written to FILE as a return file.
int run_calc_command(const BatchArguments& args);

// A new return of the main type (1 resident, 2 nonresident) in a batch
// session; false after printing the reason on standard error.
bool start_batch_return(Session& s, int main_type);

// Applies calc's assignments (F=TEXT, T.C:F=TEXT, T.C@L:F=TEXT) in order,
// as typed, without recalculating; 0, or the exit status after the error
// was printed.
int apply_assignments(Session& s, std::span<const std::string> args);

// r94 TEXT OUT: writes the federal return file OUT from the readable text
// in the file TEXT.
int run_r94_command(const BatchArguments& args);

// import [-n] FED [ASSIGN...] [--save FILE]: a new resident (nonresident
// with -n) return, the assignments applied, primed from the federal file
// FED, recalculated and printed as calc prints.
int run_import_command(const BatchArguments& args);

// What a command that primes a new return does with its file: true when the
// return was primed, false after printing why not on standard error.
using ReturnPrimer = std::function<bool(Session& s, const ByteSource& source, std::string_view file)>;

// The steps of such a command: the options of a new return taken, the file
// (the first operand; - standard input) read, a new return with the further
// operands assigned and recalculated, primed, and finished as calc finishes.
int run_primed_return(const BatchArguments& args, std::string_view command, const ReturnPrimer& prime);

// import-txf [-n] FILE.TXF [ASSIGN...] [--save FILE]: the same (its options
// too), primed from
// a Tax Exchange Format file; what the return took no line for is listed on
// standard error, one line each, and a file that is no TXF file fails
// naming the line at fault.
int run_import_txf_command(const BatchArguments& args);

// show [--recalc] FILE: the return file FILE loaded (and recalculated when
// asked, or when its header asks) and printed as calc prints.
int run_show_command(const BatchArguments& args);

// letter FILE [--statement]: the instruction letter (or client statement)
// of the return file FILE as it prints: its stored text, or one built from
// the template sections when the return holds none; the lines without the
// printing's margin, leading empty lines and page breaks.
int run_letter_command(const BatchArguments& args);
// The exit status of an audit that has findings to report.
constexpr int AUDIT_FINDINGS = 4;

// audit FILE: the audit report of the return file FILE (recalculated first),
// one line each, word codes expanded, the blank lines between messages kept.
int run_audit_command(const BatchArguments& args);

// help NAME [--form T] TOPIC: the lines of a help topic as text. NAME is a
// file of this machine or a help file name looked up as the help viewer does
// (program directory, then B:); --form T takes form type T's help of a file
// with the header of offsets ("RI94.H94").
int run_help_command(const BatchArguments& args);

// pdf IN OUT.pdf [--model M]: the printer bytes of IN (a print output file
// or any raw stream made with model M's driver; the model of the options
// file without --model) rendered to the PDF file OUT; prints the page count.
int run_pdf_command(const BatchArguments& args);

// The PDF of printed pages written to a host file, replacing it only once
// complete. False after printing the reason on standard error.
struct PrintedPages;
bool write_pdf_to_host(const PrintedPages& pages, const std::string& path);

// print FILE OUT [--selection 1|3] [--model M]: the return file FILE printed
// through the print job with the settings of the program's options file (the
// model replaced by M) into the host file OUT, or standard output for "-".
int run_print_command(const BatchArguments& args);

// Calls `visit` for every instance of the return in memory, in instance
// order, with the fields of its form holding that instance's values.
using FormVisitor = std::function<void(const FormInstance& form, std::span<const ScreenField> fields)>;
void for_each_form(Session& s, const FormVisitor& visit);
// The name of a field of a form type in the calculations, empty when it has
// none.
std::string_view field_name(int type, int field);
// A field's value as the listing prints it: amounts with two decimals,
// numbers, the character or the text without its trailing blanks.
std::string field_value(const ScreenField& f);
// The same text added to the end of out.
void append_field_value(std::string& out, const ScreenField& f);

// Every field of every instance of the return in memory, one line each:
// T.C:F, the field's name or "-", the value; handed to `take` a block of
// whole lines at a time (false as soon as take refuses one).
bool list_all_fields(Session& s, const std::function<bool(std::string_view block)>& take);
// Those lines as one text.
std::string all_fields_text(Session& s);
// Those lines written to standard output a block at a time, so that the
// listing of the largest return needs little memory and a return's
// thousands of lines cost no stream operation each; false as write_output.
bool print_all_fields(Session& s);

// The options of a command that starts a new return: -n (--nonresident)
// for a nonresident return, --save FILE, --client NAME and --json. None
// after printing the fault.
struct NewReturnArgs {
    std::string save_path;
    std::optional<std::string> client;
    bool json = false;
    int main_type = 1;
};
std::optional<NewReturnArgs> take_new_return_args(const BatchArguments& args);

// Ends a command that started a new return: the client name given put in
// place, every field printed (as JSON with --json) and the return saved
// when asked; the exit status.
int finish_new_return(Session& s, const NewReturnArgs& options);

// Writes the return in memory to a host file, through a temporary file
// beside it that takes its place once complete, or to standard output for
// "-". False after printing the reason on standard error.
bool save_return_to_host(Session& s, const std::string& path);

}  // namespace kestra
