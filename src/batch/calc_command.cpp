// kestra-batch calc: a new return filled in by assignments as if typed,
// recalculated once, and every field of every form printed.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "batch/return_json.h"
#include "calc/new_worksheet.h"
#include "calc/recalc.h"
#include "entry/field_editor.h"
#include "forms/attachment_links.h"
#include "forms/field_binding.h"
#include "forms/field_validation.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "returns/return_file.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

struct Assignment {
    int type = 0;  // 0: the main form
    int copy = 1;
    int line = -1;  // main-form line to attach to, -1 none
    int field = 0;
    std::string text;
};

bool parse_int(std::string_view s, int& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// F=TEXT, T.C:F=TEXT or T.C@L:F=TEXT.
std::optional<Assignment> parse_assignment(std::string_view arg) {
    const size_t eq = arg.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    Assignment a;
    a.text = std::string(arg.substr(eq + 1));
    std::string_view target = arg.substr(0, eq);
    const size_t colon = target.find(':');
    if (colon != std::string_view::npos) {
        std::string_view form = target.substr(0, colon);
        target = target.substr(colon + 1);
        const size_t dot = form.find('.');
        if (dot == std::string_view::npos || !parse_int(form.substr(0, dot), a.type)) {
            return std::nullopt;
        }
        std::string_view copy = form.substr(dot + 1);
        const size_t at = copy.find('@');
        if (at != std::string_view::npos) {
            if (!parse_int(copy.substr(at + 1), a.line)) {
                return std::nullopt;
            }
            copy = copy.substr(0, at);
        }
        if (!parse_int(copy, a.copy) || a.copy < 1 || !is_supporting_type(a.type)) {
            return std::nullopt;
        }
    }
    if (!parse_int(target, a.field) || a.field < 0) {
        return std::nullopt;
    }
    return a;
}

int highest_field(const Session& s, int type) {
    return s.screen.store.info[static_cast<size_t>(type)].highest_field;
}

// What F6 on line a.line of the main form would refuse for copy a.copy of
// a.type: a line that attaches another type or none, a copy the line
// cannot take; empty when it may be made or found there.
std::string line_refusal(Session& s, const Assignment& a) {
    const Forms& forms = s.forms;
    const int main = forms.instances[0].type;
    if (load_form_screen(s, main) != 1 || a.line > highest_field(s, main)) {
        return "line " + std::to_string(a.line) + " is not a field of the main form";
    }
    const int support = s.screen.store.work.fields[static_cast<size_t>(a.line)].support_type;
    if (support != a.type) {
        return "line " + std::to_string(a.line) +
               (support == 0 ? " takes no supporting form" : " takes form type " + std::to_string(support));
    }
    const int existing = copy_index(s, a.type, a.copy);
    if (existing > 0) {
        const FormInstance& f = forms.instances[existing];
        if (f.parent_type != main || (f.parent_field_1 != a.line && f.parent_field_2 != a.line)) {
            return "copy " + std::to_string(a.copy) + " of form type " + std::to_string(a.type) +
                   " is attached to another line";
        }
        return {};
    }
    // A single-copy form and a statement: one on a line, as F6 opens the
    // one there instead of making another.
    const bool one_a_line = !forms.entry(a.type).multi_copy() || a.type == STATEMENT_TYPE;
    if (one_a_line && attached_instance(forms, 0, a.line) != 0) {
        return "line " + std::to_string(a.line) + " carries a form already";
    }
    return {};
}

// Creates copies of the type until copy n exists, as form entry could;
// false with the reason.
bool create_copies(Session& s, const Assignment& a, std::string& error) {
    const CatalogueEntry& entry = s.forms.entry(a.type);
    if (a.copy > entry.max_copies) {
        error = "form type " + std::to_string(a.type) + " allows " + std::to_string(int{entry.max_copies}) +
                (entry.max_copies == 1 ? " copy" : " copies");
        return false;
    }
    while (true) {
        if (a.line >= 0) {
            error = line_refusal(s, a);
            if (!error.empty()) return false;
        }
        if (entry.instance_count >= a.copy) return true;
        int index = -2;
        if (a.line >= 0) {
            index = attach_supporting_form(s, a.type, 0, a.line);
            if (index > 0) {
                set_parent_label(s.forms, index, s.screen.store.work.fields[static_cast<size_t>(a.line)].tag);
            }
        } else {
            const int refused = check_attachable(s, a.type);
            if (refused != 0) {
                error = std::string(message_text(refused));
                return false;
            }
            index = add_form(s, a.type);
        }
        if (index < 0) {
            error = std::string(message_text(16));
            return false;
        }
        seed_new_worksheet(s, index);
    }
}

// The message the field check left on row 24.
std::string message_line_text(const Session& s) {
    std::string text;
    for (int col = 3; col <= 56; ++col) text += static_cast<char>(s.machine.video.at(24, col).ch);
    trim_right(text);
    return text;
}

bool apply(Session& s, const Assignment& a, std::string& error) {
    int type = s.forms.instances[0].type;
    int index = 0;
    if (a.type != 0) {
        if (!create_copies(s, a, error)) {
            return false;
        }
        type = a.type;
        index = copy_index(s, type, a.copy);
    }
    if (load_form_screen(s, type) != 1 || select_copy(s, type, index) != 1) {
        error = "form type " + std::to_string(type) + " cannot be brought up";
        return false;
    }
    if (a.field > highest_field(s, type)) {
        error = "form type " + std::to_string(type) + " has no field " + std::to_string(a.field);
        return false;
    }
    const ScreenField& f = s.screen.store.work.fields[static_cast<size_t>(a.field)];
    // The edit text fills the field's width, as the field editor holds it.
    std::string text = a.text;
    if (text.size() < f.length) {
        text.resize(f.length, ' ');
    } else if (field_kind_letter(f.kind) == 'A' && text.size() > f.length) {
        error = "text longer than the field's " + std::to_string(f.length) + " characters";
        return false;
    }
    if (!store_field_text(s, a.field, text)) {
        error = "field " + std::to_string(a.field) + " refused: " + std::string(message_text(2));
        return false;
    }
    ScreenField& stored = s.screen.store.work.fields[static_cast<size_t>(a.field)];
    const char status = static_cast<char>(s.forms.main_area[f1::filing_status.offset]);
    if (validate_field(s.screen, stored, status) != 1 ||
        (a.type == 0 && validate_residence_period(s.screen, s.forms.main_area.data(), a.field) != 1)) {
        error = "field " + std::to_string(a.field) + " refused: " + message_line_text(s);
        return false;
    }
    return true;
}

}  // namespace

