#include "forms/work_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

#include "forms/residency.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int MSG_INVALID_TEMP_DRIVE = 1;
constexpr int MSG_TEMP_SPACE = 3;
constexpr int MSG_TEMP_NOT_READY = 7;
constexpr int MSG_NO_RETURN = 12;
constexpr int MSG_TEMP_ERROR = 19;

bool file_mode_2(const Session& s) { return s.options.temp_file_mode == 2; }

// Creates the file (or empties it) and opens it for reading and writing.
// None of the slots known before are in it.
std::unique_ptr<DosFile> create_for_update(Session& s) {
    Dos& dos = s.machine.dos;
    s.forms.work_file.forget_slots();
    if (!dos.open(s.shell.work_file_path, OpenMode::Write)) return nullptr;
    return dos.open(s.shell.work_file_path, OpenMode::Update);
}

// Mode 2: creates the work file and checks that its drive has `space`
// free. 1, or 0 after message 1, 7 or 3.
int create_mode_2_file(Session& s, uint64_t space) {
    WorkFile& wf = s.forms.work_file;
    Dos& dos = s.machine.dos;
    dos.last_critical_error = CRIT_NONE;
    wf.file = create_for_update(s);
    if (!wf.file) {
        show_message(s.screen,
                     dos.last_critical_error == CRIT_NOT_READY ? MSG_TEMP_NOT_READY : MSG_INVALID_TEMP_DRIVE);
        return 0;
    }
    wf.used = true;
    if (temp_drive_free(s) < space) {
        show_message(s.screen, MSG_TEMP_SPACE);
        return 0;
    }
    return 1;
}

// The work file for one access: the open one in mode 2 or during a run,
// else opened now (and closed with `own`).
DosFile* access_file(Session& s, std::unique_ptr<DosFile>& own, bool create) {
    WorkFile& wf = s.forms.work_file;
    if (file_mode_2(s) || (wf.run_depth > 0 && wf.file)) return wf.file.get();
    Dos& dos = s.machine.dos;
    own = dos.open(s.shell.work_file_path, OpenMode::Update);
    if (!own && create) own = create_for_update(s);
    if (!own) return nullptr;
    wf.used = true;
    if (wf.run_depth > 0) {
        wf.file = std::move(own);
        return wf.file.get();
    }
    return own.get();
}

// Mode 1 checks the free space before a write; during a run once, at its
// first write.
bool enough_space_to_write(Session& s) {
    if (file_mode_2(s)) return true;
    WorkFile& wf = s.forms.work_file;
    if (wf.run_depth > 0 && wf.space_checked) return true;
    const bool enough = temp_drive_free(s) >= TEMP_FREE_MIN;
    if (wf.run_depth > 0) wf.space_checked = enough;
    return enough;
}

int temp_error(Session& s) {
    show_message(s.screen, MSG_TEMP_ERROR);
    return 0;
}

struct Slot {
    uint8_t* data;
    size_t data_size;
    uint8_t* links;
    size_t link_count;

    size_t size() const { return data_size + link_count; }
    // The data block followed by the link table, as the slot holds them.
    std::vector<uint8_t> image() const {
        std::vector<uint8_t> bytes;
        bytes.reserve(size());
        bytes.insert(bytes.end(), data, data + data_size);
        bytes.insert(bytes.end(), links, links + link_count);
        return bytes;
    }
    // Whether the bytes equal this copy's data and link table.
    bool holds(const std::vector<uint8_t>& bytes) const {
        return bytes.size() == size() && std::equal(data, data + data_size, bytes.begin()) &&
               std::equal(links, links + link_count, bytes.begin() + static_cast<long>(data_size));
    }
};

// The copy's data block and link table; the type's screen must be loaded.
std::optional<Slot> copy_slot(Session& s, int type) {
    if (!is_supporting_type(type) || load_form_screen(s, type) != 1) return std::nullopt;
    int fields = s.screen.store.info[static_cast<size_t>(type)].highest_field + 1;
    return Slot{s.forms.data_block(type), DATA_SIZES[static_cast<size_t>(type)],
                s.forms.link_table(type).data(), static_cast<size_t>(fields)};
}

