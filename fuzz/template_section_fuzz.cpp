// Any bytes as a template section: read into a letter text from a start
// line given by the first byte, then merged.
#include "fuzz_support.h"
#include "letters/letter_text.h"
#include "letters/merge.h"
#include "letters/template_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    Session& s = fuzz::prepared_session();
    const int start = size > 0 ? data[0] % 130 : 0;
    fuzz::write_input("RI94LTR.A", data, size);
    LetterBytes text{};
    blank_letter(text);
    load_template_section(s, start, 'A', text);
    merge_letter_text(s, text);
    return 0;
}
