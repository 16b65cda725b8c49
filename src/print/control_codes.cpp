// Control codes by letter, the hand-set code table and the setup bytes.
#include "print/control_codes.h"

#include "session.h"

namespace kestra {

const std::string& ControlCodes::code(char letter) const {
    static const std::string none;
    if (letter < 'A' || letter >= 'A' + CONTROL_CODE_COUNT) return none;
    return codes[static_cast<size_t>(letter - 'A')];
}

std::array<uint8_t, EDIT_CODE_BYTES> ControlCodes::head(int index) const {
    std::array<uint8_t, EDIT_CODE_BYTES> bytes{};
    if (index < 0 || index >= CONTROL_CODE_COUNT) return bytes;
    const std::string& c = codes[static_cast<size_t>(index)];
    for (size_t i = 0; i < bytes.size() && i < c.size(); ++i) bytes[i] = static_cast<uint8_t>(c[i]);
    return bytes;
}

const PrinterModel& printer_model_of(char code) {
    for (const PrinterModel& m : PRINTER_MODELS)
        if (m.code == code && code != '6') return m;
    return PRINTER_MODELS.back();
}

void apply_manual_codes(Session& s) {
    for (int r = 0; r < EDITABLE_CODES; ++r) {
        std::string code;
        for (int i = 0; i < EDIT_CODE_BYTES; ++i) {
            const auto b =
                static_cast<uint8_t>(s.options.control_codes[static_cast<size_t>(r * EDIT_CODE_BYTES + i)]);
            if (b == 0) break;
            code += static_cast<char>(b);
        }
        s.print.codes.codes[static_cast<size_t>(r)] = code;
    }
}

void fill_code_table(Session& s) {
    for (int r = 0; r < EDITABLE_CODES; ++r) {
        const auto head = s.print.codes.head(r);
        for (int i = 0; i < EDIT_CODE_BYTES; ++i)
            s.options.control_codes[static_cast<size_t>(r * EDIT_CODE_BYTES + i)] =
                static_cast<int8_t>(head[static_cast<size_t>(i)]);
    }
}

std::string setup_bytes_of(std::string_view setup) {
    std::string bytes;
    bool number = false;
    for (const char c : setup) {
        if (c == '\0') break;
        if (c == '\\') {
            bytes += '\0';
            number = true;
        } else if (c == ' ') {
            number = false;
        } else if (number) {
            const auto last = static_cast<uint8_t>(bytes.back());
            bytes.back() =
                static_cast<char>(static_cast<uint8_t>(last * 10 + (static_cast<uint8_t>(c) - 48)));
        } else {
            bytes += c;
        }
    }
    if (!bytes.empty()) bytes += '\r';
    return bytes;
}

void build_setup_bytes(Session& s) { s.print.setup_bytes = setup_bytes_of(s.options.setup_string); }

}  // namespace kestra
