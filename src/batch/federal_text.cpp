#include "batch/federal_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

namespace kestra {

namespace {

constexpr size_t HEADER_BODY = 39;  // tag, date (8), time (5), client name (25), blank padded
constexpr size_t NAME_AT = 14;
constexpr size_t NAME_WIDTH = 25;
constexpr size_t FIELD_HEAD = 7;  // length word, tag, index (2), kind, link
constexpr size_t MAX_RECORD = 257;
constexpr uint32_t FORM_RECORD = 5;  // length word, tag, form code, copy

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}

void put32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    put16(out, u & 0xFFFF);
    put16(out, u >> 16);
}

std::string_view strip(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The next blank-separated word, taken off the front of s.
std::string_view word(std::string_view& s) {
    s = strip(s);
    const size_t end = s.find_first_of(" \t");
    const std::string_view w = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end + 1);
    return w;
}

template <class Int>
std::optional<Int> number(std::string_view s) {
    Int v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// "1234", "-12.5" or "1234.56" as cents.
std::optional<int32_t> cents(std::string_view s) {
    bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    const size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    std::string fraction(dot == std::string_view::npos ? "" : s.substr(dot + 1));
    if (fraction.size() > 2) return std::nullopt;
    fraction.resize(2, '0');
    const auto w = number<int64_t>(whole);
    const auto f = number<int64_t>(fraction);
    if (!w || !f || *w < 0 || *f < 0) return std::nullopt;
    const int64_t v = (*w * 100 + *f) * (negative ? -1 : 1);
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

class Writer {
  public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    // Empty on success, else the reason.
    std::string line(std::string_view text) {
        const std::string_view trimmed = strip(text);
        if (trimmed.empty()) {
            in_block_ = false;
            return "";
        }
        if (trimmed.front() == '#') return "";
        std::string_view rest = text;
        const std::string_view first = word(rest);
        if (first == "name") return header(strip(rest));
        if (first == "fee") return fee(strip(rest));
        if (first == "end") return end(strip(rest));
        return field(first, rest);
    }

    // A federal file ends with an end record: "S" unless the text's last
    // record is one.
    void finish() {
        if (out_.size() != ended_at_) end("S");
    }

  private:
    std::string header(std::string_view name) {
        if (name.size() > NAME_WIDTH) return "a client name has at most 25 characters";
        put16(out_, HEADER_BODY + 2);
        std::array<uint8_t, HEADER_BODY> body{};
        body.fill(' ');
        body[0] = 'H';
        for (size_t i = 0; i < name.size(); ++i) body[NAME_AT + i] = static_cast<uint8_t>(name[i]);
        out_.insert(out_.end(), body.begin(), body.end());
        return "";
    }

    std::string fee(std::string_view amount) {
        const auto v = cents(amount);
        if (!v) return "not an amount: " + std::string(amount);
        put16(out_, 3);
        out_.push_back('A');
        put32(out_, *v);
        return "";
    }

    std::string end(std::string_view tag) {
        if (tag.empty()) tag = "S";
        if (tag != "S" && tag != "I" && tag != "B") return "an end record is S, I or B";
        put16(out_, 3);
        out_.push_back(static_cast<uint8_t>(tag.front()));
        in_block_ = false;
        ended_at_ = out_.size();
        return "";
    }

    std::string field(std::string_view code_text, std::string_view rest) {
        const auto code = number<uint8_t>(code_text);
        if (!code) return "not a form code (0 to 255) or a keyword: " + std::string(code_text);
        const auto index = number<uint16_t>(word(rest));
        const std::string_view kind = word(rest);
        if (!index) return "not a field index (0 to 65535)";
        if (kind.size() != 1) return "the kind is one of $, I, B, Y, A";
        if (in_block_ && *code != block_code_) return "a block holds the fields of one form";
        std::vector<uint8_t> value;
        switch (kind.front()) {
            case '$': {
                const auto v = cents(strip(rest));
                if (!v) return "not an amount: " + std::string(strip(rest));
                put32(value, *v);
                break;
            }
            case 'I': {
                const auto v = number<int16_t>(strip(rest));
                if (!v) return "not an integer (-32768 to 32767): " + std::string(strip(rest));
                put16(value, static_cast<uint16_t>(*v));
                break;
            }
            case 'B':
            case 'Y': {
                const std::string_view c = strip(rest);
                if (c.size() > 1) return "a character field holds one character";
                value.push_back(c.empty() ? ' ' : static_cast<uint8_t>(c.front()));
                break;
            }
            case 'A': {
                std::string_view t = rest;
                while (!t.empty() && t.back() == '\r') t.remove_suffix(1);
                value.assign(t.begin(), t.end());
                value.push_back(0);
                break;
            }
            default: return "the kind is one of $, I, B, Y, A";
        }
        if (FIELD_HEAD + value.size() > MAX_RECORD) return "the value is too long for one record";
        if (!in_block_) {
            put16(out_, FORM_RECORD);
            out_.push_back('F');
            out_.push_back(*code);
            out_.push_back(static_cast<uint8_t>(++copies_[*code]));
            in_block_ = true;
            block_code_ = *code;
        }
        put16(out_, static_cast<uint32_t>(FIELD_HEAD + value.size()));
        out_.push_back('D');
        put16(out_, *index);
        out_.push_back(static_cast<uint8_t>(kind.front()));
        out_.push_back(0);
        out_.insert(out_.end(), value.begin(), value.end());
        return "";
    }

    std::vector<uint8_t>& out_;
    bool in_block_ = false;
    uint8_t block_code_ = 0;
    size_t ended_at_ = SIZE_MAX;  // the file's size just after its last end record
    std::map<int, int> copies_;
};

}  // namespace

bool write_federal_text(std::string_view text, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    Writer writer(out);
    size_t line_number = 0;
    while (!text.empty() || line_number == 0) {
        ++line_number;
        const size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        const std::string reason = writer.line(line);
        if (!reason.empty()) {
            error = "line " + std::to_string(line_number) + ": " + reason;
            return false;
        }
    }
    writer.finish();
    return true;
}

}  // namespace kestra
