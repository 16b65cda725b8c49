// Fixed-width text helpers, path joining, line reading and the conversions
// between amounts in cents, 16-bit counts, day numbers and their texts.
#include "text/conversions.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kestra {

namespace {

// Edits blank-padded texts in place and converts between texts and amounts, counts and day
// numbers. No state is kept between calls. Typed numbers have two routes: parse_amount takes what
// it can from a text, while read_typed_number first has split_typed_number refuse a malformed one
// and then refuses a value out of range. The format functions share the padding helpers and show
// zero as blanks, so a zero looks like an empty field.
constexpr std::array<uint16_t, 12> DAYS_BEFORE_MONTH = {0,   31,  59,  90,  120, 151,
                                                        181, 212, 243, 273, 304, 334};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Blanks on the left up to width; a longer text is kept whole.
std::string pad_left(std::string text, int width) {
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string blanks(int width) { return std::string(width > 0 ? static_cast<size_t>(width) : 0, ' '); }

// Decimal digits of magnitude, with "-" in front when negative.
std::string signed_digits(uint64_t magnitude, bool negative) {
    std::string text = std::to_string(magnitude);
    if (negative) {
        text.insert(0, 1, '-');
    }
    return text;
}

// Two-character number of a date text: 0 unless it starts with a digit.
int date_part(std::string_view text, size_t pos) {
    // A lone digit counts as the whole part, so "4/" gives 4, while a leading blank gives 0.
    if (pos >= text.size() || !is_digit(text[pos])) {
        return 0;
    }
    int value = text[pos] - '0';
    if (pos + 1 < text.size() && is_digit(text[pos + 1])) {
        value = value * 10 + (text[pos + 1] - '0');
    }
    return value;
}

}  // namespace

void fill_chars(char* buf, char c, int count) {
    const int n = std::max(count, 0);
    std::memset(buf, c, static_cast<size_t>(n));
    buf[n] = '\0';
}

void squeeze_blanks(char* text) {
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        if (*in != ' ') {
            *out++ = *in;
        }
    }
    *out = '\0';
}

void squeeze_blanks(std::string& text) { std::erase(text, ' '); }

void trim_right(char* text) {
    size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == ' ') {
        --len;
    }
    text[len] = '\0';
}

