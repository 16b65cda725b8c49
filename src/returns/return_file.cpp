#include "returns/return_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "calc/recalc.h"
#include "forms/catalogue.h"
#include "forms/field_values.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int MSG_DISK_FULL = 5;
constexpr int MSG_BAD_NAME = 6;
constexpr int MSG_DRIVE_ERROR = 10;
constexpr int MSG_CANNOT_WRITE = 11;
constexpr int MSG_TEMP_FILE = 19;
constexpr int MSG_BAD_RETURN = 28;

constexpr size_t DATE_WIDTH = 8;
constexpr size_t TIME_WIDTH = 5;
// The length word (2) and the tag (1). A trailer's length leaves out its payload, whose size
// follows from the tag.
constexpr uint16_t TRAILER_LENGTH = 3;
constexpr size_t FEE_SIZE = 4;
// A field record: length, tag, field index, kind code, link byte.
constexpr int FIELD_RECORD_HEAD = 7;

// Low byte first, as run() puts the length together again: 41 goes out as 0x29, 0x00.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_bytes(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// Cuts a longer text and pads a shorter one with spaces, so that the fixed offsets used by
// header() hold.
void put_text(std::vector<uint8_t>& out, std::string_view text, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : ' '));
}

// The payload goes out behind a record that claims 3 bytes. Counting it in the length would make
// run() refuse a letter, since 7920 bytes exceed MAX_RECORD_BODY.
void put_trailer(std::vector<uint8_t>& out, char tag, const void* payload, size_t n) {
    put16(out, TRAILER_LENGTH);
    out.push_back(static_cast<uint8_t>(tag));
    put_bytes(out, payload, n);
}

// Looks no further than the first NUL, so an empty text is blank whatever bytes follow it.
bool is_blank_text(const uint8_t* p, int length) {
    for (int i = 0; i < length && p[i] != 0; ++i)
        if (p[i] != ' ') return false;
    return true;
}

// Bytes of a field's value in a field record: a text its characters and its
// NUL, a character 1, a count 2, every other kind 4.
int stored_size(char kind, int length) { return value_size(value_class(kind), length); }

// A field is written when it carries a link byte or its value is not blank;
// a blank text written for its link byte has no value bytes.
void put_field(std::vector<uint8_t>& out, int index, const ScreenField& f, uint8_t link) {
    // The blank test differs by kind: a text of spaces, a space for 'B', an underscore for 'Y',
    // zero for the numbers. A new kind falls to the default, which reads four bytes.
    const char kind = field_kind_letter(f.kind);
    bool blank;
    switch (kind) {
        case 'A': blank = is_blank_text(f.value, f.length); break;
        case 'B': blank = f.value[0] == ' '; break;
        case 'Y': blank = f.value[0] == '_'; break;
        case 'I': blank = read_int16(f.value) == 0; break;
        default: blank = read_int32(f.value) == 0; break;
    }
    // A skipped field has no record at all, so on reading it keeps what clear_form left in it.
    if (blank && link == 0) return;
    // Only a blank text shrinks to no value bytes; a zero number kept for its link byte is still
    // written in full. The length counts the head: a count ('I') takes 7 + 2 = 9 bytes, a filled
    // text of length 10 takes 7 + 11 = 18.
    const int n = kind == 'A' && blank ? 0 : stored_size(kind, f.length);
    put16(out, static_cast<uint16_t>(FIELD_RECORD_HEAD + n));
    out.push_back('D');
    put16(out, static_cast<uint16_t>(index));
    out.push_back(f.kind);
    out.push_back(link);
    put_bytes(out, f.value, static_cast<size_t>(n));
}

// Keeps the last two digits, so a year of 1995 gives "95" and a month of 7 gives "07". This keeps
// the header date at 8 characters.
std::string two_digits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

// The kinds whose stored value is not the common four-byte number; 'I' belongs here for its two
// bytes. field() demands an exact match for these and lets the four-byte kinds stand in for one
// another.
bool text_kind(char k) { return k == 'A' || k == 'B' || k == 'Y' || k == 'I'; }

// Reads the return record by record.
class ReturnReader {
  public:
    ReturnReader(Session& s, std::span<const uint8_t> bytes) : s_(s), f_(s.forms), rest_(bytes) {}

