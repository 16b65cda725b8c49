#include "import/federal_import.h"

#include <optional>

#include "calc/recalc.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "import/federal_derivations.h"
#include "import/federal_file.h"
#include "import/federal_mapping.h"
#include "import/federal_values.h"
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
    const InstanceTable& t = s.forms.instances;
    const int type = t.valid(user_instance) ? t[user_instance].type : t[0].type;
    const int copy = t.valid(user_instance) ? t[user_instance].copy : 1;

    FederalValues v;
    blank_mapped_fields(s);
    apply_records(s, *file, v);
    derive_federal_values(s, v);
    s.forms.saved = false;

    // The worksheets rebuilt by the import may have moved the form the
    // preparer is on; it is found again by its type and copy number.
    const int again = is_supporting_type(type) ? copy_index(s, type, copy) : 0;
    recalc_all(s, again);
    if (is_supporting_type(type) && again > 0) {
        load_form_screen(s, type);
        select_copy(s, type, again);
    } else {
        load_form_screen(s, t[0].type);
    }
    return 1;
}

}  // namespace kestra
