#include "batch/return_json.h"

#include <nlohmann/json.hpp>

#include "batch/batch_commands.h"
#include "forms/form_instance.h"
#include "platform/cp437.h"
#include "screen/screen_file.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

using json = nlohmann::ordered_json;

std::string trimmed_utf8(std::string text) {
    trim_right(text);
    return cp437_text_to_utf8(text);
}

// The name and client of the return in memory, blanks left out.
json return_object(Session& s) {
    return json{{"return", trimmed_utf8(s.shell.return_name)}, {"client", trimmed_utf8(s.shell.client_name)}};
}

std::string one_line(const json& j) { return j.dump() + "\n"; }

}  // namespace

std::string return_json_text(Session& s) {
    json forms = json::array();
    for_each_form(s, [&forms](const FormInstance& inst, std::span<const ScreenField> fields) {
        if (fields.empty()) return;
        json listed = json::array();
        for (size_t field = 0; field < fields.size(); ++field) {
            const std::string_view name = field_name(inst.type, static_cast<int>(field));
            listed.push_back({{"index", field},
                              {"name", name.empty() ? json(nullptr) : json(name)},
                              {"value", cp437_text_to_utf8(field_value(fields[field]))}});
        }
        forms.push_back({{"type", int{inst.type}}, {"copy", int{inst.copy}}, {"fields", std::move(listed)}});
    });
    json out = return_object(s);
    out["forms"] = std::move(forms);
    return one_line(out);
}

std::string form_fields_json_text(Session& s, int type) {
    const ScreenStore& st = s.screen.store;
    json fields = json::array();
    const int count = st.info[static_cast<size_t>(type)].highest_field + 1;
    for (int i = 0; i < count; ++i) {
        const ScreenField& f = st.work.fields[static_cast<size_t>(i)];
        const bool tagged = f.tag != nullptr && f.tag[0] != '\0';
        fields.push_back({{"index", i},
                          {"kind", std::string(1, field_kind_letter(f.kind))},
                          {"length", int{f.length}},
                          {"protected", f.is_protected()},
                          {"supporting_type", int{f.support_type}},
                          {"tag", tagged ? json(cp437_text_to_utf8(f.tag)) : json(nullptr)}});
    }
    return one_line(json{{"type", type}, {"fields", std::move(fields)}});
}

std::string audit_json_text(Session& s, const std::vector<AuditFinding>& findings) {
    json list = json::array();
    for (const AuditFinding& f : findings) {
        std::string text;
        for (const std::string& line : f.lines) {
            if (!text.empty()) text += '\n';
            text += trimmed_utf8(line);
        }
        list.push_back({{"code", cp437_text_to_utf8(f.code)}, {"text", std::move(text)}});
    }
    json out = return_object(s);
    out["findings"] = std::move(list);
    return one_line(out);
}

}  // namespace kestra
