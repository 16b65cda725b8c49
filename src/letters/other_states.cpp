/*
 * Collects other states' figures in two steps: a link file says which form fields hold which
 * amounts, and the companion return is then read record by record, with matching fields copied
 * into the state's record. Order matters in both files, since a mapping takes the state code read
 * before it and a field belongs to the form type read before it. Link data is kept between loads,
 * while fee and amounts start from zero each time.
 */
#include "letters/other_states.h"

#include <array>
#include <optional>

#include "forms/field_values.h"
#include "platform/dos.h"
#include "screen/message_line.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr int MSG_BAD_RETURN = 28;
constexpr int MAX_BODY = 256;
constexpr size_t STATE_NAME_WIDTH = 15;
constexpr size_t LINK_LINE_MAX = 256;
constexpr const char* LINK_FILE = "LINK.F94";
// The last digit of the tax year ends every companion return's extension.
constexpr char TAX_YEAR_DIGIT = '4';

// Reads count numbers, each of decimal digits followed by a comma, that
// fit a byte; nullopt when the text does not hold them.
template <size_t count>
std::optional<std::array<uint8_t, count>> comma_numbers(std::string_view text) {
    // For two numbers "12,3," gives 12 and 3, while "12,3" fails because the last number needs its
    // comma too. Text after the last comma is ignored.
    std::array<uint8_t, count> out{};
    size_t p = 0;
    for (size_t i = 0; i < count; ++i) {
        int value = 0;
        size_t digits = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
            value = value * 10 + (text[p] - '0');
            // Stopping here also keeps a long run of digits from overflowing the int.
            if (value > 255) return std::nullopt;
            ++p;
            ++digits;
        }
        if (digits == 0 || p >= text.size() || text[p] != ',') return std::nullopt;
        ++p;
        out[i] = static_cast<uint8_t>(value);
    }
    return out;
}

bool amount_kind(uint8_t kind_code) {
    const char k = field_kind_letter(kind_code);
    return k == '$' || k == 'X' || k == 'Z';
}

// One field may feed several amounts, but only the first matching quarter. When a field occurs
// again in the return, the later value replaces the earlier one.
void apply_value(OtherStateRecord& r, int form_type, int field, int32_t value) {
    for (const AmountMapping& m : r.mappings) {
        if (m.state_code != r.state_code || m.form_type != form_type) continue;
        for (size_t a = 0; a < m.fields.size(); ++a)
            if (m.fields[a] == (field & 0xFF)) r.amounts[a] = value;
    }
    const QuarterlyMapping& q = r.quarterly_mapping;
    if (!q.set || q.form_type != form_type) return;
    for (size_t i = 0; i < q.fields.size(); ++i)
        if (q.fields[i] == field) {
            r.quarterly[i] = value;
            return;
        }
}

void read_link_file(Dos& dos, OtherStateRecord& r, const std::string& program_dir) {
    std::unique_ptr<DosFile> in = dos.open(join_path(program_dir, LINK_FILE, ""), OpenMode::Read);
    if (!in) return;
    // Old mappings go only once the file is open, so a missing link file leaves the record as it
    // was. Without the clearing, a second read would run into the limit on mappings.
    r.mappings.clear();
    r.quarterly_mapping = QuarterlyMapping{};
    std::string line;
    while (read_line(line, in->stream(), LINK_LINE_MAX) == 1) apply_link_line(r, line);
}

}  // namespace

void apply_link_line(OtherStateRecord& r, std::string_view line) {
    if (line.size() < 3) return;
    // The key is the first character; the second is skipped whatever it is. "S=NY" sets the code
    // NY and the extension ".NY4".
    const std::string_view value = line.substr(2);
    switch (line[0]) {
        case 'S': {
            std::string code(value.substr(0, 2));
            code.resize(2, ' ');
            r.state_code = code;
            r.extension = "." + code + TAX_YEAR_DIGIT;
            break;
        }
        case 'N': r.state_name = trimmed_right(std::string(value.substr(0, STATE_NAME_WIDTH))); break;
        case 'M': {
            const auto n = comma_numbers<6>(value);
            if (!n || r.mappings.size() >= MAX_AMOUNT_MAPPINGS) break;
            AmountMapping m;
            // The mapping copies the code current now, so the "S" line has to come before its "M"
            // lines.
            m.state_code = r.state_code;
            m.form_type = (*n)[0];
            // "2,10,11,12,13,14," means form type 2 with the overpayment in field 10, the refund
            // in 11, the credit in 12, the balance due in 13 and the penalty in 14.
            for (size_t i = 0; i < m.fields.size(); ++i) m.fields[i] = (*n)[i + 1];
            r.mappings.push_back(m);
            break;
        }
        case 'E': {
            const auto n = comma_numbers<5>(value);
            if (!n) break;
            QuarterlyMapping& q = r.quarterly_mapping;
            // A later valid "E" line replaces an earlier one.
            q.set = true;
            q.form_type = (*n)[0];
            for (size_t i = 0; i < q.fields.size(); ++i) q.fields[i] = (*n)[i + 1];
            break;
        }
        default: break;
    }
}

