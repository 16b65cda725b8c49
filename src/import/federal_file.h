// The federal return file (".R94") that the federal return program writes:
// length-framed records of a header, federal form instances and their field
// values, read and checked as a whole before anything of it is used.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "returns/return_file.h"

namespace kestra {

constexpr uint16_t FEDERAL_MIN_RECORD_LENGTH = 2;
constexpr uint16_t FEDERAL_MAX_RECORD_LENGTH = 257;
constexpr size_t FEDERAL_NAME_OFFSET = 14;  // of the client name in the header record
constexpr size_t FEDERAL_NAME_WIDTH = 25;
// A field record: tag, field index (2 bytes), kind code, link byte, then the value.
constexpr size_t FEDERAL_FIELD_HEAD = 5;

// The value bytes of a federal field record, read by the kind the import
// wants; bytes the record does not carry count as 0.
class FederalValue {
  public:
    explicit FederalValue(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int32_t amount() const;
    int16_t integer() const;
    uint8_t character() const;  // the first byte
    // The characters up to the first NUL, at most max of them.
    std::string text(size_t max) const;

  private:
    uint8_t at(size_t i) const { return i < bytes_.size() ? bytes_[i] : 0; }
    std::span<const uint8_t> bytes_;
};

enum class FederalRecordType : uint8_t { Header, Form, Field };

// One record of a federal file; its bytes stay in the file's buffer.
struct FederalRecord {
    FederalRecordType type = FederalRecordType::Field;
    uint8_t form_code = 0;           // Form: the federal form code
    uint8_t copy = 0;                // Form: its copy number
    uint16_t field = 0;              // Field: the federal field index
    uint8_t kind = 0;                // Field: the kind code the federal program wrote
    std::span<const uint8_t> bytes;  // Header: the client name; Field: the value
    FederalValue value() const { return FederalValue(bytes); }
};

// The records of a federal file that was read whole, kept as their bytes
// (a file costs no more memory than its size).
class FederalFile {
  public:
    // Calls visit for every record in file order.
    void for_each(const std::function<void(const FederalRecord&)>& visit) const;

  private:
    friend std::optional<FederalFile> read_federal_file(const ByteSource& source);
    std::vector<uint8_t> bodies_;  // each record body after one byte of its length
};

// Reads records up to the end record ("S", "I" or "B"). The return file's
// fee record ("A" of length 3 and its 4 bytes) is passed over. nullopt when
// a length lies outside 2..257 or the source ends inside a record or before
// the end record (an empty source too): the file is damaged or cut short
// and none of it may be used.
std::optional<FederalFile> read_federal_file(const ByteSource& source);

}  // namespace kestra
