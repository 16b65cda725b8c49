// Reading and writing RI94.OPT, the system defaults and the colour scheme.
#include "shell/options_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "screen/message_line.h"
#include "screen/video.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr std::string_view OPTIONS_FILE = "RI94.OPT";
constexpr std::string_view OPTIONS_WORK_FILE = "RI94OPT.$$$";
constexpr std::string_view DEFAULT_PRINT_FLAGS = "114111YNNYNNYYNNYYYNNN";
constexpr std::string_view DEFAULT_FLAGS = "N2YYDA";
constexpr int CONTROL_VALUE_WIDTH = 3;
constexpr uint64_t LARGE_DRIVE = 2'000'000;
// The largest and smallest fees that six characters hold with two decimals.
constexpr int32_t FEE_MAX = 99'999;
constexpr int32_t FEE_MIN = -9'999;

// Both sets follow the order of the Colour enum. Both also satisfy colours_pass_check, so falling
// back to either one ends with a scheme that passes.
constexpr std::array<std::string_view, 10> COLOUR_SET = {"01", "07", "15", "07", "11",
                                                         "11", "03", "00", "15", "15"};
constexpr std::array<std::string_view, 10> MONO_SET = {"00", "07", "15", "07", "07",
                                                       "15", "00", "07", "15", "15"};

// Positions of the colour numbers in the "E" line.
enum Colour : size_t {
    // The numbers form two groups: SCREEN_BG is the background for NORMAL to KEY_NAME, and MENU_BG
    // the one for MENU, MENU_KEY and FRAME. The values are indexes into Options::colours and fix
    // the order in the file.
    SCREEN_BG = 0,
    NORMAL,
    TITLE,
    FIELD,
    MESSAGE,
    KEY_NAME,
    MENU_BG,
    MENU,
    MENU_KEY,
    FRAME
};

// Fixed-width value: cut to the width or padded with blanks to it.
std::string fixed(std::string_view value, size_t width) {
    std::string text(value.substr(0, std::min(value.size(), width)));
    text.resize(width, ' ');
    return text;
}

// Paths keep at most their width; the rest of a longer value is dropped.
std::string path_value(std::string_view value) {
    return std::string(value.substr(0, std::min<size_t>(value.size(), PATH_WIDTH)));
}

// A part of a line, empty when the line is shorter.
std::string_view part(std::string_view line, size_t pos, size_t count) {
    // The test is needed because substr throws when the position lies beyond the end.
    return pos < line.size() ? line.substr(pos, count) : std::string_view{};
}

// Settings taken character by character; positions beyond the value keep theirs.
void set_chars(std::string& setting, std::string_view value, size_t width) {
    // The setting is brought to its width first. A line "FY" then changes only the first
    // character: "N2YYDA" becomes "Y2YYDA".
    setting.resize(width, ' ');
    for (size_t i = 0; i < std::min(value.size(), width); ++i) {
        setting[i] = value[i];
    }
}

// Where the digits of a signed number text begin: after leading blanks and
// an optional sign, which sets negative.
size_t digits_start(std::string_view text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// The decimal value of an adjustment text: blanks count as 0, a sign may
// lead, reading stops at the first other character.
int16_t adjustment_value(std::string_view text) {
    bool negative = false;
    size_t i = digits_start(text, negative);
    int value = 0;
    // Callers pass three characters, so results run from -99 to 999 and fit an int16_t: " 5 "
    // gives 5 and "-12" gives -12. The bound on value stops longer texts before the int could
    // overflow.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 10'000; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return static_cast<int16_t>(negative ? -value : value);
}

// A control-code value of three characters: blanks, an optional sign and
// digits. Values from 128 to 255 stand for the bytes that a signed byte
// holds as -128 to -1. Anything else gives nothing.
std::optional<int8_t> control_value(std::string_view text) {
    bool negative = false;
    size_t i = digits_start(text, negative);
    // Nothing is left after the blanks and the sign, as in an all-blank value or a lone "-". The
    // caller then keeps the code it had.
    if (i == text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (; i < text.size(); ++i) {
        // Stricter than adjustment_value: a blank after the digits, as in "12 ", makes the whole
        // value count as nothing.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    if (negative) {
        value = -value;
    }
    if (value < -128 || value > 255) {
        return std::nullopt;
    }
    // The low byte is kept and read as signed: "200" is 0xC8 and becomes -56, the same code that
    // "-56" gives.
    return static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF));
}

