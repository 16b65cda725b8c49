// The command line of a kestra-batch command, read as GNU tools read theirs:
// options and operands in any order, "--save=FILE" or "--save FILE", "--"
// ending the options, and "-" an operand (standard input or output).
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// One option a command takes: its long name, its one-letter form (0 for
// none) and whether it takes a value.
struct BatchOption {
    const char* name;
    char letter;
    bool takes_value;
};

// The options of the commands that start a new return (calc, import and
// import-txf).
inline constexpr BatchOption NEW_RETURN_OPTIONS[] = {
    {"nonresident", 'n', false}, {"save", 0, true}, {"client", 0, true}, {"json", 0, false}};

struct BatchArguments {
    std::vector<std::string> operands;
    // The options given, each with its value, in the order given.
    std::vector<std::pair<std::string, std::string>> options;

    bool has(std::string_view name) const;
    // The value of the last one of that name given.
    std::optional<std::string> value(std::string_view name) const;
};

// Reads the arguments after the command name. "--help" is an option of
// every command. None after printing the fault and where to find help on
// standard error.
std::optional<BatchArguments> read_batch_arguments(std::string_view command,
                                                   std::span<const BatchOption> options,
                                                   std::span<const std::string> args);

// Prints "kestra-batch: TEXT" and where to find help on standard error;
// the exit status of a command line that cannot be run.
int usage_error(std::string_view command, std::string_view text);

// The name of a file as the command line gave it: "-" for standard input
// or output.
inline bool is_standard_stream(std::string_view path) { return path == "-"; }

}  // namespace kestra
