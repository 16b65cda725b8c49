// The largest return the form catalogue allows (every supporting type, both
// contributions worksheets, every statement copy with all its lines filled),
// set to print to its print file C:\KESTRA94\LARGEST.LDT: what the printing
// benchmarks print and the recalculation benchmarks recalculate, in either
// work file mode.
#pragma once
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "calc/recalc.h"
#include "forms/catalogue.h"
#include "forms/field_binding.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "session.h"

namespace kestra {

struct LargestReturn {
    std::filesystem::path dir;
    std::unique_ptr<Session> s = std::make_unique<Session>();
    int last_statement = 0;

    explicit LargestReturn(uint8_t file_mode = 2) {
        dir = std::filesystem::temp_directory_path() /
              ("kestra-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir / "KESTRA94");
        s->machine.dos.map_drive('C', dir);
        s->machine.dos.map_drive('B', KESTRA_DATA_DIR);
        s->machine.dos.change_directory("C:\\KESTRA94");
        s->options.temp_path = "C:\\KESTRA94";
        s->options.print_dir = "C:\\KESTRA94";
        s->options.temp_file_mode = file_mode;
        s->options.print_flags = "114111YNNNYNYYNNNNYNNN";  // to file, blank pages printed, no letters
        s->shell.work_file_path = "C:\\KESTRA94\\TEMP!.S94";
        s->shell.return_name = "LARGEST ";
        install_form_hooks(*s);
        load_catalogue(*s);
        reserve_form_data_region(*s);
        prepare_work_file(*s, true);
        new_return(*s, 1);
        uint8_t* m = s->forms.main_area.data();
        write_value(m, f1::text(0), "JOHN Q");
        write_value(m, f1::text(1), "TAXPAYER");
        write_value(m, f1::wages, 6543210);
        write_value(m, f1::pensions, 900000);
        for (int type : {3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 5, 5}) add_form(*s, type);
        const int lines[] = {51, 52, 53, 59, 60, 62, 63, 64, 77, 83, 86, 87, 88, 89, 90, 91};
        for (int n = 0;
             s->forms.entry(STATEMENT_TYPE).instance_count < s->forms.entry(STATEMENT_TYPE).max_copies &&
             !s->forms.instances.full();
             ++n) {
            load_form_screen(*s, 1);
            const int index = attach_supporting_form(*s, STATEMENT_TYPE, 0, lines[n % 16]);
            if (index < 0) break;
            last_statement = index;
            load_form_screen(*s, STATEMENT_TYPE);
            select_copy(*s, STATEMENT_TYPE, index);
            for (int l = 0; l < f13::LINES; ++l) {
                write_value(s->forms.work_area.data(), f13::line_description(l),
                            "SUPPORTING DETAIL " + std::to_string(l));
                write_value(s->forms.work_area.data(), f13::line_amount(l), 100 * n + l + 1);
            }
        }
        recalc_all(*s, 0);
    }
    ~LargestReturn() {
        s.reset();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace kestra
