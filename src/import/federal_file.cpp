#include "import/federal_file.h"

#include <algorithm>
#include <array>

namespace kestra {

namespace {

// The return file's fee record: a length of 3 and a payload it does not count.
constexpr uint16_t FEE_RECORD_LENGTH = 3;
constexpr size_t FEE_PAYLOAD = 4;

bool is_end_tag(uint8_t tag) { return tag == 'S' || tag == 'I' || tag == 'B'; }

uint8_t byte_at(std::span<const uint8_t> body, size_t i) { return i < body.size() ? body[i] : 0; }

FederalRecord header_record(std::span<const uint8_t> body) {
    FederalRecord r;
    r.type = FederalRecordType::Header;
    if (body.size() > FEDERAL_NAME_OFFSET)
        r.bytes = body.subspan(FEDERAL_NAME_OFFSET,
                               std::min(body.size() - FEDERAL_NAME_OFFSET, FEDERAL_NAME_WIDTH));
    return r;
}

FederalRecord form_record(std::span<const uint8_t> body) {
    FederalRecord r;
    r.type = FederalRecordType::Form;
    r.form_code = byte_at(body, 1);
    r.copy = byte_at(body, 2);
    return r;
}

FederalRecord field_record(std::span<const uint8_t> body) {
    FederalRecord r;
    r.type = FederalRecordType::Field;
    r.field = static_cast<uint16_t>(byte_at(body, 1) | byte_at(body, 2) << 8);
    r.kind = byte_at(body, 3);
    if (body.size() > FEDERAL_FIELD_HEAD) r.bytes = body.subspan(FEDERAL_FIELD_HEAD);
    return r;
}

}  // namespace

int32_t FederalValue::amount() const {
    const uint32_t v = static_cast<uint32_t>(at(0)) | static_cast<uint32_t>(at(1)) << 8 |
                       static_cast<uint32_t>(at(2)) << 16 | static_cast<uint32_t>(at(3)) << 24;
    return static_cast<int32_t>(v);
}

int16_t FederalValue::integer() const { return static_cast<int16_t>(at(0) | at(1) << 8); }

uint8_t FederalValue::character() const { return at(0); }

std::string FederalValue::text(size_t max) const {
    std::string t;
    for (size_t i = 0; i < bytes_.size() && i < max && bytes_[i] != 0; ++i) t += static_cast<char>(bytes_[i]);
    return t;
}

void FederalFile::for_each(const std::function<void(const FederalRecord&)>& visit) const {
    for (size_t i = 0; i < bodies_.size(); i += 1u + bodies_[i]) {
        const std::span<const uint8_t> body(bodies_.data() + i + 1, bodies_[i]);
        if (body[0] == 'H') visit(header_record(body));
        else if (body[0] == 'F') visit(form_record(body));
        else visit(field_record(body));
    }
}

std::optional<FederalFile> read_federal_file(const ByteSource& source) {
    FederalFile file;
    std::array<uint8_t, FEDERAL_MAX_RECORD_LENGTH> body{};
    for (;;) {
        std::array<uint8_t, 2> head{};
        // The federal program ends every file with an end record: a file
        // that ends before one (an empty one too) was cut short.
        if (source(head.data(), head.size()) != head.size()) return std::nullopt;
        const uint16_t length = static_cast<uint16_t>(head[0] | head[1] << 8);
        if (length < FEDERAL_MIN_RECORD_LENGTH || length > FEDERAL_MAX_RECORD_LENGTH) return std::nullopt;
        const size_t n = length - 2u;
        if (source(body.data(), n) != n) return std::nullopt;
        // A record without even its tag carries nothing.
        if (n == 0) continue;
        const uint8_t tag = body[0];
        if (is_end_tag(tag)) break;
        if (tag == 'A' && length == FEE_RECORD_LENGTH) {
            std::array<uint8_t, FEE_PAYLOAD> fee{};
            if (source(fee.data(), fee.size()) != fee.size()) return std::nullopt;
            continue;
        }
        file.bodies_.push_back(static_cast<uint8_t>(n));
        file.bodies_.insert(file.bodies_.end(), body.begin(), body.begin() + static_cast<long>(n));
    }
    return file;
}

}  // namespace kestra