// Where a new slot goes: the end of the file, or beyond it past the slots
// held in memory.
long slot_end(const WorkFile& wf, DosFile* file) {
    const long size = file != nullptr ? file->size() : 0;
    return size < 0 ? -1 : std::max<long>(wf.slots_end, size);
}

bool write_at(DosFile& file, long position, const uint8_t* bytes, size_t n) {
    return file.seek(position) && file.write(bytes, n) == n;
}

// Writes the slots the batch holds, those that follow one another in the
// file in one write each; false when a write failed, every held slot then
// unknown in memory (the file's bytes there are not known).
bool write_held_slots(Session& s) {
    WorkFile& wf = s.forms.work_file;
    std::vector<int32_t> held = std::exchange(wf.held, {});
    if (held.empty()) return true;
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    std::unique_ptr<DosFile> own;
    DosFile* file = access_file(s, own, true);
    bool written = file != nullptr;
    std::vector<uint8_t> run;
    long run_start = -1;
    for (size_t i = 0; written && i < held.size(); ++i) {
        const std::vector<uint8_t>& image = wf.slots.at(held[i]);
        if (run_start >= 0 && held[i] != run_start + static_cast<long>(run.size())) {
            written = write_at(*file, run_start, run.data(), run.size());
            run.clear();
        }
        if (run.empty()) run_start = held[i];
        run.insert(run.end(), image.begin(), image.end());
    }
    written =
        written && write_at(*file, run_start, run.data(), run.size()) && std::fflush(file->stream()) == 0;
    if (own && !own->close()) written = false;
    if (!written)
        for (const int32_t position : held) wf.slots.erase(position);
    return written;
}

}  // namespace

void name_work_file(Session& s, std::string_view directory, std::string_view extension) {
    constexpr std::string_view BASE = "TEMP!";
    WorkFile& wf = s.forms.work_file;
    Dos& dos = s.machine.dos;
    wf.name_claim = dos.claim_name(directory, BASE);
    s.shell.work_file_path = join_path(directory, wf.name_claim ? wf.name_claim->stem() : BASE, extension);
    if (wf.name_claim) dos.remove(s.shell.work_file_path);
}

void remove_work_file(Session& s) {
    WorkFile& wf = s.forms.work_file;
    wf.file.reset();
    if (wf.name_claim) s.machine.dos.remove(s.shell.work_file_path);
    wf.used = false;
    wf.forget_slots();
}

void end_work_file(Session& s) {
    remove_work_file(s);
    s.forms.work_file.name_claim.reset();
}

uint64_t temp_drive_free(Session& s) {
    const std::string& path = s.shell.work_file_path;
    Dos& dos = s.machine.dos;
    char drive = path.size() >= 2 && path[1] == ':'
                     ? static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])))
                     : static_cast<char>('A' + dos.current_drive());
    auto space = dos.disk_space(drive);
    return space ? space->free : 0;
}

int write_copy(Session& s, int index) {
    InstanceTable& table = s.forms.instances;
    if (index < 1 || !table.valid(index)) return temp_error(s);
    WorkFile& wf = s.forms.work_file;
    std::unique_ptr<DosFile> own;
    DosFile* file = nullptr;
    if (!wf.in_memory) {
        file = access_file(s, own, true);
        if (file == nullptr) return temp_error(s);
        if (!enough_space_to_write(s)) return temp_error(s);
    }
    FormInstance& inst = table[index];
    auto slot = copy_slot(s, inst.type);
    if (!slot) return temp_error(s);
    // A slot that already holds these bytes is left as it is.
    auto known = inst.work_file_position >= 0 ? wf.slots.find(inst.work_file_position) : wf.slots.end();
    if (known == wf.slots.end() || !slot->holds(known->second)) {
        const bool appended = inst.work_file_position < 0;
        const long position = appended ? slot_end(wf, file) : inst.work_file_position;
        if (position < 0 || position > INT32_MAX - static_cast<long>(slot->size())) return temp_error(s);
        // Until the write is complete the file's bytes at the slot are unknown.
        wf.slots.erase(static_cast<int32_t>(position));
        std::vector<uint8_t> image = slot->image();
        if (wf.batch_depth > 0 && !wf.in_memory) {
            wf.held.push_back(static_cast<int32_t>(position));
        } else if (!wf.in_memory && (!write_at(*file, position, image.data(), image.size()) ||
                                     std::fflush(file->stream()) != 0)) {
            return temp_error(s);
        }
        if (appended) wf.slots_end = static_cast<int32_t>(position + static_cast<long>(image.size()));
        inst.work_file_position = static_cast<int32_t>(position);
        wf.slots[inst.work_file_position] = std::move(image);
    }
    if (own && !own->close()) return temp_error(s);
    return 1;
}

