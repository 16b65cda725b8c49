// Any bytes as the start of a listed file: its header read as the return
// list reads it for the client name and the filed mark. The first byte
// chooses the list (a federal list reads the .R94 file, the restore list
// falls back on the backup when the return is gone).
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "returns/return_directory.h"
#include "returns/return_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    if (size < 1) return 0;
    static constexpr char MODES[] = {'L', 'E', 'R', 'M', 'T', 'C'};
    const char mode = MODES[data[0] % sizeof MODES];
    const bool backup_only = (data[0] & 0x80) != 0 && mode == 'R';
    Session& s = fuzz::prepared_session();
    s.options.flags.resize(3, 'N');
    s.options.flags[2] = 'Y';
    const std::string extension(mode == 'M' || mode == 'T' ? ".R94"
                                : backup_only              ? BACKUP_EXTENSION
                                                           : RETURN_EXTENSION);
    s.machine.dos.remove("C:\\KESTRA94\\FUZZ" + std::string(RETURN_EXTENSION));
    fuzz::write_input("FUZZ" + extension, data + 1, size - 1);
    const RowNote note = read_row_note(s, "C:\\KESTRA94", "FUZZ", mode);
    if (note.client.size() != 25) std::abort();
    if (header_client_name(s, "C:\\KESTRA94\\FUZZ" + extension).size() != 25) std::abort();
    return 0;
}