void read_companion_return(Session& s, OtherStateRecord& r, const ByteSource& source) {
    std::array<uint8_t, MAX_BODY> body{};
    int form_type = 0;
    for (;;) {
        std::array<uint8_t, 2> head{};
        const size_t got = source(head.data(), head.size());
        // No bytes at the start of a record is the normal end of the return and gives no message;
        // a single byte is a short read.
        if (got == 0) return;
        // The length is stored low byte first and counts its own two bytes: 11 and 0 leave a body
        // of 9, the smallest field record accepted below.
        const int length = got == head.size() ? (head[0] | head[1] << 8) - 2 : -1;
        if (length < 0 || length > MAX_BODY ||
            source(body.data(), static_cast<size_t>(length)) != static_cast<size_t>(length)) {
            show_message(s.screen, MSG_BAD_RETURN);
            return;
        }
        // An empty record has no tag, and body[0] would still hold the previous record's.
        if (length == 0) continue;
        switch (body[0]) {
            case 'H':
            case 'E': break;
            case 'S': return;
            case 'F':
                // The form type stays in force for the field records that follow, until the next
                // "F".
                if (length >= 2) form_type = body[1];
                break;
            case 'A': {
                // The fee's four bytes come after the record and outside its length; left unread,
                // they would be taken for the next record's length.
                std::array<uint8_t, 4> fee{};
                if (source(fee.data(), fee.size()) != fee.size()) {
                    show_message(s.screen, MSG_BAD_RETURN);
                    return;
                }
                r.fee = read_int32(fee.data());
                break;
            }
            default:
                // A field record: tag, index, kind code, link byte, value.
                if (length >= 9 && amount_kind(body[3]))
                    apply_value(r, form_type, body[1] | body[2] << 8, read_int32(body.data() + 5));
                break;
        }
    }
}

void load_other_state(Session& s, int n) {
    if (n < 1 || n > OTHER_STATES) return;
    OtherStateRecord& r = s.letters.states[static_cast<size_t>(n)];
    const OtherProgram& slot = s.options.programs[static_cast<size_t>(n - 1)];
    r.fee = 0;
    r.amounts.fill(0);
    r.quarterly.fill(0);
    const std::string program_dir = trimmed_right(slot.directory);
    const std::string return_dir = trimmed_right(slot.text);
    Dos& dos = s.machine.dos;
    // A new record's code is empty, so a slot with a code reads its link file on the first load.
    // Later loads reuse the mappings as long as the codes agree.
    if (slot.code != r.state_code) read_link_file(dos, r, program_dir);

    // The companion return takes the current return's name; a name or an
    // extension that is not a plain DOS file name would reach another file.
    const std::string base = trimmed_right(s.shell.return_name);
    if (base.empty() || r.extension.empty() || !is_dos_file_name(base + r.extension)) return;
    std::unique_ptr<DosFile> in =
        dos.open(join_path(return_dir.empty() ? program_dir : return_dir, base, r.extension), OpenMode::Read);
    if (!in) return;
    // Set before reading, so a return that breaks off still counts as present with the figures
    // read so far.
    r.present = 'Y';
    DosFile& file = *in;
    read_companion_return(s, r, [&file](uint8_t* buf, size_t count) { return file.read(buf, count); });
}

void load_other_states(Session& s) {
    // All slots are cleared first, including those with a blank code, because load_other_state
    // sets the mark but never takes it back.
    for (int n = 1; n <= OTHER_STATES; ++n) s.letters.states[static_cast<size_t>(n)].present = 'N';
    for (int n = 1; n <= OTHER_STATES; ++n)
        if (s.options.programs[static_cast<size_t>(n - 1)].code != "  ") load_other_state(s, n);
}

}  // namespace kestra
