#include "import/txf_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "calc/calc_primitives.h"

namespace kestra {

namespace {

constexpr std::string_view VERSION_LINE = "V042";
constexpr std::string_view END_OF_RECORD = "^";
constexpr int MAX_WHOLE = 999999;  // six digits hold every reference number, copy and line
constexpr size_t READ_CHUNK = 4096;

std::string_view without_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<int> whole_number(std::string_view text) {
    text = without_blanks(text);
    if (text.empty() || text.size() > 6) return std::nullopt;
    int v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > MAX_WHOLE) return std::nullopt;
    return v;
}

// Dollars with at most two places of cents and an optional sign, within
// the amounts a return holds.
std::optional<int32_t> amount_in_cents(std::string_view text) {
    text = without_blanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int64_t cents = 0;
    int digits = 0;
    int places = -1;  // digits after the point; -1 before it
    for (const char c : text) {
        if (c == '.' && places < 0) {
            places = 0;
            continue;
        }
        if (c < '0' || c > '9' || places == 2) return std::nullopt;
        cents = cents * 10 + (c - '0');
        if (cents > std::numeric_limits<int32_t>::max()) return std::nullopt;
        ++digits;
        if (places >= 0) ++places;
    }
    if (digits == 0) return std::nullopt;
    for (int p = std::max(places, 0); p < 2; ++p) {
        cents *= 10;
        if (cents > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -cents : cents);
}

// The whole source; a file costs no more memory than its size.
std::vector<uint8_t> all_bytes(const ByteSource& source) {
    std::vector<uint8_t> bytes;
    std::array<uint8_t, READ_CHUNK> chunk{};
    for (size_t n; (n = source(chunk.data(), chunk.size())) > 0;)
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
    return bytes;
}

// The lines of the bytes, each without its LF and the CR before it; a last
// line without a line feed counts.
std::vector<std::string_view> lines_of(const std::vector<uint8_t>& bytes) {
    std::vector<std::string_view> lines;
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A whole number into its place; the reason when the value is none.
std::optional<std::string> take_whole(std::string_view value, int& into, std::string_view what) {
    const std::optional<int> n = whole_number(value);
    if (!n) return std::string(what) + " is not a number";
    into = *n;
    return std::nullopt;
}

// One field line of a record into the record; the reason when its value
// cannot be what its letter says.
std::optional<std::string> take_field(TxfRecord& r, std::string_view line) {
    const std::string_view value = line.substr(1);
    switch (line.front()) {
        case 'T': r.type = value.empty() ? ' ' : value.front(); break;
        case 'N': return take_whole(value, r.number, "reference number");
        case 'C': return take_whole(value, r.copy, "copy");
        case 'L': return take_whole(value, r.form_line, "line");
        case '$': {
            const std::optional<int32_t> cents = amount_in_cents(value);
            if (!cents) return "amount is not a number";
            r.amounts.push_back(*cents);
            break;
        }
        case 'P': r.description = std::string(value); break;
        case 'X': r.detail = std::string(value); break;
        default: break;  // a field the import does not use ("D" dates and others)
    }
    return std::nullopt;
}

TxfReading fault(int line, std::string reason) { return {std::nullopt, {line, std::move(reason)}}; }

}  // namespace

TxfReading read_txf_file(const ByteSource& source) {
    const std::vector<uint8_t> bytes = all_bytes(source);
    const std::vector<std::string_view> lines = lines_of(bytes);
    TxfFile file;
    bool in_header = true;
    bool open = false;  // a record has begun and not yet ended
    TxfRecord record;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (lines[i].size() > TXF_MAX_LINE) return fault(number, "line longer than 1,000 bytes");
        const std::string_view text = without_blanks(lines[i]);
        if (number == 1) {
            if (text != VERSION_LINE) return fault(1, "no V042 header");
            continue;
        }
        if (text.empty()) continue;
        if (text == END_OF_RECORD) {
            if (in_header) {
                in_header = false;
            } else if (open) {
                file.records.push_back(std::move(record));
                record = TxfRecord{};
                open = false;
            }
            continue;
        }
        if (in_header) {
            // A record's type where the header should have ended.
            if (text.front() == 'T') return fault(number, "header without its ^");
            if (text.front() == 'A') file.program = std::string(text.substr(1));
            if (text.front() == 'D') file.date = std::string(text.substr(1));
            continue;
        }
        if (!open) {
            record.line = number;
            open = true;
        }
        if (std::optional<std::string> reason = take_field(record, text)) return fault(number, *reason);
    }
    if (lines.empty()) return fault(1, "no V042 header");
    if (in_header) return fault(static_cast<int>(lines.size()), "header without its ^");
    if (open) return fault(record.line, "record without its ^");
    return {std::move(file), {}};
}

int32_t txf_record_amount(const TxfRecord& r) {
    if (r.amounts.empty()) return 0;
    if (r.amounts.size() == 1) return r.amounts[0];
    return diff32(r.amounts[1], r.amounts[0]);
}

}  // namespace kestra