    ReadOutcome run() {
        reset();
        // The copies swapped out one after another as they are read reach
        // the work file together.
        WorkFileBatch swapped(s_);
        while (rest_.size() >= 2) {
            const int body_length = (rest_[0] | rest_[1] << 8) - 2;
            rest_ = rest_.subspan(2);
            if (body_length < 1 || body_length > MAX_RECORD_BODY ||
                static_cast<size_t>(body_length) > rest_.size()) {
                out_.message = MSG_BAD_RETURN;
                break;
            }
            const std::span<const uint8_t> body = rest_.first(static_cast<size_t>(body_length));
            rest_ = rest_.subspan(body.size());
            out_.message = record(body);
            if (out_.message != 0) break;
        }
        f_.instances.highest = count_ > 0 ? count_ - 1 : 0;
        // A saved return ends with its fee and links records (and the
        // letters it holds), whole: a file that ends before them, or inside
        // a record's length, was cut short.
        if (out_.message == 0 && (count_ == 0 || tail_ < Tail::Links || !rest_.empty()))
            out_.message = MSG_BAD_RETURN;
        if (out_.message == 0) out_.message = settle_links();
        if (out_.message == 0) load_form_screen(s_, f_.instances[0].type);
        if (swapped.finish() != 1 && out_.message == 0) out_.message = MSG_TEMP_FILE;
        return out_;
    }

  private:
    // Clears what the records build up or may leave out. A file without an 'S', 'A', 'I' or 'B'
    // record would otherwise keep the previous return's links, fee or letter flags.
    void reset() {
        f_.saved = true;
        f_.instruction_letter = 'N';
        f_.client_statement = 'N';
        for (int type = 1; type < FORM_TYPES; ++type) {
            CatalogueEntry& e = f_.entry(type);
            e.instance_count = e.first_copy = e.last_copy = e.resident_copy = 0;
        }
        f_.instances.highest = 0;
        f_.resident_supporting = 0;
        s_.calc_links.kept = CalcLinksKept{};
        s_.calc_links.client_fee = 0;
    }

    int record(std::span<const uint8_t> body) {
        tail_ = next_tail(body[0]);
        switch (body[0]) {
            case 'H': return header(body);
            case 'F': return form(body);
            case 'D': return field(body);
            case 'A': {
                std::array<uint8_t, FEE_SIZE> fee{};
                if (!payload(fee.data(), fee.size())) return MSG_BAD_RETURN;
                s_.calc_links.client_fee = read_int32(fee.data());
                return 0;
            }
            case 'S': {
                std::array<uint8_t, CALC_LINKS_RECORD_SIZE> links{};
                if (!payload(links.data(), links.size())) return MSG_BAD_RETURN;
                s_.calc_links.kept = decode_calc_links(links);
                return 0;
            }
            case 'I':
                if (!payload(s_.returns.instruction_text().data(), LETTER_TEXT_SIZE)) return MSG_BAD_RETURN;
                f_.instruction_letter = 'Y';
                return 0;
            case 'B':
                if (!payload(s_.returns.statement_text().data(), LETTER_TEXT_SIZE)) return MSG_BAD_RETURN;
                f_.client_statement = 'Y';
                return 0;
            default: return 0;
        }
    }

    // The bytes that follow a trailing record's tag.
    bool payload(uint8_t* buf, size_t n) {
        if (rest_.size() < n) return false;
        std::copy_n(rest_.begin(), n, buf);
        rest_ = rest_.subspan(n);
        return true;
    }

    // How far the records read last follow the end of a saved return: the
    // fee, the links, the instruction letter, the client statement.
    enum class Tail { None, Fee, Links, Instruction, Statement };
    Tail next_tail(uint8_t tag) const {
        switch (tag) {
            case 'A': return Tail::Fee;
            case 'S': return tail_ == Tail::Fee ? Tail::Links : Tail::None;
            case 'I': return tail_ == Tail::Links ? Tail::Instruction : Tail::None;
            case 'B':
                return tail_ == Tail::Links || tail_ == Tail::Instruction ? Tail::Statement : Tail::None;
            default: return Tail::None;
        }
    }