int read_copy(Session& s, int index) {
    InstanceTable& table = s.forms.instances;
    if (index < 1 || !table.valid(index)) return temp_error(s);
    WorkFile& wf = s.forms.work_file;
    std::unique_ptr<DosFile> own;
    DosFile* file = wf.in_memory ? nullptr : access_file(s, own, false);
    if (file == nullptr && !wf.in_memory) return temp_error(s);
    FormInstance& inst = table[index];
    if (inst.work_file_position < 0) return temp_error(s);
    auto slot = copy_slot(s, inst.type);
    if (!slot) return temp_error(s);
    // A slot known in memory is not read back from the file.
    auto known = wf.slots.find(inst.work_file_position);
    if (known == wf.slots.end() || known->second.size() != slot->size()) {
        if (file == nullptr || !file->seek(inst.work_file_position)) return temp_error(s);
        std::vector<uint8_t> bytes(slot->size());
        if (file->read(bytes.data(), bytes.size()) != bytes.size()) return temp_error(s);
        known = wf.slots.insert_or_assign(inst.work_file_position, std::move(bytes)).first;
    }
    const std::vector<uint8_t>& image = known->second;
    std::copy_n(image.begin(), slot->data_size, slot->data);
    std::copy_n(image.begin() + static_cast<long>(slot->data_size), slot->link_count, slot->links);
    if (own && !own->close()) return temp_error(s);
    return 1;
}

WorkFileRun::WorkFileRun(Session& s) : s_(s) {
    WorkFile& wf = s_.forms.work_file;
    if (wf.run_depth++ == 0) wf.space_checked = false;
}

WorkFileRun::~WorkFileRun() {
    WorkFile& wf = s_.forms.work_file;
    if (--wf.run_depth == 0 && !file_mode_2(s_)) wf.file.reset();
}

WorkFileBatch::WorkFileBatch(Session& s) : s_(s), run_(s) { ++s_.forms.work_file.batch_depth; }

WorkFileBatch::~WorkFileBatch() { finish(); }

int WorkFileBatch::finish() {
    if (std::exchange(ended_, true) || --s_.forms.work_file.batch_depth > 0) return 1;
    return write_held_slots(s_) ? 1 : temp_error(s_);
}

int prepare_work_file(Session& s, bool for_new_return, WorkFileCreation when) {
    WorkFile& wf = s.forms.work_file;
    if (wf.used) {
        wf.file.reset();
        s.machine.dos.remove(s.shell.work_file_path);
        wf.used = false;
    }
    wf.forget_slots();
    wf.in_memory = when == WorkFileCreation::InMemory;
    if (wf.in_memory || !file_mode_2(s)) return 1;
    return create_mode_2_file(s, for_new_return ? TEMP_FREE_MIN : TEMP_FREE_MIN_LOAD);
}

int reopen_work_file(Session& s) {
    WorkFile& wf = s.forms.work_file;
    if (!file_mode_2(s) || wf.in_memory) return 1;
    Dos& dos = s.machine.dos;
    wf.file.reset();
    wf.file = dos.open(s.shell.work_file_path, OpenMode::Update);
    if (!wf.file) wf.file = create_for_update(s);
    if (!wf.file) {
        show_message(s.screen, MSG_NO_RETURN);
        return 0;
    }
    wf.used = true;
    return 1;
}

}  // namespace kestra
