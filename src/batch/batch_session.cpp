#include <iostream>

#include "batch/batch_commands.h"
#include "forms/catalogue.h"
#include "forms/residency.h"
#include "session.h"
#include "shell/start_up.h"
#include "text/conversions.h"

namespace kestra {

bool open_batch_session(Session& s) {
    map_drives_from_environment(s.machine.dos, KESTRA_DATA_DIR);
    enter_program_directory(s);
    read_or_default_options(s, false);
    s.shell.work_file_path = join_path(s.options.temp_path, "TEMP!", ".S94");
    std::string report = load_catalogue(s);
    if (!report.empty()) {
        std::cerr << "kestra-batch: " << report << "\n";
        return false;
    }
    if (reserve_form_data_region(s) != 1) {
        std::cerr << "kestra-batch: not enough memory\n";
        return false;
    }
    return true;
}

WorkFileCleanup::~WorkFileCleanup() {
    WorkFile& wf = s_.forms.work_file;
    if (!wf.used) return;
    wf.file.reset();
    s_.machine.dos.remove(s_.shell.work_file_path);
}

}  // namespace kestra