    // Every supporting form's parent copy exists and the parent's lines
    // name the form; a line whose link byte was lost is linked again (its
    // override mark kept), so that F6 opens the form that is there instead
    // of adding a copy the type cannot hold.
    int settle_links() {
        InstanceTable& t = f_.instances;
        const int main_type = t[0].type;
        for (int i = 1; i <= t.highest; ++i) {
            const FormInstance c = t[i];
            // The two main forms share one link table: a main parent is the
            // return's main form.
            const int type = is_supporting_type(c.parent_type) ? c.parent_type : main_type;
            // Index 0 is the main form, which form() guarantees by accepting a main type there and
            // nowhere else.
            int parent = 0;
            if (is_supporting_type(type)) {
                // parent_copy is a copy number within the type, while the rest of this loop needs
                // an index into the instance table. A form that names itself as its parent is
                // refused.
                parent = copy_index(s_, type, c.parent_copy);
                if (parent <= 0 || parent == i) return MSG_BAD_RETURN;
            }
            if (load_form_screen(s_, type) != 1) return MSG_BAD_RETURN;
            // The link table is held per type, not per copy, so the parent's copy has to be
            // selected before its links are read or changed.
            if (select_copy(s_, type, parent) != 1) return MSG_TEMP_FILE;
            const int highest = s_.screen.store.info[static_cast<size_t>(type)].highest_field;
            auto& links = f_.link_table(type);
            // The link byte holds the instance index up to LINK_FAR; every higher index is stored
            // as LINK_FAR itself.
            const auto want = static_cast<uint8_t>(std::min(i, static_cast<int>(LINK_FAR)));
            for (const int field : {c.parent_field_1, c.parent_field_2}) {
                if (field > highest) return MSG_BAD_RETURN;
                uint8_t& link = links[static_cast<size_t>(field)];
                if ((link & LINK_INSTANCE) != want)
                    link = static_cast<uint8_t>((link & LINK_OVERRIDE) | want);
            }
        }
        return 0;
    }

    // The body is 1 + 8 + 5 + 25 = 39 bytes, with the name starting at offset 14.
    int header(std::span<const uint8_t> body) {
        if (body.size() < HEADER_RECORD_LENGTH - 2u) return MSG_BAD_RETURN;
        const char* date = reinterpret_cast<const char*>(body.data() + 1);
        // The letters "TAX" in place of a date are the mark that asks for a recalculation;
        // encode_return writes digits there, so its files do not carry it.
        out_.recalc = std::memcmp(date, "TAX", 3) == 0;
        const char* name = reinterpret_cast<const char*>(body.data() + 1 + DATE_WIDTH + TIME_WIDTH);
        // The name may end early at a NUL. It is padded back to 25 characters, the width the
        // header is written with.
        std::string client(name, strnlen(name, CLIENT_NAME_WIDTH));
        client.resize(CLIENT_NAME_WIDTH, ' ');
        s_.shell.client_name = client;
        return 0;
    }

    // Checks the record before touching the tables, then adds the instance, loads its screen and
    // clears the form for the field records to come. A supporting type whose max_copies is 0 still
    // gets one copy.
    int form(std::span<const uint8_t> body) {
        if (body.size() < FORM_RECORD_LENGTH - 2u || count_ >= MAX_INSTANCES) return MSG_BAD_RETURN;
        FormInstance inst = decode_instance(body.subspan<1, FORM_INSTANCE_SIZE>());
        const int type = inst.type;
        // The main form comes first and only first: a return never stands
        // without it, and a second one would overwrite its values.
        if (count_ == 0 ? !is_main_type(type) : !is_supporting_type(type)) return MSG_BAD_RETURN;
        if (is_supporting_type(type) && (inst.parent_type < 1 || inst.parent_type >= FORM_TYPES))
            return MSG_BAD_RETURN;
        // The parent lines index the parent's fields; no screen has a field
        // 255.
        if (inst.parent_field_1 >= MAX_SCREEN_ITEMS || inst.parent_field_2 >= MAX_SCREEN_ITEMS)
            return MSG_BAD_RETURN;
        CatalogueEntry& e = f_.entry(type);
        // Beyond the copies its type allows an instance would have no place
        // of its own for its values.
        if (is_supporting_type(type) && e.instance_count >= std::max<int>(1, e.max_copies))
            return MSG_BAD_RETURN;
        const int index = count_;
        // Whatever position the record carries is dropped, because it cannot refer to the work
        // file of this session.
        inst.work_file_position = -1;
        // Ends both texts inside their arrays even when a damaged record fills them to the last
        // byte.
        inst.parent_label.back() = '\0';
        inst.description.back() = '\0';
        f_.instances.highest = index;
        f_.instances[index] = inst;
        if (load_form_screen(s_, type) != 1) return MSG_BAD_RETURN;
        if (is_supporting_type(type)) {
            FormInstance& loaded = f_.instances[index];
            // Copy numbers are dealt out afresh in file order, and the copies of a type form a
            // chain whose last member points to itself. With copies at indexes 2 and 5, first_copy
            // is 2, instance 2 points to 5, and instance 5 points to 5.
            loaded.copy = ++e.instance_count;
            loaded.next_copy = static_cast<uint8_t>(index);
            if (e.first_copy != 0) {
                f_.instances[e.last_copy].next_copy = static_cast<uint8_t>(index);
                // The earlier copy's values must be written out before clear_form below empties
                // the screen they share with the new copy.
                if (e.multi_copy() && write_copy(s_, e.last_copy) != 1) return MSG_TEMP_FILE;
            } else {
                e.first_copy = static_cast<uint8_t>(index);
            }
            clear_form(s_, type);
            e.last_copy = e.resident_copy = static_cast<uint8_t>(index);
        } else {
            clear_form(s_, type);
        }
        ++count_;
        return 0;
    }

