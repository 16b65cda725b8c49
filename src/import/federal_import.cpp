#include "import/federal_import.h"

#include <optional>

#include "import/federal_derivations.h"
#include "import/federal_file.h"
#include "import/federal_mapping.h"
#include "import/federal_values.h"
#include "import/import_place.h"
#include "screen/message_line.h"
#include "session.h"

namespace kestra {

namespace {

constexpr int MSG_BAD_FILE = 28;

void take_client_name(Session& s, const FederalRecord& r) {
    std::string name = r.value().text(FEDERAL_NAME_WIDTH);
    name.resize(FEDERAL_NAME_WIDTH, ' ');
    s.shell.client_name = name;
}

void apply_records(Session& s, const FederalFile& file, FederalValues& v) {
    const bool whole = s.options.whole_dollars();
    int form_code = 0;
    bool form_open = false;
    file.for_each([&](const FederalRecord& r) {
        switch (r.type) {
            case FederalRecordType::Header: take_client_name(s, r); break;
            case FederalRecordType::Form:
                if (form_open) finish_federal_form(v, form_code);
                form_code = r.form_code;
                form_open = true;
                break;
            case FederalRecordType::Field:
                apply_mapping(s, v, form_code, r.field, r.value());
                collect_federal_value(v, form_code, r.field, r.value(), whole);
                break;
        }
    });
    if (form_open) finish_federal_form(v, form_code);
}

}  // namespace

int import_federal_return(Session& s, const ByteSource& source, int user_instance) {
    const std::optional<FederalFile> file = read_federal_file(source);
    if (!file) {
        show_message(s.screen, MSG_BAD_FILE);
        return 0;
    }
    const ImportPlace place = import_place(s, user_instance);
    FederalValues v;
    blank_mapped_fields(s);
    apply_records(s, *file, v);
    derive_federal_values(s, v);
    finish_import(s, place);
    return 1;
}

}  // namespace kestra
