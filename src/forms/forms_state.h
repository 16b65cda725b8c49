// The return in memory: the catalogue, the instance table, the data blocks
// (main form area, work area, the homes of the supporting types), the link
// tables, the residency state, the work file and the return-wide flags.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "forms/catalogue.h"
#include "forms/form_instance.h"
#include "platform/dos.h"

namespace kestra {

constexpr size_t MAIN_FORM_SIZE = 1152;
constexpr size_t WORK_AREA_SIZE = 2556;  // the largest supporting type
constexpr int LINK_TABLE_SIZE = 255;     // one byte per field of a screen

// Link bytes: bit 7 the override mark, bits 0-6 the attached instance.
constexpr uint8_t LINK_OVERRIDE = 0x80;
constexpr uint8_t LINK_INSTANCE = 0x7F;
// An attached instance at index 127 or above is written as 127; the
// instance itself is found through the parent line it records.
constexpr uint8_t LINK_FAR = 0x7F;

constexpr uint32_t TEMP_FREE_MIN = 20000;
constexpr uint32_t TEMP_FREE_MIN_LOAD = 12000;

struct WorkFile {
    std::unique_ptr<DosFile> file;  // open between accesses in mode 2, and through a run in mode 1
    bool used = false;              // opened since the last preparation
    // The bytes of every slot as last written or read, by slot position: the
    // file's contents held in memory, so that a copy whose data and link
    // table still equal its slot needs no writing and reading it back needs
    // no file access.
    std::unordered_map<int32_t, std::vector<uint8_t>> slots;
    int run_depth = 0;           // nesting of the runs that keep the file open (mode 1)
    bool space_checked = false;  // the free space was found sufficient in this run
    // The slots live in memory alone and no file is made (the batch tool).
    bool in_memory = false;
    // The work file's name, owned by this process while the claim lives.
    std::unique_ptr<NameClaim> name_claim;
    // Slots written while a batch holds the writes (see WorkFileBatch): their
    // positions, for the file at the batch's end.
    std::vector<int32_t> held;
    int batch_depth = 0;
    // The end of the slots appended since the file was made, which the
    // file itself reaches only once held slots are written.
    int32_t slots_end = 0;
    // A file created anew holds none of the slots known before.
    void forget_slots() {
        slots.clear();
        held.clear();
        slots_end = 0;
    }
};

// The FormHome blocks of types 2 to 14 lie one after the other in type order.
constexpr size_t home_offset(int type) {
    size_t offset = 0;
    for (int t = 2; t < type; ++t) offset += DATA_SIZES[static_cast<size_t>(t)];
    return offset;
}
constexpr size_t HOMES_SIZE = home_offset(FORM_TYPES);

struct Forms {
    FormCatalogue catalogue{};
    InstanceTable instances;
    std::array<uint8_t, MAIN_FORM_SIZE> main_area{};
    std::array<uint8_t, WORK_AREA_SIZE> work_area{};
    std::array<uint8_t, HOMES_SIZE> homes{};
    // [0] menus and lists, [1] both main types, [t] supporting type t.
    std::array<std::array<uint8_t, LINK_TABLE_SIZE>, FORM_TYPES> link_tables{};
    int current_type = 0;
    int bound_work_type = 0;      // the work screen's type, once all its fields were found bound
    int resident_supporting = 0;  // supporting type in the work area, 0 none
    WorkFile work_file;
    bool saved = true;
    char instruction_letter = 'N';
    char client_statement = 'N';

    CatalogueEntry& entry(int type) { return catalogue[static_cast<size_t>(type)]; }
    const CatalogueEntry& entry(int type) const { return catalogue[static_cast<size_t>(type)]; }
    std::array<uint8_t, LINK_TABLE_SIZE>& link_table(int type) {
        return link_tables[static_cast<size_t>(type == 2 ? 1 : type)];
    }
    const std::array<uint8_t, LINK_TABLE_SIZE>& link_table(int type) const {
        return link_tables[static_cast<size_t>(type == 2 ? 1 : type)];
    }
    // The data block of a form type: the main form area or the work area.
    uint8_t* data_block(int type) { return type == 1 || type == 2 ? main_area.data() : work_area.data(); }
    const uint8_t* data_block(int type) const {
        return type == 1 || type == 2 ? main_area.data() : work_area.data();
    }
};

constexpr bool is_main_type(int type) { return type == 1 || type == 2; }
constexpr bool is_supporting_type(int type) { return type >= 3 && type < FORM_TYPES; }

}  // namespace kestra
