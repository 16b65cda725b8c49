#include "batch/batch_options.h"
#include "batch/batch_output.h"

#include <getopt.h>

namespace kestra {

bool BatchArguments::has(std::string_view name) const { return value(name).has_value(); }

std::optional<std::string> BatchArguments::value(std::string_view name) const {
    std::optional<std::string> found;
    for (const auto& [option, value] : options)
        if (option == name) found = value;
    return found;
}

int usage_error(std::string_view command, std::string_view text) {
    if (!text.empty()) report_error({text});
    write_error_text(std::string("Try 'kestra-batch ") + std::string(command) + (command.empty() ? "" : " ") +
                     "--help' for more information.\n");
    return 2;
}

std::optional<BatchArguments> read_batch_arguments(std::string_view command,
                                                   std::span<const BatchOption> options,
                                                   std::span<const std::string> args) {
    // getopt_long reorders the argument vector it is given: it works on a
    // copy whose first entry names the program for its messages.
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back("kestra-batch " + std::string(command));
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::vector<option> longs;
    std::string shorts = "h";
    for (size_t i = 0; i < options.size(); ++i) {
        const BatchOption& o = options[i];
        longs.push_back(
            {o.name, o.takes_value ? required_argument : no_argument, nullptr, static_cast<int>(256 + i)});
        if (o.letter != 0) {
            shorts += o.letter;
            if (o.takes_value) shorts += ':';
        }
    }
    longs.push_back({"help", no_argument, nullptr, 'h'});
    longs.push_back({nullptr, 0, nullptr, 0});

    BatchArguments parsed;
    // getopt_long itself names a fault in the GNU words ("unrecognized
    // option", "requires an argument") under the program name given above.
    opterr = 1;
    optind = 0;  // a fresh scan, with the GNU rules
    const int argc = static_cast<int>(words.size());
    for (;;) {
        const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        if (c == '?' || c == ':') {
            usage_error(command, "");
            return std::nullopt;
        }
        if (c == 'h') {
            parsed.options.emplace_back("help", "");
            continue;
        }
        const BatchOption* o = nullptr;
        if (c >= 256) o = &options[static_cast<size_t>(c - 256)];
        else
            for (const BatchOption& each : options)
                if (each.letter == c) o = &each;
        if (o == nullptr) continue;
        parsed.options.emplace_back(o->name, o->takes_value && optarg != nullptr ? optarg : "");
    }
    for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(argv[static_cast<size_t>(i)]);
    return parsed;
}

}  // namespace kestra
