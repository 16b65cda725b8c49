// Any bytes as a help file: the first byte chooses the form type (0 reads the
// file without header), the rest is the file. The text is loaded, the
// window drawn at every topic start, and each line expanded as printed.
#include <set>

#include "fuzz_support.h"
#include "help/help_file.h"
#include "help/help_text.h"
#include "help/help_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    if (size < 1) return 0;
    Session& s = fuzz::prepared_session();
    fuzz::write_input("FUZZ.H94", data + 1, size - 1);
    if (load_help(s, data[0] % 16, "FUZZ.H94") != 1) return 0;
    const HelpState& h = s.help;
    for (size_t at = 0; at < h.text_end; at = next_help_line(h, at)) {
        (void)help_line_text(help_line_at(h, at));
        if (previous_help_line(h, at) > at) std::abort();
    }
    std::set<size_t> starts(h.topic.begin(), h.topic.end());
    starts.insert(h.text_end);
    for (size_t t : starts) draw_help_window(s, t);
    return 0;
}
