// One form instance of the return (the main form or a supporting form or
// worksheet attached to a line), its 38-byte record form, and the table of
// at most 150 instances with the main form at index 0.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace kestra {

constexpr int MAX_INSTANCES = 150;
constexpr int MAX_INSTANCE_INDEX = MAX_INSTANCES - 1;
constexpr int MAX_CHAIN_DEPTH = 9;
constexpr size_t FORM_INSTANCE_SIZE = 38;
constexpr int DESCRIPTION_LENGTH = 20;

struct FormInstance {
    uint8_t type = 0;         // 0 marks an entry being deleted
    uint8_t copy = 0;         // 1-based among the instances of its type
    uint8_t parent_type = 0;  // 0 for the main form
    uint8_t parent_copy = 0;
    uint8_t parent_field_1 = 0;          // the (first) parent line it feeds
    uint8_t parent_field_2 = 0;          // the second line, or parent_field_1
    std::array<char, 4> parent_label{};  // the parent line's tag, NUL ended
    uint8_t next_copy = 0;               // next copy of its type; the last copy names itself
    uint8_t depth = 0;                   // 0 for the main form, parent's depth + 1
    std::array<char, DESCRIPTION_LENGTH + 1> description{};
    uint8_t spare = 0;
    int32_t work_file_position = -1;  // its slot in the work file, -1 none yet

    bool operator==(const FormInstance&) const = default;
};

// The record as the return file carries it (little-endian).
std::array<uint8_t, FORM_INSTANCE_SIZE> encode_instance(const FormInstance& f);
FormInstance decode_instance(std::span<const uint8_t, FORM_INSTANCE_SIZE> bytes);

struct InstanceTable {
    std::array<FormInstance, MAX_INSTANCES> entries{};
    int highest = 0;  // highest index in use

    FormInstance& operator[](int i) { return entries[static_cast<size_t>(i)]; }
    const FormInstance& operator[](int i) const { return entries[static_cast<size_t>(i)]; }
    bool full() const { return highest >= MAX_INSTANCE_INDEX; }
    bool valid(int i) const { return i >= 0 && i <= highest; }
};

}  // namespace kestra