// Three characters that read back to the same byte: values below -99 are
// written as their unsigned byte value so that the line keeps its width.
std::string control_text(int8_t code) {
    int value = code;
    // -99 still fits as "-99", but -100 would need four characters and is written as 156, which
    // control_value turns back into -100.
    if (value < -99) {
        value += 256;
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "%3d", value);
    return buf;
}

// The number of a colour text: its digits, "_" and blanks counting as nothing.
int colour_number(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            value = value * 10 + (c - '0');
        }
    }
    return value;
}

bool bad_number(std::string_view text) {
    // Comparing as text orders two-digit numbers correctly, but both digits must be there: "9 "
    // sorts above "15" and " 9" below "00", so each counts as bad.
    const std::string two = fixed(text, 2);
    return two < "00" || two > "15";
}

// A pair also fails when both numbers are equal, since text in the colour of its background could
// not be read.
bool bad_pair(const Options& o, Colour background, Colour text) {
    return bad_number(o.colours[background]) || bad_number(o.colours[text]) ||
           fixed(o.colours[background], 2) == fixed(o.colours[text], 2);
}

// Each text colour is checked against the background it is drawn on: five against the screen
// background, three against that of the menus.
bool colours_pass_check(const Options& o) {
    for (const Colour c : {NORMAL, TITLE, FIELD, MESSAGE, KEY_NAME}) {
        if (bad_pair(o, SCREEN_BG, c)) {
            return false;
        }
    }
    for (const Colour c : {MENU, MENU_KEY, FRAME}) {
        if (bad_pair(o, MENU_BG, c)) {
            return false;
        }
    }
    return true;
}

uint8_t background_value(std::string_view text) {
    int n = colour_number(text);
    // A background takes one of the colours 0 to 7, so a bright number falls back to its dark
    // partner: 9 becomes 1 and gives 0x10, 15 becomes 7 and gives 0x70.
    if (n > 7) {
        n -= 8;
    }
    return static_cast<uint8_t>((n & 0x0F) * 16);
}

// Turns the colour numbers into screen attributes, with the background in the high four bits and
// the text colour in the low four. It does not check the numbers; the masks only keep them within
// their bits.
void compute_roles(Session& s) {
    const Options& o = s.options;
    AttributeRoles& r = s.screen.roles;
    const uint8_t screen_bg = background_value(o.colours[SCREEN_BG]);
    const uint8_t menu_bg = background_value(o.colours[MENU_BG]);
    auto on = [&](uint8_t bg, Colour c) {
        return static_cast<uint8_t>(bg + (colour_number(o.colours[c]) & 0x0F));
    };
    r.normal = on(screen_bg, NORMAL);
    r.title = on(screen_bg, TITLE);
    r.field = on(screen_bg, FIELD);
    r.message = on(screen_bg, MESSAGE);
    r.key_name = on(screen_bg, KEY_NAME);
    r.line_clear = static_cast<uint8_t>(screen_bg + 7);
    r.menu = on(menu_bg, MENU);
    r.menu_key = on(menu_bg, MENU_KEY);
    r.frame = on(menu_bg, FRAME);
    // Key labels are shown in reverse, with the field colour as background and the screen
    // background as text. For field 07 on screen 01 that is 7 * 16 + 1 = 0x71.
    r.key_label = static_cast<uint8_t>((colour_number(o.colours[FIELD]) % 8) * 16 + screen_bg / 16);
    // Subtracting the menu background leaves the menu key colour on black: 0x3F - 0x30 = 0x0F with
    // the standard colours. On a black menu that would not stand out from the other text
    // backgrounds, so 0x70 is used there.
    r.menu_bar = menu_bg == 0 ? 0x70 : static_cast<uint8_t>(r.menu_key - menu_bg);
}

