/*
 * Converts a FormInstance to and from its 38-byte record, with one fixed position per member, so
 * the two functions must change together and keep the same positions.
 */
#include "forms/form_instance.h"

#include <cstring>

#include "forms/field_values.h"

namespace kestra {

std::array<uint8_t, FORM_INSTANCE_SIZE> encode_instance(const FormInstance& f) {
    std::array<uint8_t, FORM_INSTANCE_SIZE> b{};
    b[0] = f.type;
    b[1] = f.copy;
    b[2] = f.parent_type;
    b[3] = f.parent_copy;
    b[4] = f.parent_field_1;
    b[5] = f.parent_field_2;
    std::memcpy(&b[6], f.parent_label.data(), 4);
    b[10] = f.next_copy;
    b[11] = f.depth;
    // Twenty-one bytes, 12 through 32 with the closing NUL, so spare follows directly at 33.
    std::memcpy(&b[12], f.description.data(), DESCRIPTION_LENGTH + 1);
    b[33] = f.spare;
    // Four bytes, 34 to 37, which complete the record.
    write_int32(&b[34], f.work_file_position);
    return b;
}

FormInstance decode_instance(std::span<const uint8_t, FORM_INSTANCE_SIZE> b) {
    FormInstance f;
    f.type = b[0];
    f.copy = b[1];
    f.parent_type = b[2];
    f.parent_copy = b[3];
    f.parent_field_1 = b[4];
    f.parent_field_2 = b[5];
    std::memcpy(f.parent_label.data(), &b[6], 4);
    f.next_copy = b[10];
    f.depth = b[11];
    std::memcpy(f.description.data(), &b[12], DESCRIPTION_LENGTH + 1);
    f.spare = b[33];
    f.work_file_position = read_int32(&b[34]);
    return f;
}

}  // namespace kestra
