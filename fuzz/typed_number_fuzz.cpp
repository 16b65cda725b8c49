// Any text as typed into a number field (a kestra-batch assignment is such a
// text): it is read as the number it shows or refused, and a number taken
// reads back the same from the text the field then shows.
#include <cstdlib>
#include <string>
#include <string_view>

#include "entry/field_editor.h"
#include "text/conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char kind : std::string_view("$%Z@XNI")) {
        (void)read_typed_number(bytes, kind);
        if (size > 127 || !is_typed_number(bytes, kind)) continue;
        std::string text(bytes);
        text.insert(0, 14, ' ');
        if (kind != 'N' && kind != 'I') normalise_amount_text(text, kind, size % 2 == 0);
        const auto value = read_typed_number(text, kind);
        if (!value || kind == 'N' || kind == 'I') continue;
        // The field shows the amount with two decimals (X: whole units).
        const std::string shown = kind == 'X' ? format_whole_units(*value, 0) : format_amount(*value, 0, 2);
        if (read_typed_number(shown, kind) != value) std::abort();
    }
    return 0;
}