    int field(std::span<const uint8_t> body) {
        if (count_ == 0 || body.size() < FIELD_RECORD_HEAD - 2u) return MSG_BAD_RETURN;
        const int type = f_.instances[count_ - 1].type;
        ScreenStore& st = s_.screen.store;
        const int index = body[1] | body[2] << 8;
        if (st.work_type != type || index > st.info[static_cast<size_t>(type)].highest_field)
            return MSG_BAD_RETURN;
        ScreenField& sf = st.work.fields[static_cast<size_t>(index)];
        const char stored = field_kind_letter(body[3]);
        const char kind = field_kind_letter(sf.kind);
        if ((text_kind(stored) || text_kind(kind)) && stored != kind) return MSG_BAD_RETURN;
        if (sf.value == nullptr) return MSG_BAD_RETURN;
        f_.link_table(type)[static_cast<size_t>(index)] = body[4];
        const std::span<const uint8_t> value = body.subspan(FIELD_RECORD_HEAD - 2);
        // A record longer than the field's value holds bytes that belong to
        // no field: the file is damaged, and reading on would drop values
        // without a word.
        if (value.size() > static_cast<size_t>(stored_size(kind, sf.length))) return MSG_BAD_RETURN;
        std::copy_n(value.begin(), value.size(), sf.value);
        if (kind == 'A') sf.value[sf.length] = 0;
        return 0;
    }

    Session& s_;
    Forms& f_;
    std::span<const uint8_t> rest_;  // the bytes not yet read
    ReadOutcome out_;
    int count_ = 0;
    Tail tail_ = Tail::None;
};

// The whole file in one read from its start; nothing when a read fails.
std::optional<std::vector<uint8_t>> read_whole_file(DosFile& file) {
    const long size = file.size();
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    size_t have = bytes.empty() ? 0 : file.read(bytes.data(), bytes.size());
    bytes.resize(have);
    // A file that grew since it was opened is read to its end.
    std::array<uint8_t, 4096> more{};
    for (size_t n; (n = file.read(more.data(), more.size())) > 0;)
        bytes.insert(bytes.end(), more.begin(), more.begin() + static_cast<long>(n));
    if (file.error()) return std::nullopt;
    return bytes;
}

}  // namespace

// Builds the whole file in memory. On a failure, out holds the records made so far and must not be
// used; on_encoded sees complete files only.
int encode_return(Session& s, std::vector<uint8_t>& out) {
    Forms& f = s.forms;
    out.clear();
    const DateTime now = s.machine.clock.now();
    put16(out, HEADER_RECORD_LENGTH);
    out.push_back('H');
    put_text(out, two_digits(now.month) + "/" + two_digits(now.day) + "/" + two_digits(now.year), DATE_WIDTH);
    put_text(out, two_digits(now.hour) + ":" + two_digits(now.minute), TIME_WIDTH);
    put_text(out, s.shell.client_name, CLIENT_NAME_WIDTH);
    const ScreenStore& st = s.screen.store;
    // Index order puts the main form first, as form() requires, and keeps each form's fields
    // directly behind its record.
    for (int i = 0; i <= f.instances.highest; ++i) {
        const FormInstance& inst = f.instances[i];
        put16(out, FORM_RECORD_LENGTH);
        out.push_back('F');
        const auto record = encode_instance(inst);
        put_bytes(out, record.data(), record.size());
        if (load_form_screen(s, inst.type) != 1) return MSG_CANNOT_WRITE;
        // Loading the screen is not enough when a type has several copies; the fields and links
        // read below must be those of instance i.
        if (select_copy(s, inst.type, i) != 1) return MSG_BAD_RETURN;
        const auto& links = f.link_table(inst.type);
        const int highest = st.info[static_cast<size_t>(inst.type)].highest_field;
        for (int k = 0; k <= highest; ++k)
            put_field(out, k, st.work.fields[static_cast<size_t>(k)], links[static_cast<size_t>(k)]);
    }
    std::array<uint8_t, FEE_SIZE> fee{};
    write_int32(fee.data(), s.calc_links.client_fee);
    put_trailer(out, 'A', fee.data(), fee.size());
    const auto links = encode_calc_links(s.calc_links.kept);
    put_trailer(out, 'S', links.data(), links.size());
    if (f.instruction_letter == 'Y')
        put_trailer(out, 'I', s.returns.instruction_text().data(), LETTER_TEXT_SIZE);
    if (f.client_statement == 'Y') put_trailer(out, 'B', s.returns.statement_text().data(), LETTER_TEXT_SIZE);
    if (s.returns.on_encoded) s.returns.on_encoded(out);
    return 0;
}

