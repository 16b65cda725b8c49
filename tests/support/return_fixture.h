// A session with a new return on the shipped form screens: drive C: a
// temporary program directory, B: the compiled definition files.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calc/recalc.h"
#include "forms/catalogue.h"
#include "forms/field_binding.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "platform/scripted_keys.h"
#include "returns/return_file.h"
#include "session.h"
#include "test_support.h"

namespace kestra::test {

// Reads return file bytes into a fresh session and expects the reader to
// take them whole.
void expect_readable_return(const std::vector<uint8_t>& bytes);

struct ReturnSession {
    TempDir c;
    Session s;

    explicit ReturnSession(int main_type, uint8_t file_mode = 2) {
        s.machine.dos.map_drive('C', c.path());
        s.machine.dos.map_drive('B', KESTRA_DATA_DIR);
        std::filesystem::create_directories(c / "KESTRA94");
        s.options.temp_path = "C:\\KESTRA94";
        s.options.temp_file_mode = file_mode;
        s.shell.work_file_path = "C:\\KESTRA94\\TEMP!.S94";
        install_form_hooks(s);
        EXPECT_EQ(load_catalogue(s), "");
        EXPECT_EQ(reserve_form_data_region(s), 1);
        EXPECT_EQ(prepare_work_file(s, true), 1);
        EXPECT_EQ(new_return(s, main_type), 1);
        s.returns.on_encoded = expect_readable_return;
    }
};

// Adds a Schedule A for the jurisdiction with the income it taxed and the
// tax paid there, and leaves that copy in memory; its index, or 0.
inline int add_schedule_a(Session& s, const char* jurisdiction, int32_t income, int32_t tax_paid = 0) {
    const int index = add_form(s, 7);
    swap_work_area(s, 7);
    if (index <= 0 || select_copy(s, 7, index) != 1) return 0;
    uint8_t* w = s.forms.work_area.data();
    write_value(w, f7::jurisdiction, jurisdiction);
    write_value(w, f7::income_elsewhere, income);
    write_value(w, f7::tax_paid_elsewhere, tax_paid);
    return index;
}

inline void expect_readable_return(const std::vector<uint8_t>& bytes) {
    ReturnSession reader{1};
    size_t pos = 0;
    const ReadOutcome outcome = decode_return(reader.s, [&](uint8_t* buf, size_t n) {
        const size_t k = std::min(n, bytes.size() - pos);
        std::copy_n(bytes.begin() + static_cast<long>(pos), k, buf);
        pos += k;
        return k;
    });
    EXPECT_EQ(outcome.message, 0) << "a return file was written that the reader refuses";
}

// A new resident return whose data path is C:\DATA, with the main menu
// screen loaded, driven by key scripts: the return file tests start here.
struct DataPathTest : ::testing::Test {
    ReturnSession r{1};
    Session& s = r.s;
    std::filesystem::path data = r.c / "DATA";
    void SetUp() override {
        std::filesystem::create_directories(data);
        s.options.data_path = "C:\\DATA";
        ASSERT_EQ(load_screen(s.screen, 0), 1);
    }
    void keys(const std::string& script) { s.machine.set_keys(std::make_unique<ScriptedKeys>(script)); }
};

// A worked return of one main type: values set and read on the main form,
// the whole return recalculated, a supporting type's values brought in.
template <int MainType>
struct WorkedReturn : ::testing::Test {
    ReturnSession r{MainType};
    Session& s = r.s;
    uint8_t* m = s.forms.main_area.data();

    template <class Ref, class V>
    void set(Ref ref, V v) {
        write_value(m, ref, v);
    }
    template <class Ref>
    auto get(Ref ref) {
        return read_value(m, ref);
    }
    void recalc() { recalc_all(s, 0); }
    uint8_t* form(int type) {
        swap_work_area(s, type);
        return s.forms.work_area.data();
    }
};

}  // namespace kestra::test
