#include "import/federal_mapping.h"

#include <cstdio>

#include "calc/calc_primitives.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/layouts.h"
#include "import/federal_tables.h"
#include "session.h"

namespace kestra {

namespace {

inline constexpr TextRef ADDRESS_STATE = f1::text(18);
inline constexpr CharRef REBATE_BOX = f1::character(114);

char character_of(const FederalValue& value) {
    const char c = static_cast<char>(value.character());
    return c == 0 ? ' ' : c;
}

const LayoutField& state_field(int main_type, int field) {
    return fixed_layout(main_type)->fields[static_cast<size_t>(field)];
}

// A plain entry into the storage of a state field: amounts rounded and
// added, counts added, texts cut to the field's width as typing would,
// characters stored.
void store_field(uint8_t* block, const LayoutField& f, char kind, const FederalValue& value, bool whole) {
    uint8_t* p = block + f.offset;
    switch (kind) {
        case '$': write_int32(p, sum32({read_int32(p), round_dollars(value.amount(), whole)})); break;
        case 'I': write_int16(p, clamp16(int64_t{read_int16(p)} + value.integer())); break;
        case 'A': write_text(p, f.length, value.text(f.length)); break;
        default: *p = static_cast<uint8_t>(character_of(value)); break;
    }
}

void store_import_value(FederalValues& v, ImportTarget target, const FederalValue& value, bool whole) {
    const int32_t amount = round_dollars(value.amount(), whole);
    switch (target) {
        case ImportTarget::A0: v.a_0 = sum32({v.a_0, amount}); break;
        case ImportTarget::A1: v.a_1 = sum32({v.a_1, amount}); break;
        case ImportTarget::A2: v.a_2 = sum32({v.a_2, amount}); break;
        case ImportTarget::A5: v.a_5 = sum32({v.a_5, amount}); break;
        case ImportTarget::A6: v.a_6 = sum32({v.a_6, amount}); break;
        case ImportTarget::Sum11_84: v.sum_11_84 = sum32({v.sum_11_84, amount}); break;
        case ImportTarget::TpAgeBox: v.tp_age_box = character_of(value); break;
        case ImportTarget::TpBlindBox: v.tp_blind_box = character_of(value); break;
        case ImportTarget::SpAgeBox: v.sp_age_box = character_of(value); break;
        case ImportTarget::SpBlindBox: v.sp_blind_box = character_of(value); break;
        case ImportTarget::Field: break;
    }
}

// The special codes take their values as they are, without rounding.
void apply_special(uint8_t* block, FederalValues& v, const MappingEntry& e, const FederalValue& value) {
    using namespace mapping_kind;
    switch (e.kind) {
        case EMPLOYER: v.statement.employer = value.text(EMPLOYER_NAME_WIDTH); break;
        case TEXT_1: v.statement.texts[0] = value.text(STATEMENT_TEXT_WIDTH); break;
        case TEXT_2: v.statement.texts[1] = value.text(STATEMENT_TEXT_WIDTH); break;
        case TEXT_3: v.statement.texts[2] = value.text(STATEMENT_TEXT_WIDTH); break;
        case L_VALUE: v.l_value = value.amount(); break;
        case EXTRA_WAGES: v.extra_wages = sum32({v.extra_wages, value.amount()}); break;
        case SUBTRACT: {
            uint8_t* p = block + state_field(e.state_type, e.state_field).offset;
            write_int32(p, diff32(read_int32(p), value.amount()));
            break;
        }
        case REBATE:
            if (is_instate_code(read_value(block, ADDRESS_STATE))) {
                write_int32(block + state_field(e.state_type, e.state_field).offset, value.amount());
                write_value(block, REBATE_BOX, 'X');
                write_value(block, f1::rebate_eligible, 'Y');
            }
            break;
        default:
            // The tables are checked against the known codes when the
            // program is built, so this cannot be reached from a file.
            std::printf("\nZAVEREZ TYPE UNKNOWN - %c\n", e.kind);
            throw InternalError(std::string("ZAVEREZ TYPE UNKNOWN - ") + e.kind, "federal_mapping", __LINE__);
    }
}

bool is_plain(char kind) { return kind == '$' || kind == 'A' || kind == 'B' || kind == 'Y' || kind == 'I'; }

}  // namespace

void blank_mapped_fields(Session& s) {
    const int main_type = s.forms.instances[0].type;
    uint8_t* block = s.forms.main_area.data();
    for (const MappingEntry& e : mapping_table(main_type)) {
        if (e.state_field == IMPORT_VALUE_FIELD || !is_plain(e.kind)) continue;
        const LayoutField& f = state_field(main_type, e.state_field);
        uint8_t* p = block + f.offset;
        switch (value_class(e.kind)) {
            case ValueClass::Text: write_text(p, f.length, ""); break;
            case ValueClass::Char: *p = ' '; break;
            case ValueClass::Count: write_int16(p, 0); break;
            default: write_int32(p, 0); break;
        }
    }
}

void apply_mapping(Session& s, FederalValues& v, int form_code, int field, const FederalValue& value) {
    const int main_type = s.forms.instances[0].type;
    const bool whole = s.options.whole_dollars();
    uint8_t* block = s.forms.main_area.data();
    for (const MappingEntry& e : mapping_table(main_type)) {
        if (e.federal_form != form_code || e.federal_field != field) continue;
        if (!is_plain(e.kind)) apply_special(block, v, e, value);
        else if (e.state_field == IMPORT_VALUE_FIELD) store_import_value(v, e.target, value, whole);
        else store_field(block, state_field(main_type, e.state_field), e.kind, value, whole);
    }
}

}  // namespace kestra