char drive_letter_of(const Session& s, std::string_view path) {
    // An empty path stands for the current drive, numbered from 0 for A.
    if (path.empty()) {
        return static_cast<char>('A' + s.machine.dos.current_drive());
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

bool large_drive(Session& s, char letter) {
    const auto space = s.machine.dos.disk_space(letter);
    // A drive whose space cannot be read counts as not large.
    return space && space->total >= LARGE_DRIVE;
}

bool same_text_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// One line applied to the settings alone; what the screen takes from them
// is the caller's.
void apply_option_line(Options& o, std::string_view line) {
    if (line.empty()) {
        return;
    }
    const char key = line[0];
    const std::string_view v = line.substr(1);
    switch (key) {
        case 'A': o.federal_dir = path_value(v); break;
        case 'B': o.data_path = path_value(v); break;
        case 'b': o.print_dir = path_value(v); break;
        case 'C': o.temp_path = path_value(v); break;
        case 't': o.qa_dir = path_value(v); break;
        case 'c': o.identification = fixed(v, 5); break;
        case 'G': o.setup_string = fixed(v, 40); break;
        case 'K': o.preparer_ssn = fixed(v, 11); break;
        case 'L': o.preparer_name = fixed(v, 30); break;
        case 'M': o.preparer_address = fixed(v, 30); break;
        case 'N': o.preparer_city = fixed(v, 20); break;
        case 'O': o.preparer_zip = fixed(v, 10); break;
        case 'P': o.preparer_ein = fixed(v, 11); break;
        case 'Q': o.text_q_upper = fixed(v, 6); break;
        case 'R': o.preparer_phone = fixed(v, 12); break;
        case 'T': o.preparer_state = fixed(v, 2); break;
        case 'U': o.firm_name = fixed(v, 30); break;
        case 'q': o.text_q = fixed(v, 30); break;
        case 'r': o.text_r = fixed(v, 9); break;
        case 's': o.text_s = fixed(v, 8); break;
        case 'H':
            o.h_adjust = fixed(v, 3);
            o.h_adjust_value = adjustment_value(o.h_adjust);
            break;
        case 'I':
            o.v_adjust = fixed(v, 3);
            o.v_adjust_value = adjustment_value(o.v_adjust);
            break;
        case 'D': set_chars(o.print_flags, v, 22); break;
        case 'F': set_chars(o.flags, v, 6); break;
        case 'J': set_chars(o.preparer_flags, v, 3); break;
        case 'S': set_chars(o.printer, v, 2); break;
        case 'E':
            for (size_t i = 0; i < o.colours.size() && 2 * i + 2 <= v.size(); ++i) {
                o.colours[i] = std::string(v.substr(2 * i, 2));
            }
            break;
        case 'V':
            o.control_mode = v.empty() ? o.control_mode : v[0];
            for (size_t i = 0; i < o.control_codes.size(); ++i) {
                if (const auto code =
                        control_value(part(v, 1 + i * CONTROL_VALUE_WIDTH, CONTROL_VALUE_WIDTH))) {
                    o.control_codes[i] = *code;
                }
            }
            break;
        case 'X':
        case 'Y':
        case 'Z': {
            OtherProgram& p = o.programs[static_cast<size_t>(key - 'X')];
            p.code = fixed(part(v, 0, 2), 2);
            p.directory = fixed(part(v, 2, PATH_WIDTH), PATH_WIDTH);
            p.text = fixed(part(v, 2 + PATH_WIDTH, PATH_WIDTH), PATH_WIDTH);
            break;
        }
        case '5':
            for (size_t i = 0; i < o.fees.size(); ++i) {
                const std::string_view fee = part(v, i * FEE_WIDTH, FEE_WIDTH);
                if (!fee.empty()) {
                    o.fees[i] = parse_amount(fee, '$');
                }
            }
            break;
        default: break;
    }
}

void apply_line(Session& s, std::string_view line) {
    apply_option_line(s.options, line);
    if (line.empty()) {
        return;
    }
    if (line[0] == 'c') {
        s.screen.identification = s.options.identification;
    } else if (line[0] == 'E') {
        apply_colours(s);
    }
}

// Each line of an options file, in file order. Settings are texts that end
// at a NUL.
void for_each_line(DosFile& file, const std::function<void(std::string_view)>& apply) {
    std::string line;
    while (read_line(line, file.stream())) {
        if (const size_t nul = line.find('\0'); nul != std::string::npos) {
            line.resize(nul);
        }
        apply(line);
    }
}

// The widths of the settings a line holds one after the other, each merged
// on its own; a line not listed is one setting.
std::vector<size_t> setting_widths(char key) {
    const auto repeated = [](size_t count, size_t width) { return std::vector<size_t>(count, width); };
    switch (key) {
        case 'D': return repeated(22, 1);
        case 'F': return repeated(6, 1);
        case 'J': return repeated(3, 1);
        case 'S': return repeated(2, 1);
        case 'E': return repeated(10, 2);
        case 'V': {
            std::vector<size_t> widths = repeated(55, CONTROL_VALUE_WIDTH);
            widths.insert(widths.begin(), 1);
            return widths;
        }
        case 'X':
        case 'Y':
        case 'Z': return {2, PATH_WIDTH, PATH_WIDTH};
        case '5': return repeated(15, FEE_WIDTH);
        default: return {};
    }
}

std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The settings file waits for no other copy longer than this: a copy that
// holds the lock for so long has stopped, and the write goes on without it.
constexpr int LOCK_TRIES = 200;
constexpr std::chrono::milliseconds LOCK_WAIT{10};

std::unique_ptr<FileLock> lock_options_file(Dos& dos) {
    for (int attempt = 0; attempt < LOCK_TRIES; ++attempt) {
        std::unique_ptr<FileLock> held;
        if (dos.lock(OPTIONS_FILE, held) != LockResult::InUse) {
            return held;
        }
        std::this_thread::sleep_for(LOCK_WAIT);
    }
    return nullptr;
}

// Must run after the other defaults are set, because reading the standard directory's file lays
// its settings over them. The paths are then set again below, whatever that file said.
void set_path_defaults(Session& s) {
    Options& o = s.options;
    // Drive 0 is A; the clamp keeps the letter between A and Z.
    const char program_letter = static_cast<char>('A' + std::clamp(s.shell.program_drive, 0, 25));
    const std::string standard_dir = std::string(1, program_letter) + ":\\KESTRA94";
    const std::string standard_file = join_path(standard_dir, "RI94", ".OPT");
    // The standard directory's settings are taken over when the program runs
    // from another directory; its own options file is the one the defaults
    // stand in for, so it is not read back.
    std::unique_ptr<DosFile> file;
    if (!same_text_ignoring_case(standard_dir, s.shell.program_dir)) {
        file = s.machine.dos.open(standard_file, OpenMode::Read);
    }
    if (file) {
        read_options(s, *file);
        file.reset();
        // A second print flag above '3' is not taken over from that file but set to '1'.
        if (o.print_flags.size() > 1 && o.print_flags[1] > '3') {
            o.print_flags[1] = '1';
        }
        // data_path still holds what the file gave and must be used here, before it is replaced
        // below.
        o.federal_dir = o.data_path;
        o.qa_dir = standard_dir;
    } else {
        o.federal_dir = s.shell.program_dir.substr(0, PATH_WIDTH);
        o.qa_dir = s.shell.program_dir.substr(0, PATH_WIDTH);
    }
    // On any drive but A, the data, temporary and print paths all become the program's directory.
    // A program run from drive A gets B: for data and printing and A: for temporary files.
    if (s.shell.program_drive != 0) {
        o.data_path = s.shell.program_dir.substr(0, PATH_WIDTH);
        o.temp_path = o.data_path;
        o.print_dir = o.data_path;
    } else {
        o.data_path = "B:\\";
        o.temp_path = "A:\\";
        o.print_dir = "B:\\";
    }
    // Here the size of the program's drive alone decides, which replaces the mode that
    // read_options may have set above.
    o.temp_file_mode = large_drive(s, drive_letter_of(s, s.shell.program_dir)) ? 2 : 1;
}

}  // namespace

void set_default_colours(Session& s, bool monochrome) {
    const auto& set = monochrome ? MONO_SET : COLOUR_SET;
    for (size_t i = 0; i < set.size(); ++i) {
        s.options.colours[i] = std::string(set[i]);
    }
    compute_roles(s);
    if (monochrome) {
        // Has to follow compute_roles, which gives line_clear the value 0x07 for this set.
        s.screen.roles.line_clear = 0x00;
    }
}

void apply_colours(Session& s) {
    // The roles are computed before the check; if the check fails, set_default_colours replaces
    // the colours and computes the roles once more. Callers therefore always end up with roles
    // that match s.options.colours.
    compute_roles(s);
    if (!colours_pass_check(s.options)) {
        set_default_colours(s, s.shell.display_type == 'M');
    }
}

void set_temp_file_mode(Session& s) {
    const Options& o = s.options;
    const char data_drive = drive_letter_of(s, o.data_path);
    const char temp_drive = drive_letter_of(s, o.temp_path);
    // Mode 2 applies when the data and temporary paths are on different drives, or when their
    // common drive is large; otherwise it is mode 1. The mode is not stored, so it must be worked
    // out again whenever one of the paths changes.
    s.options.temp_file_mode = (data_drive != temp_drive || large_drive(s, data_drive)) ? 2 : 1;
}

void read_options(Session& s, DosFile& file) {
    for_each_line(file, [&s](std::string_view line) { apply_line(s, line); });
    file.close();
    set_temp_file_mode(s);
}

std::string merge_options(std::string_view before, std::string_view mine, std::string_view theirs) {
    const std::vector<std::string_view> b = text_lines(before), m = text_lines(mine), t = text_lines(theirs);
    if (b.size() != m.size() || t.size() != m.size()) {
        return std::string(mine);
    }
    std::string out;
    for (size_t i = 0; i < m.size(); ++i) {
        const std::vector<size_t> widths = m[i].empty() ? std::vector<size_t>{} : setting_widths(m[i][0]);
        if (widths.empty() || m[i].size() != b[i].size() || m[i].size() != t[i].size()) {
            out += m[i] != b[i] ? m[i] : t[i];
        } else {
            out += m[i][0];
            size_t at = 1;
            for (const size_t w : widths) {
                const std::string_view mw = m[i].substr(at, w), bw = b[i].substr(at, w);
                out += mw != bw ? mw : t[i].substr(at, w);
                at += w;
            }
            out += m[i].substr(at);
        }
        out += '\n';
    }
    return out;
}

// The counterpart of apply_line: one line for each setting, with its letter first and CR LF at the
// end. Texts are padded or cut to the width that apply_line expects, while paths are only cut. The
// derived values, such as temp_file_mode and the adjustment numbers, are not written.
std::string format_options(const Options& o) {
    std::string out;
    auto line = [&out](char key, std::string_view value) {
        out += key;
        out += value;
        out += "\r\n";
    };

    line('A', path_value(o.federal_dir));
    line('B', path_value(o.data_path));
    line('b', path_value(o.print_dir));
    line('C', path_value(o.temp_path));
    line('c', fixed(o.identification, 5));
    line('D', fixed(o.print_flags, 22));
    std::string colours;
    for (const auto& c : o.colours) {
        colours += fixed(c, 2);
    }
    line('E', colours);
    line('F', fixed(o.flags, 6));
    line('G', fixed(o.setup_string, 40));
    line('H', fixed(o.h_adjust, 3));
    line('I', fixed(o.v_adjust, 3));
    line('J', fixed(o.preparer_flags, 3));
    line('K', fixed(o.preparer_ssn, 11));
    line('L', fixed(o.preparer_name, 30));
    line('M', fixed(o.preparer_address, 30));
    line('N', fixed(o.preparer_city, 20));
    line('O', fixed(o.preparer_zip, 10));
    line('P', fixed(o.preparer_ein, 11));
    line('Q', fixed(o.text_q_upper, 6));
    line('R', fixed(o.preparer_phone, 12));
    line('q', fixed(o.text_q, 30));
    line('r', fixed(o.text_r, 9));
    line('s', fixed(o.text_s, 8));
    line('S', fixed(o.printer, 2));
    line('T', fixed(o.preparer_state, 2));
    line('U', fixed(o.firm_name, 30));
    std::string codes(1, o.control_mode);
    for (const int8_t c : o.control_codes) {
        // Exactly three characters for each code, as apply_line finds them by position alone; 55
        // codes and the mode make a value of 166 characters.
        codes += control_text(c);
    }
    line('V', codes);
    for (size_t i = 0; i < o.programs.size(); ++i) {
        const OtherProgram& p = o.programs[i];
        line(static_cast<char>('X' + i),
             fixed(p.code, 2) + fixed(p.directory, PATH_WIDTH) + fixed(p.text, PATH_WIDTH));
    }
    line('t', path_value(o.qa_dir));
    std::string fees;
    for (const int32_t fee : o.fees) {
        // Clamped first, so that the amount fits its place: 99999 cents is "999.99" and -9999 is
        // "-99.99". A longer text would be cut by fixed and read back as another amount.
        fees += fixed(format_amount(std::clamp(fee, FEE_MIN, FEE_MAX), FEE_WIDTH, 2), FEE_WIDTH);
    }
    line('5', fees);
    return out;
}

void write_options(Session& s) {
    hide_cursor(s.screen, false);
    save_options_file(s);
}

void save_options_file(Session& s) {
    Dos& dos = s.machine.dos;
    // Another copy of the program may have written the file since this one
    // read it: under the file's lock it is read again, and only the settings
    // changed here since replace its own.
    const std::unique_ptr<FileLock> lock = lock_options_file(dos);
    std::string text = format_options(s.options);
    const std::optional<Options>& on_disk = s.configuration.options_on_disk;
    if (on_disk) {
        if (auto current = dos.open(OPTIONS_FILE, OpenMode::Read)) {
            Options theirs = *on_disk;
            for_each_line(*current, [&theirs](std::string_view line) { apply_option_line(theirs, line); });
            text = merge_options(format_options(*on_disk), text, format_options(theirs));
        }
    }
    // Written under another name first: a disk that fills up half way keeps
    // the settings of the last run instead of leaving half a file.
    auto file = dos.open(OPTIONS_WORK_FILE, OpenMode::Temporary);
    if (!file) {
        return;
    }
    // Flushed to the disk before it takes the old file's place, and the
    // replace puts the new name on the disk too.
    const bool written = file->write_text(text) && file->sync();
    if (!file->close() || !written || !dos.replace(OPTIONS_WORK_FILE, OPTIONS_FILE)) {
        dos.remove(OPTIONS_WORK_FILE);
        return;
    }
    s.configuration.options_on_disk = s.options;
}

// Resets every group of settings, then the paths, and ends by clearing the screen. The order
// counts, because set_path_defaults may read an options file that overrides what was set before
// it.
void set_default_options(Session& s) {
    Options& o = s.options;
    o.flags = std::string(DEFAULT_FLAGS);
    o.identification = "00000";
    s.screen.identification = o.identification;

    // Also computes the screen roles, which the clearing at the end relies on.
    set_default_colours(s, s.shell.display_type == 'M');

    o.print_flags = std::string(DEFAULT_PRINT_FLAGS);
    o.setup_string = std::string(40, ' ');
    o.h_adjust = "   ";
    o.v_adjust = "   ";
    o.h_adjust_value = 0;
    o.v_adjust_value = 0;
    o.printer = "21";
    o.control_mode = 'D';
    o.control_codes.fill(0);

    o.preparer_flags = " X ";
    o.preparer_ssn = std::string(11, ' ');
    o.preparer_name = std::string(30, ' ');
    o.preparer_address = std::string(30, ' ');
    o.preparer_city = std::string(20, ' ');
    o.preparer_zip = std::string(10, ' ');
    o.preparer_ein = std::string(11, ' ');
    o.preparer_phone = std::string(12, ' ');
    o.preparer_state = "  ";
    o.firm_name = std::string(30, ' ');
    o.text_q_upper = std::string(6, ' ');
    o.text_q = std::string(30, ' ');
    o.text_r = std::string(9, ' ');
    o.text_s = std::string(8, ' ');

    o.programs.fill(OtherProgram{});

    set_path_defaults(s);

    // Comes after set_path_defaults, so fees read from the standard directory's file are not
    // carried over.
    o.fees.fill(0);

    // The screen is cleared in the new normal colours, and the message is shown last so that the
    // clearing does not wipe it out.
    s.screen.current_attr = s.screen.roles.normal;
    clear_window(s.screen, 0, 1, 1, 25, 80);
    show_message(s.screen, 54);
}

}  // namespace kestra
