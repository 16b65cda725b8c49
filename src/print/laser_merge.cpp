// Copying laser form files into the print output.
#include "print/laser_merge.h"

#include <string>

#include "print/print_output.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

void merge_laser_form(Session& s, std::string_view name) {
    const std::string file = std::string(name) + ".HP";
    Dos& dos = s.machine.dos;
    std::unique_ptr<DosFile> f;
    if (is_dos_file_name(file)) {
        for (const std::string& path :
             {file, join_path("B:", file, ""), std::string(LASER_FORMS_DIR) + file}) {
            f = dos.open(path, OpenMode::Read);
            if (f) break;
        }
    }
    if (!f) {
        show_message(s.screen, 41);
        return;
    }
    uint8_t buf[4096];
    size_t n;
    while ((n = f->read(buf, sizeof buf)) > 0)
        for (size_t i = 0; i < n; ++i) send_print_byte(s, buf[i]);
}

}  // namespace kestra
