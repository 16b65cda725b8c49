// Any bytes as a screen definition file: read into a slot and every page drawn.
#include <vector>

#include "fuzz_support.h"
#include "screen/screen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    if (size < 1) return 0;
    Machine machine;
    machine.dos.map_drive('C', fuzz::scratch_directory());
    Screen screen(machine);
    const int type = data[0] % SCREEN_SLOTS;
    // A form type is read from its offset in the file, which is never 0:
    // the screen starts after one byte, as it would after the file's header.
    std::vector<uint8_t> file(data, data + size);
    file[0] = 0;
    fuzz::write_input("FUZZ.S94", file.data() + (type == 0 ? 1 : 0), file.size() - (type == 0 ? 1 : 0));
    screen.store.info[static_cast<size_t>(type)].screen_offset = type == 0 ? 0 : 1;
    if (read_screen_file(screen, type, "C:\\KESTRA94\\FUZZ.S94") == 1) {
        select_screen(screen, type);
        for (int page = 0; page <= screen.store.info[static_cast<size_t>(type)].page_count; ++page)
            show_page(screen, type, page, 1);
    }
    return 0;
}
