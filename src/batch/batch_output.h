// kestra-batch's own output: an error line goes to standard error in one
// write, results to standard output through C stdio, so that the tool
// starts without the C++ standard streams.
#pragma once
#include <initializer_list>
#include <string_view>

namespace kestra {

// Writes "kestra-batch: ", the parts and a newline to standard error in one write.
void report_error(std::initializer_list<std::string_view> parts);

// Writes the text to standard error as it stands, in one write.
void write_error_text(std::string_view text);

// Adds the parts to standard output; finish_output flushes them and reports a
// failed write.
void put_output(std::initializer_list<std::string_view> parts);

}  // namespace kestra