std::string_view field_name(int type, int field) {
    const FixedLayout* layout = fixed_layout(type);
    if (layout == nullptr || static_cast<size_t>(field) >= layout->fields.size()) {
        return {};
    }
    const std::string_view name = layout->fields[static_cast<size_t>(field)].name;
    return name == "-" ? std::string_view() : name;
}

namespace {

// The characters up to the first NUL, without trailing blanks.
char* put_trimmed(char* out, const uint8_t* p, size_t length) {
    const void* nul = std::memchr(p, 0, length);
    size_t n = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : length;
    // The blanks that end a text are dropped a word of eight at a time, then
    // one by one: most texts of a return are blank through their width.
    constexpr uint64_t EIGHT_BLANKS = 0x2020202020202020;
    for (uint64_t word; n >= 8 && (std::memcpy(&word, p + n - 8, 8), word == EIGHT_BLANKS);) n -= 8;
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::copy_n(reinterpret_cast<const char*>(p), n, out);
}

// Room enough for any value put_field_value writes: a text of the longest
// field, or a signed amount.
constexpr size_t VALUE_ROOM = 256;

// The value as the listing prints it, written at out; the end of what was
// written.
char* put_field_value(char* out, const ScreenField& f) {
    char* const end = out + VALUE_ROOM;
    switch (value_class(field_kind_letter(f.kind))) {
        case ValueClass::Hundredths: {
            const int32_t v = read_int32(f.value);
            const int64_t magnitude = v < 0 ? -int64_t{v} : int64_t{v};
            if (v < 0) *out++ = '-';
            out = std::to_chars(out, end, magnitude / 100).ptr;
            *out++ = '.';
            *out++ = static_cast<char>('0' + magnitude % 100 / 10);
            *out++ = static_cast<char>('0' + magnitude % 10);
            return out;
        }
        case ValueClass::Whole: return std::to_chars(out, end, read_int32(f.value)).ptr;
        case ValueClass::Count: return std::to_chars(out, end, read_int16(f.value)).ptr;
        case ValueClass::Char:
            if (f.value[0] != ' ') *out++ = static_cast<char>(f.value[0]);
            return out;
        default: return put_trimmed(out, f.value, f.length);
    }
}

// The start of each field's line after T.C: for a form type: the field
// index, a tab, the field's name ("-" where it has none) and a tab, one
// after the other in `text`, field f's ending at ends[f].
constexpr size_t HEAD_COPY = 32;
struct LineHeads {
    std::string text;
    std::vector<size_t> ends;
};

LineHeads line_heads(int type, size_t fields) {
    LineHeads heads;
    for (size_t field = 0; field < fields; ++field) {
        const std::string_view name = field_name(type, static_cast<int>(field));
        heads.text += std::to_string(field);
        heads.text += '\t';
        heads.text += name.empty() ? "-" : name;
        heads.text += '\t';
        heads.ends.push_back(heads.text.size());
    }
    // Blanks after the last head, so that a head of up to HEAD_COPY bytes is
    // copied whole as a word of fixed size.
    heads.text.append(HEAD_COPY, ' ');
    return heads;
}

// What a form's listing takes on average, a little above the largest
// forms, so that the text of a return is seldom moved as it grows.
constexpr size_t LISTED_BYTES_PER_FORM = 4096;

}  // namespace

