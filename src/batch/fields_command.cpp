#include <charconv>

#include "batch/batch_commands.h"
#include "batch/batch_options.h"
#include "batch/batch_output.h"
#include "batch/return_json.h"
#include "forms/residency.h"
#include "session.h"

namespace kestra {

int run_fields_command(const BatchArguments& args) {
    int type = 0;
    const std::string t = args.operands.size() == 1 ? args.operands[0] : "";
    if (std::from_chars(t.data(), t.data() + t.size(), type).ptr != t.data() + t.size() || t.empty() ||
        type < 1 || type >= FORM_TYPES)
        return usage_error("fields", "fields takes one form type T from 1 to 14");
    Session s;
    if (!open_batch_session(s)) return 1;
    if (load_form_screen(s, type) != 1) {
        report_error({"the screen of form type ", std::to_string(type), " cannot be loaded"});
        return 1;
    }
    if (args.has("json")) return write_output(form_fields_json_text(s, type)) ? 0 : 1;
    const ScreenStore& st = s.screen.store;
    int count = st.info[static_cast<size_t>(type)].highest_field + 1;
    for (int i = 0; i < count; ++i) {
        const ScreenField& f = st.work.fields[static_cast<size_t>(i)];
        const char kind = field_kind_letter(f.kind);
        put_output({std::to_string(i), "\t", std::string_view(&kind, 1), "\t", std::to_string(int{f.length}),
                    "\t", f.is_protected() ? "P" : "-", "\t", std::to_string(int{f.support_type}), "\t",
                    f.tag != nullptr && f.tag[0] != '\0' ? f.tag : "-", "\n"});
    }
    return 0;
}

}  // namespace kestra