void trim_right(std::string& text) {
    const size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

std::string trimmed_right(std::string text) {
    trim_right(text);
    return text;
}

bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Keeps the length and moves the trailing blanks to the front: "AB  " has len 4 and used 2, so gap
// is 2 and the result is "  AB".
void right_justify(char* text) {
    const size_t len = std::strlen(text);
    size_t used = len;
    while (used > 0 && text[used - 1] == ' ') {
        --used;
    }
    if (used == 0 || used == len) {
        return;
    }
    const size_t gap = len - used;
    std::memmove(text + gap, text, used);
    std::memset(text, ' ', gap);
}

int shift_left(char* text, int n) {
    if (n < 0) {
        return -1;
    }
    const size_t len = std::strlen(text);
    const size_t shift = static_cast<size_t>(n);
    if (shift > len) {
        return -1;
    }
    // The blanks are checked before anything moves, which keeps a refused text unchanged.
    for (size_t i = 0; i < shift; ++i) {
        if (text[i] != ' ') {
            return -1;
        }
    }
    std::memmove(text, text + shift, len - shift);
    std::memset(text + len - shift, ' ', shift);
    return 0;
}

int shift_right(char* text, int n) {
    const size_t len = std::strlen(text);
    // An empty text is refused even for n = 0, unlike in shift_left.
    if (n < 0 || static_cast<size_t>(n) >= len) {
        return -1;
    }
    const size_t shift = static_cast<size_t>(n);
    std::memmove(text + shift, text, len - shift);
    std::memset(text, ' ', shift);
    return 0;
}

int find_char(const char* text, int start, char c) {
    if (start < 0 || c == '\0') {
        return -1;
    }
    const size_t len = std::strlen(text);
    for (size_t i = static_cast<size_t>(start); i < len; ++i) {
        if (text[i] == c) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int first_nonblank(const char* text, int start) {
    if (start < 0) {
        return -1;
    }
    const size_t len = std::strlen(text);
    for (size_t i = static_cast<size_t>(start); i < len; ++i) {
        if (text[i] != ' ') {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// dst needs room for count + 1 bytes, as the NUL comes on top of the copied characters. With a
// count of 0 or less only the NUL is written.
void copy_bounded(char* dst, const char* src, int count) {
    int i = 0;
    for (; i < count && src[i] != '\0'; ++i) {
        dst[i] = src[i];
    }
    dst[i] = '\0';
}

std::string join_path(std::string_view directory, std::string_view name, std::string_view extension) {
    std::string path(directory);
    // Blanks go first so that padding does not count in the length test: "C:\" has 3 characters
    // and gets no second backslash, while "C:\FED" gets one before the name.
    squeeze_blanks(path);
    if (path.size() > 3) {
        path += '\\';
    }
    path += name;
    path += extension;
    squeeze_blanks(path);
    return path;
}

// On 0 the line may still hold characters read before the end, so test the result before using it.
int read_line(std::string& line, std::FILE* f, size_t max_len) {
    line.clear();
    if (f == nullptr) {
        return 0;
    }
    // A failed read (end of file or error) ends the call with 0, so a last
    // line that has no line feed is not returned.
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF) {
            return 0;
        }
        if (c == '\n') {
            return 1;
        }
        // Characters past max_len are still consumed, so that the next call starts on the next
        // line and not in the rest of this one.
        if (c != '\r' && line.size() < max_len) {
            line += static_cast<char>(c);
        }
    }
}

std::string format_amount(int32_t value, int width, int decimals) {
    if (value == 0) {
        return blanks(width);
    }
    const bool negative = value < 0;
    uint64_t magnitude =
        negative ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
    const size_t point_after = decimals > 0 ? static_cast<size_t>(decimals) : 0;

    // Built from the lowest digit and reversed at the end.
    std::string text;
    size_t written = 0;
    // With 2 decimals, 123456 puts out 6, 5, the point, then 4, 3, 2, 1, which reversed reads
    // 1234.56. With no decimals point_after is 0 and never equals written, so no point is set.
    do {
        text += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++written;
        if (written == point_after) {
            text += '.';
        }
    } while (magnitude != 0);
    // Below one: fractional zeros up to the point, and no leading zero.
    if (written < point_after) {
        text.append(point_after - written, '0');
        text += '.';
    }
    if (negative) {
        text += '-';
    }
    std::reverse(text.begin(), text.end());
    return pad_left(std::move(text), width);
}

std::string format_int(int16_t value, int width) {
    if (value == 0) {
        return blanks(width);
    }
    const int wide = value;
    const auto magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    return pad_left(signed_digits(magnitude, wide < 0), width);
}

// Drops the cents without rounding: 12399 gives "123.". Only an exact 0 gives blanks; 50 gives
// "0.".
std::string format_whole_units(int32_t value, int width) {
    if (value == 0) {
        return blanks(width);
    }
    const int64_t wide = value;
    const auto magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    return pad_left(signed_digits(magnitude / 100, wide < 0) + '.', width);
}

int32_t parse_amount(std::string_view text, char kind) {
    // The value is kept as 32-bit unsigned so that long digit runs wrap
    // instead of overflowing. The scale records the digits after the point
    // (0: no point, 1: point, 10: one decimal, 100 and up: more); it is
    // capped where any further division would give 0 anyway.
    constexpr uint64_t SCALE_CAP = 1'000'000'000'000ULL;
    uint32_t value = 0;
    uint64_t scale = 0;
    bool negative = false;
    for (const char c : text) {
        if (c == '-' || c == '(') {
            negative = true;
        } else if (is_digit(c)) {
            value = value * 10U + static_cast<uint32_t>(c - '0');
            scale = std::min(scale * 10, SCALE_CAP);
        } else if (c == '.') {
            scale = 1;
        } else if (c == '%') {
            scale = std::min(scale * 100, SCALE_CAP);
        }
    }
    // Brings the digits to hundredths: "12" has scale 0, so 12 becomes 1200; "12.5" has value 125
    // and scale 10 and becomes 1250; "12.345" has value 12345 and scale 1000, is divided by 10 and
    // becomes 1234. Other kinds keep their digits as they stand.
    if (kind == '$' || kind == '%' || kind == 'Z' || kind == '@' || kind == 'X') {
        if (scale <= 1) {
            value *= 100U;
        } else if (scale >= 100) {
            const int64_t divided =
                static_cast<int64_t>(static_cast<int32_t>(value)) / static_cast<int64_t>(scale / 100);
            value = static_cast<uint32_t>(divided);
        } else {
            value *= 10U;
        }
    }
    if (negative) {
        value = 0U - value;
    }
    return static_cast<int32_t>(value);
}

namespace {

// Has to name the same kinds as the test in parse_amount, or the two readers would scale one field
// differently.
bool is_scaled_kind(char kind) {
    return kind == '$' || kind == '%' || kind == 'Z' || kind == '@' || kind == 'X';
}

// The signs of a typed number, blanks left out.
struct TypedNumber {
    bool negative = false;
    std::string whole;     // digits before the point
    std::string decimals;  // digits after it
};

// A sign after a digit or point, a second point, or a point in an unscaled kind falls through to
// the refusal. A text without digits is accepted with both parts empty, which read_typed_number
// turns into 0.
std::optional<TypedNumber> split_typed_number(std::string_view text, char kind) {
    TypedNumber n;
    bool digits_seen = false, point_seen = false;
    for (const char c : text) {
        if (c == ' ') continue;
        if (c == '-' && !n.negative && !digits_seen && !point_seen) {
            n.negative = true;
        } else if (c == '.' && !point_seen && is_scaled_kind(kind)) {
            point_seen = true;
        } else if (is_digit(c)) {
            digits_seen = true;
            (point_seen ? n.decimals : n.whole) += c;
        } else {
            return std::nullopt;
        }
    }
    return n;
}

}  // namespace

bool is_typed_number(std::string_view text, char kind) { return split_typed_number(text, kind).has_value(); }

std::optional<int32_t> read_typed_number(std::string_view text, char kind) {
    const std::optional<TypedNumber> n = split_typed_number(text, kind);
    if (!n) return std::nullopt;
    const int64_t highest = kind == 'I' ? INT16_MAX : INT32_MAX;
    const int64_t lowest = kind == 'I' ? INT16_MIN : INT32_MIN;
    // Past this the value is out of every range; the digits stop counting.
    constexpr int64_t BEYOND = int64_t{1} << 40;
    int64_t value = 0;
    for (const char c : n->whole) {
        value = value * 10 + (c - '0');
        // Checked at each digit, so value stays far below the 64-bit limit even after the
        // multiplication by 100.
        if (value > BEYOND) return std::nullopt;
    }
    if (is_scaled_kind(kind)) {
        // Padding and cutting give exactly two digits: "5" becomes "50", none becomes "00", "349"
        // becomes "34". So "12.5" gives 12 * 100 + 50 = 1250.
        const std::string cents = (n->decimals + "00").substr(0, 2);
        value = value * 100 + (cents[0] - '0') * 10 + (cents[1] - '0');
    }
    // The sign is applied before the range test because the lowest value lies one further from
    // zero than the highest: -32768 fits kind I, 32768 does not.
    if (n->negative) value = -value;
    if (value < lowest || value > highest) return std::nullopt;
    return static_cast<int32_t>(value);
}

// The parts are read at positions 0, 3 and 6, so a one-digit month or day has to be written with
// two characters, as 04. For example, 04/15/94 gives 74 * 365 + 90 + 15 + 1 = 27116.
uint16_t day_number(std::string_view text) {
    const int month = date_part(text, 0);
    const int day = date_part(text, 3);
    const int year = date_part(text, 6);
    if (month < 1 || month > 12 || year < 20) {
        return 0;
    }
    int days = (year - 20) * 365 + DAYS_BEFORE_MONTH[static_cast<size_t>(month - 1)] + day;
    if ((year == 92 && month > 2) || year > 92) {
        ++days;
    }
    return static_cast<uint16_t>(days);
}

}  // namespace kestra