ReadOutcome decode_return(Session& s, std::span<const uint8_t> bytes) { return ReturnReader(s, bytes).run(); }

ReadOutcome decode_return(Session& s, const ByteSource& source) {
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 16384> block{};
    for (size_t n; (n = source(block.data(), block.size())) > 0;)
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<long>(n));
    return decode_return(s, bytes);
}

int write_return(Session& s, std::string_view dos_path) {
    Dos& dos = s.machine.dos;
    dos.last_critical_error = CRIT_NONE;
    std::unique_ptr<DosFile> file = dos.open(dos_path, OpenMode::Temporary);
    if (!file) {
        show_message(s.screen, dos.last_critical_error != CRIT_NONE ? MSG_DRIVE_ERROR : MSG_BAD_NAME);
        return 0;
    }
    show_status(s.screen, "Saving tax return...");
    std::vector<uint8_t> bytes;
    int message = encode_return(s, bytes);
    if (message == 0 && (file->write(bytes.data(), bytes.size()) != bytes.size() || !file->sync()))
        message = MSG_DISK_FULL;
    if (!file->close() && message == 0) message = MSG_DISK_FULL;
    if (message != 0) {
        show_message(s.screen, message);
        return 0;
    }
    return 1;
}

int read_return(Session& s, std::string_view dos_path) {
    Dos& dos = s.machine.dos;
    dos.last_critical_error = CRIT_NONE;
    std::unique_ptr<DosFile> file = dos.open(dos_path, OpenMode::Read);
    if (!file) {
        show_message(s.screen, MSG_DRIVE_ERROR);
        return 0;
    }
    const std::optional<std::vector<uint8_t>> bytes = read_whole_file(*file);
    file->close();
    if (!bytes) {
        show_message(s.screen, MSG_DRIVE_ERROR);
        return 0;
    }
    const ReadOutcome outcome = decode_return(s, *bytes);
    if (outcome.message != 0) {
        show_message(s.screen, outcome.message);
        return 0;
    }
    if (outcome.recalc) recalc_all(s, 0);
    return 1;
}

int check_return_file(Session& s, std::string_view dos_path) {
    Dos& dos = s.machine.dos;
    dos.last_critical_error = CRIT_NONE;
    std::unique_ptr<DosFile> file = dos.open(dos_path, OpenMode::Read);
    if (!file) return MSG_DRIVE_ERROR;
    auto check = std::make_unique<Session>();
    Dos& own = check->machine.dos;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (auto root = dos.drive_root(letter)) own.map_drive(letter, *root);
    own.select_drive(s.shell.program_drive);
    own.change_directory(s.shell.program_dir);
    check->shell.program_dir = check->screen.store.program_dir = s.shell.program_dir;
    check->options.temp_path = s.options.temp_path;
    check->options.temp_file_mode = 2;
    // A work file of its own, beside the one of the return in memory.
    name_work_file(*check, s.options.temp_path, ".CHK");
    int message = MSG_TEMP_FILE;
    if (load_catalogue(*check).empty() && reserve_form_data_region(*check) == 1 &&
        prepare_work_file(*check, false) == 1) {
        const std::optional<std::vector<uint8_t>> bytes = read_whole_file(*file);
        message = bytes ? decode_return(*check, *bytes).message : MSG_DRIVE_ERROR;
    }
    remove_work_file(*check);
    return message;
}

}  // namespace kestra
