// Federal imports into a worked return: a federal file written from its
// readable text and imported, the return's whole state kept for comparing,
// and the instance table and the contributions worksheets checked after
// every test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "batch/federal_text.h"
#include "forms/attachment_links.h"
#include "forms/residency.h"
#include "import/federal_import.h"
#include "instance_invariants.h"
#include "return_fixture.h"

namespace kestra::test {

inline std::vector<uint8_t> r94(std::string_view text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(write_federal_text(text, bytes, error)) << error;
    return bytes;
}

inline ByteSource source_of(const std::vector<uint8_t>& bytes, size_t& pos) {
    return [&bytes, &pos](uint8_t* buf, size_t n) {
        const size_t take = std::min(n, bytes.size() - pos);
        if (take > 0) std::memcpy(buf, bytes.data() + pos, take);
        pos += take;
        return take;
    };
}

// Everything of the return in memory that an import may change.
struct ReturnState {
    std::array<uint8_t, MAIN_FORM_SIZE> main_area{};
    std::array<uint8_t, HOMES_SIZE> homes{};
    std::array<uint8_t, WORK_AREA_SIZE> work_area{};
    std::array<std::array<uint8_t, LINK_TABLE_SIZE>, FORM_TYPES> links{};
    std::array<FormInstance, MAX_INSTANCES> instances{};
    int highest = 0;
    std::array<int, FORM_TYPES> counts{};
    std::string client_name;
    bool operator==(const ReturnState&) const = default;
};

inline ReturnState state_of(const Session& s) {
    ReturnState r;
    r.main_area = s.forms.main_area;
    r.homes = s.forms.homes;
    r.work_area = s.forms.work_area;
    r.links = s.forms.link_tables;
    r.instances = s.forms.instances.entries;
    r.highest = s.forms.instances.highest;
    for (int t = 0; t < FORM_TYPES; ++t) r.counts[static_cast<size_t>(t)] = s.forms.entry(t).instance_count;
    r.client_name = s.shell.client_name;
    return r;
}

// The calculation links report the person of each contributions worksheet.
inline void expect_contributions_consistent(Session& s) {
    const CatalogueEntry& e = s.forms.entry(CONTRIBUTIONS_TYPE);
    ASSERT_LE(e.instance_count, e.max_copies);
    for (int copy = 1; copy <= e.instance_count; ++copy) {
        const int index = copy_index(s, CONTRIBUTIONS_TYPE, copy);
        ASSERT_GT(index, 0);
        ASSERT_EQ(load_form_screen(s, CONTRIBUTIONS_TYPE), 1);
        ASSERT_EQ(select_copy(s, CONTRIBUTIONS_TYPE, index), 1);
        const char person = static_cast<char>(read_value(s.forms.work_area.data(), f5::person_code));
        EXPECT_EQ(s.calc_links.kept.contributions_person[static_cast<size_t>(copy - 1)], person);
    }
}

template <int MainType>
struct FederalImport : WorkedReturn<MainType> {
    using WorkedReturn<MainType>::s;
    // As form entry does before any key, the return is calculated once.
    void SetUp() override { recalc_all(s, 0); }
    void TearDown() override {
        expect_consistent(s);
        expect_contributions_consistent(s);
    }
    int import_bytes(const std::vector<uint8_t>& bytes) {
        size_t pos = 0;
        return import_federal_return(s, source_of(bytes, pos), 0);
    }
    int import(std::string_view text) { return import_bytes(r94(text)); }
    // A value of the resident copy of a supporting type.
    template <class Ref>
    auto value(int type, int copy, Ref ref) {
        EXPECT_EQ(load_form_screen(s, type), 1);
        EXPECT_EQ(select_copy(s, type, copy_index(s, type, copy)), 1);
        return read_value(s.forms.work_area.data(), ref);
    }
    int count(int type) { return s.forms.entry(type).instance_count; }
};

}  // namespace kestra::test
