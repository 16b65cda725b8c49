#include "returns/load_return.h"

#include <string>

#include "forms/work_file.h"
#include "returns/return_directory.h"
#include "returns/return_file.h"
#include "returns/return_lock.h"
#include "returns/return_name.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

void drop_return(Session& s) {
    s.forms.instances[0].type = 0;
    s.forms.instances.highest = 0;
}

}  // namespace

int load_return(Session& s, std::string_view name) {
    if (prepare_work_file(s, false) != 1) {
        drop_return(s);
        return 0;
    }
    const std::string path = join_path(s.options.data_path, name, RETURN_EXTENSION);
    release_return_file(s);
    if (!lock_return_file(s, path)) {
        drop_return(s);
        return 0;
    }
    s.shell.return_name = padded_return_name(name);
    show_status(s.screen, "Loading tax return...");
    const int result = read_return(s, path);
    clear_status(s.screen);
    if (result != 1) {
        release_return_file(s);
        drop_return(s);
        return 0;
    }
    s.forms.saved = true;
    return 1;
}

int choose_and_load_return(Session& s) {
    // The work file of the return in memory is only given up once another
    // return has been chosen.
    if (choose_returns(s, s.options.data_path, RETURN_EXTENSION, 'C') != 1) return 0;
    const std::vector<std::string> names = chosen_names(s);
    if (names.empty()) return 0;
    return load_return(s, names.front());
}

}  // namespace kestra
