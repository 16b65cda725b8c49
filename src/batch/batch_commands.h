// The commands of kestra-batch. Each takes its own arguments, prints its
// results on standard output and its errors on standard error, and returns
// the process exit status.
#pragma once
#include <span>
#include <string_view>

namespace kestra {

class Session;

// A session on a headless machine over the drive map of the environment,
// with the form catalogue read and the screen cache reserved. False after
// printing the reason on standard error.
bool open_batch_session(Session& s);

// fields T: one line per field of form type T as read from the shipped
// screen file: index, kind letter, length, "P" for protected or "-",
// supporting form type, tag ("-" when none), separated by tabs.
int run_fields_command(std::span<const std::string_view> args);

// calc [-n] [ASSIGN...]: a new resident return (nonresident with -n); each
// ASSIGN (F=TEXT, T.C:F=TEXT or T.C@L:F=TEXT) stores TEXT as typed into a
// field; then one whole recalculation and every field of every instance,
// one line each: T.C:F, the field's name or "-", the value.
int run_calc_command(std::span<const std::string_view> args);

}  // namespace kestra
