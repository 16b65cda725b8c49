/*
 * Replaces the merge codes line by line, collects the lines worth keeping, and only then writes
 * them back over the text. The text can change during the first pass: a CONTENTS code inserts
 * lines below the current one, and the loop reads those next.
 */
#include "letters/merge.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "letters/letter_text.h"
#include "letters/merge_fields.h"
#include "text/conversions.h"

namespace kestra {

namespace {

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The spaces still to absorb after a value longer than its code, carried
// from line to line; the first space after the value is kept.
struct Absorb {
    int count = 0;
    int initial = 0;
};

std::string merge_line(Session& s, int i, const std::string& in, LetterBytes& text, Absorb& absorb) {
    std::string out(LETTER_WIDTH, ' ');
    int k = 0;
    for (int p = 0; p < LETTER_WIDTH && k < LETTER_WIDTH; ++p) {
        const char c = in[static_cast<size_t>(p)];
        if (c == '%') {
            // p is the column in the template and k the column in the output; a value never starts
            // left of its code.
            k = std::max(k, p);
            int end = p + 1;
            while (end < LETTER_WIDTH && name_char(in[static_cast<size_t>(end)])) ++end;
            const std::string name = in.substr(static_cast<size_t>(p + 1), static_cast<size_t>(end - p - 1));
            p = end - 1;
            const std::string value = merge_field_value(s, i, name, text);
            const bool contents = name == "CONTENTS";
            if (!contents) {
                // With "%NAME" at column 0 and a 9-character value, 5 spaces are to be absorbed:
                // the first is written and four are dropped, so template column 10 lands on output
                // column 10 again.
                absorb.initial = std::max(0, static_cast<int>(value.size()) - static_cast<int>(name.size()));
                absorb.count = absorb.initial;
            }
            for (size_t v = 0; v < value.size() && k < LETTER_WIDTH; ++v)
                out[static_cast<size_t>(k++)] = value[v];
            // The rest of the template line after the forms list is not merged.
            if (contents) break;
        } else if (c == ' ' && absorb.count > 0) {
            if (absorb.count == absorb.initial) out[static_cast<size_t>(k++)] = ' ';
            --absorb.count;
        } else {
            absorb.count = 0;
            out[static_cast<size_t>(k++)] = c;
        }
    }
    return out;
}

}  // namespace

void merge_letter_text(Session& s, LetterBytes& text) {
    std::vector<std::string> kept;
    Absorb absorb;
    for (int i = 0; i < LETTER_LINES; ++i) {
        const std::string in = letter_line(text, i);
        const std::string out = merge_line(s, i, in, text, absorb);
        // A line that was blank in the template stays as spacing; only one emptied by its codes is
        // dropped.
        if (!is_blank(out) || is_blank(in)) kept.push_back(out);
    }
    for (int i = 0; i < LETTER_LINES; ++i)
        set_letter_line(text, i,
                        static_cast<size_t>(i) < kept.size() ? kept[static_cast<size_t>(i)] : std::string{});
}

}  // namespace kestra
