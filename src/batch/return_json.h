// The JSON forms of kestra-batch's listings, one object each, on one line:
// a return with its forms by type and copy and their fields by index, name
// and value; the fields of a form type; the findings of the audit. Texts are
// turned from the code page of the screen into UTF-8.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

class Session;

// {"return": NAME, "client": CLIENT, "forms": [{"type": T, "copy": C,
// "fields": [{"index": F, "name": NAME or null, "value": TEXT}, ...]}, ...]}
std::string return_json_text(Session& s);

// {"type": T, "fields": [{"index": F, "kind": K, "length": L, "protected":
// BOOL, "supporting_type": T, "tag": TAG or null}, ...]} for the screen of
// form type T, loaded.
std::string form_fields_json_text(Session& s, int type);

// {"return": NAME, "client": CLIENT, "findings": [{"code": CODE, "text":
// TEXT}, ...]}; the text's lines joined by line feeds.
struct AuditFinding {
    std::string code;
    std::vector<std::string> lines;
};
std::string audit_json_text(Session& s, const std::vector<AuditFinding>& findings);

}  // namespace kestra
