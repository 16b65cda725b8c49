// kestra-batch audit and help: the audit report of a saved return and the
// topics of the help files, as plain text.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "batch/return_json.h"
#include "calc/recalc.h"
#include "forms/field_binding.h"
#include "forms/work_file.h"
#include "help/audit_report.h"
#include "help/help_file.h"
#include "help/help_text.h"
#include "help/message_file.h"
#include "platform/dos.h"
#include "returns/return_file.h"
#include "screen/message_line.h"
#include "session.h"
#include "shell/start_up.h"
#include "text/conversions.h"

namespace kestra {

namespace {

void print_help_lines(const HelpState& help, size_t from, size_t to) {
    for (size_t at = from; at < to; at = next_help_line(help, at)) {
        std::string line = help_line_text(help_line_at(help, at));
        trim_right(line);
        put_output({line, "\n"});
    }
}

// Where the topic's lines end: at the next topic that starts after it, or
// at the text end.
size_t topic_end(const HelpState& help, int topic) {
    const size_t start = help.topic[static_cast<size_t>(topic)];
    size_t end = help.text_end;
    for (size_t t : help.topic)
        if (t > start && t < end) end = t;
    return end;
}

std::optional<int> whole_number(std::string_view text) {
    int v = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The audit report of one return file, in a session of its own.
int audit_return(bool json, const std::string& path, Season& season) {
    Session s;
    if (!open_batch_session(s, &season)) return 1;
    if (!load_host_return(s, path).loaded) return 1;
    recalc_all(s, 0);
    const std::vector<std::string> codes = failing_audit_checks(s);
    const int status = codes.empty() ? 0 : AUDIT_FINDINGS;
    if (json) {
        std::vector<AuditFinding> findings;
        for (const std::string& code : codes) {
            const auto lines = audit_message_lines(s, code);
            AuditFinding finding{code, {}};
            if (!lines) finding.lines.emplace_back(MESSAGE_FILE_MISSING);
            else
                for (const std::string& line : *lines) finding.lines.push_back(help_line_text(line));
            findings.push_back(std::move(finding));
        }
        return write_output(audit_json_text(s, findings)) ? status : 1;
    }
    const std::string report = audit_report_text(s, codes);
    // The report is written into the program directory and removed again
    // after its showing, as kestra shows it. Over several returns that is
    // done for the first whose report could be written: each would leave
    // the same (no report), and the others' reports are shown from memory.
    if (!season.audit_report_written) {
        if (write_audit_report(s, report) != 1) {
            report_error({"the audit report NJAUDIT.RPT cannot be written"});
            return 1;
        }
        s.machine.dos.remove("NJAUDIT.RPT");
        season.audit_report_written = true;
    }
    HelpState help;
    parse_help_stream(report, help);
    print_help_lines(help, 0, help.text_end);
    return status;
}

}  // namespace

int run_audit_command(const BatchArguments& args) {
    if (args.operands.empty()) return usage_error("audit", "audit takes one return file or more");
    const bool json = args.has("json");
    return run_each_return(args.operands, true, [json](const std::string& path, Season& season) {
        return audit_return(json, path, season);
    });
}

int run_help_command(const BatchArguments& args) {
    int form_type = 0;
    if (const auto form = args.value("form")) {
        const auto t = whole_number(*form);
        if (!t || *t < 1 || *t > 14) return usage_error("help", "--form takes a form type from 1 to 14");
        form_type = *t;
    }
    const auto topic = args.operands.size() == 2 ? whole_number(args.operands[1]) : std::nullopt;
    if (!topic || *topic < 0 || *topic >= HELP_TOPICS)
        return usage_error("help", "help takes a help file and a topic from 0 to 24");
    const std::string& name = args.operands[0];
    Session s;
    map_drives_from_environment(s.machine.dos, default_drive_b());
    enter_program_directory(s);
    std::unique_ptr<DosFile> f;
    std::error_code ec;
    // Standard input, a file of this machine by that name or a name that is
    // no DOS name is read whole like any other input.
    if (is_standard_stream(name) || std::filesystem::exists(std::filesystem::symlink_status(name, ec)) ||
        !is_dos_file_name(name)) {
        const std::optional<std::string> bytes = read_input_file(name);
        if (!bytes) return 1;
        f = std::make_unique<DosFile>(std::tmpfile());
        if (f->stream() != nullptr) {
            f->write_text(*bytes);
            f->seek(0);
        }
    } else {
        f = open_help_file(s, name);
    }
    if (!f || f->stream() == nullptr) {
        report_error({name, ": ", message_text(MESSAGE_NO_HELP_FILE)});
        return 1;
    }
    HelpState help;
    const int result = read_help_file(*f, form_type, help);
    if (result != 0) {
        report_error({name, ": ", message_text(result)});
        return 1;
    }
    // A help file ends with its end mark: one without it was cut short.
    const size_t from = help.topic[static_cast<size_t>(*topic)];
    const size_t to = topic_end(help, *topic);
    if (!help.complete || from >= to) {
        report_error(
            {name, ": ", message_text(help.complete ? MESSAGE_NO_HELP_TOPIC : MESSAGE_NO_HELP_FILE)});
        return 1;
    }
    print_help_lines(help, from, to);
    return 0;
}

}  // namespace kestra