void append_field_value(std::string& out, const ScreenField& f) {
    char value[VALUE_ROOM];
    out.append(value, put_field_value(value, f));
}

std::string field_value(const ScreenField& f) {
    std::string text;
    append_field_value(text, f);
    return text;
}

void for_each_form(Session& s, const FormVisitor& visit) {
    for (int i = 0; i <= s.forms.instances.highest; ++i) {
        const FormInstance inst = s.forms.instances[i];
        if (load_form_screen(s, inst.type) != 1 || select_copy(s, inst.type, i) != 1) {
            continue;
        }
        const auto count = static_cast<size_t>(highest_field(s, inst.type) + 1);
        visit(inst, std::span<const ScreenField>(s.screen.store.work.fields.data(), count));
    }
}

bool list_all_fields(Session& s, const std::function<bool(std::string_view block)>& take) {
    // The lines are put together in a block of their own, handed on whenever
    // the next line might not fit.
    constexpr size_t BLOCK = 32768;
    const auto block = std::make_unique_for_overwrite<char[]>(BLOCK);
    char* const block_end = block.get() + BLOCK;
    char* p = block.get();
    bool taken = true;
    const auto hand_on = [&](std::string_view text) {
        taken = taken && take(text);
        p = block.get();
    };
    std::array<LineHeads, FORM_TYPES> heads;
    for_each_form(s, [&](const FormInstance& inst, std::span<const ScreenField> fields) {
        LineHeads& type_heads = heads[inst.type];
        if (type_heads.ends.size() < fields.size()) type_heads = line_heads(inst.type, fields.size());
        char prefix[16]{};
        char* prefix_end = std::to_chars(prefix, prefix + sizeof prefix, int{inst.type}).ptr;
        *prefix_end++ = '.';
        prefix_end = std::to_chars(prefix_end, prefix + sizeof prefix, int{inst.copy}).ptr;
        *prefix_end++ = ':';
        const std::string_view prefix_text(prefix, prefix_end);
        size_t head_start = 0;
        for (size_t field = 0; field < fields.size(); ++field) {
            const std::string_view head =
                std::string_view(type_heads.text).substr(head_start, type_heads.ends[field] - head_start);
            head_start = type_heads.ends[field];
            // T.C:, the index and name, the value and the end of the line.
            const size_t longest = prefix_text.size() + head.size() + VALUE_ROOM + 1;
            if (static_cast<size_t>(block_end - p) < longest) {
                if (p != block.get()) hand_on(std::string_view(block.get(), p));
                if (longest > BLOCK) {
                    std::string line = std::string(prefix_text) + std::string(head);
                    append_field_value(line, fields[field]);
                    hand_on(line += '\n');
                    continue;
                }
            }
            // T.C: (at most 7 characters) and a head of HEAD_COPY bytes at
            // most are copied as whole words, the room left for the value
            // taking what goes past them.
            std::memcpy(p, prefix, 8);
            p += prefix_text.size();
            if (head.size() <= HEAD_COPY) std::memcpy(p, head.data(), HEAD_COPY);
            else std::memcpy(p, head.data(), head.size());
            p += head.size();
            p = put_field_value(p, fields[field]);
            *p++ = '\n';
        }
    });
    if (p != block.get()) hand_on(std::string_view(block.get(), p));
    return taken;
}

