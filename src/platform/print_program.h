// A print program: a host program (such as the system's print spooler)
// started without a shell in a session of its own, so that it can neither
// draw on the terminal nor read its keys. The printed bytes go to its
// standard input; its standard output and error are kept for the message
// line. Every wait is bounded by the port's not-ready time, and the
// terminal's signals are acted on while waiting.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestra {

class Terminal;

class PrintProgram {
  public:
    PrintProgram() = default;
    ~PrintProgram();
    PrintProgram(const PrintProgram&) = delete;
    PrintProgram& operator=(const PrintProgram&) = delete;

    // Starts the program (found on PATH when its name has no slash); false,
    // with the reason in failure(), when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& args);
    // Hands on all n bytes; false when the program ended or took nothing for
    // not_ready_ms (then it is ended).
    bool write(const uint8_t* bytes, size_t n, int not_ready_ms, Terminal* signals);
    // Ends its input and waits at most not_ready_ms for it to end (then it
    // is ended). True when it read every byte and exited with status 0.
    bool finish(int not_ready_ms, Terminal* signals);

    bool started() const { return pid_ > 0; }
    // Why the job failed in the program's own words: the first line of its
    // error output (of its standard output when it wrote no error), else the
    // way it ended; empty when it simply stopped taking bytes or did not end
    // in time (a printer not ready).
    const std::string& failure() const { return failure_; }
    // What it wrote on its standard output, up to KEPT_OUTPUT bytes.
    const std::string& output() const { return output_text_; }

    // What is kept of each of its outputs: the first line of an error, and
    // a list a program answers with.
    static constexpr size_t KEPT_OUTPUT = 64 * 1024;

  private:
    bool reap(bool wait);
    void end_program();
    void keep_output(int timeout_ms, Terminal* signals);
    void drain(int& fd, std::string& kept);
    void close_all();
    void note_end(bool read_everything);

    std::string name_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;  // reaped, status_ holds how
    int input_ = -1;      // the write end of its standard input
    int unread_ = -1;     // our copy of the read end, to count what it left unread
    int output_ = -1, errors_ = -1;
    std::string output_text_, error_text_;
    std::string failure_;
};

}  // namespace kestra