std::string all_fields_text(Session& s) {
    std::string out;
    out.reserve(LISTED_BYTES_PER_FORM * static_cast<size_t>(s.forms.instances.highest + 1));
    list_all_fields(s, [&out](std::string_view block) {
        out += block;
        return true;
    });
    return out;
}

bool print_all_fields(Session& s) {
    return list_all_fields(s, [](std::string_view block) { return write_output(block); });
}

bool start_batch_return(Session& s, int main_type) {
    if (!open_batch_session(s)) {
        return false;
    }
    if (new_return(s, main_type) != 1) {
        report_error({"a new return cannot be started"});
        return false;
    }
    return true;
}

int apply_assignments(Session& s, std::span<const std::string> args) {
    for (const std::string& arg : args) {
        const std::optional<Assignment> a = parse_assignment(arg);
        if (!a) {
            report_error({"not an assignment: ", arg, " (F=TEXT, T.C:F=TEXT or T.C@L:F=TEXT)"});
            return 2;
        }
        std::string error;
        if (!apply(s, *a, error)) {
            report_error({arg, ": ", error});
            return 1;
        }
    }
    return 0;
}

std::optional<NewReturnArgs> take_new_return_args(const BatchArguments& args) {
    NewReturnArgs parsed;
    if (args.has("nonresident")) parsed.main_type = 2;
    parsed.save_path = args.value("save").value_or("");
    parsed.json = args.has("json");
    parsed.client = args.value("client");
    if (parsed.client && parsed.client->size() > CLIENT_NAME_WIDTH) {
        report_error(
            {"--client: a client name holds at most ", std::to_string(CLIENT_NAME_WIDTH), " characters"});
        return std::nullopt;
    }
    if (args.value("save") && parsed.save_path.empty()) {
        report_error({"--save needs a file"});
        return std::nullopt;
    }
    return parsed;
}

int finish_new_return(Session& s, const NewReturnArgs& options) {
    if (options.client) {
        s.shell.client_name = *options.client;
        s.shell.client_name.resize(CLIENT_NAME_WIDTH, ' ');
    }
    // A return file on standard output leaves no room for the fields.
    if (!is_standard_stream(options.save_path)) {
        const bool printed = options.json ? write_output(return_json_text(s)) : print_all_fields(s);
        if (!printed) return 1;
    }
    return options.save_path.empty() || save_return_to_host(s, options.save_path) ? 0 : 1;
}

int run_calc_command(const BatchArguments& args) {
    const std::optional<NewReturnArgs> parsed = take_new_return_args(args);
    if (!parsed) return 2;
    if (!parsed->save_path.empty() && !may_write_output_file(parsed->save_path)) return 1;
    Session s;
    if (!start_batch_return(s, parsed->main_type)) {
        return 1;
    }
    if (const int status = apply_assignments(s, args.operands); status != 0) {
        return status;
    }
    recalc_all(s, 0);
    return finish_new_return(s, *parsed);
}

}  // namespace kestra
