// Random key streams into the real form entry: every key form entry knows
// and whole actions (open a supporting form, add a copy, delete forms,
// save, leave), on a new resident or nonresident return or on one with
// many forms and five statements. The instance table's invariants are
// checked before every key, and a key that is not followed by another
// within the watchdog's time ends the run as a hang.
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entry/form_entry.h"
#include "forms/formhdlr.h"
#include "forms/work_file.h"
#include "fuzz_support.h"
#include "instance_table_check.h"
#include "platform/scripted_keys.h"
#include "returns/return_file.h"
#include "screen/screen_file.h"
#include "shell/options_file.h"
#include "shell/start_up.h"

namespace kestra::fuzz {
namespace {

// How long one key may take before the run counts as a hang.
constexpr unsigned SECONDS_PER_KEY = 10;
// Keys of one input, at most.
constexpr size_t MAX_KEYS = 800;

constexpr KeyCode SINGLE_KEYS[] = {
    key::TAB,
    key::ENTER,
    key::SHIFT_TAB,
    key::UP,
    key::DOWN,
    key::HOME,
    key::END,
    key::PGUP,
    key::PGDN,
    key::ESC,
    key::F1,
    key::F2,
    key::F3,
    key::F4,
    key::F5,
    key::F6,
    key::F7,
    key::F8,
    key::F9,
    key::F10,
    key::ALT_Q,
    key::ALT_R,
    key::ALT_D,
    key::ALT_T,
    key::ALT_S,
    key::ALT_F,
    key::ALT_K,
    key::ALT_L,
    '+',
    key::ALT_APOSTROPHE,
    key::ALT_GRAVE,
    key::ALT_F1,
    key::BACKSPACE,
    key::DEL,
    key::INS,
    key::LEFT,
    key::RIGHT,
    key::CTRL_END,
    'Y',
    'N',
    '1',
    '2',
    '5',
    '0',
    'X',
    ' ',
    '.',
    '-',
    '/',
    'A',
    key::ALT_1,
    key::ALT_1 + 1,
    key::ALT_1 + 2,
    key::ALT_EQUALS,
};

// Whole actions a preparer takes, as key sequences.
const std::vector<std::vector<KeyCode>> ACTIONS = {
    {key::F6, key::ENTER},                              // the supporting form of the line
    {key::F6, key::DOWN, key::ENTER},                   // a copy from the copy list
    {key::F8, key::DOWN, key::DOWN, key::ENTER},        // a form from the forms list
    {key::ALT_R, key::DOWN, key::ENTER},                // the review list
    {key::ALT_D, key::DOWN, key::ENTER, key::F9, 'Y'},  // delete forms
    {'1', '2', '3', '4', key::TAB},                     // an amount
    {key::F2, key::F2, '2'},                            // save, replacing
    {key::ESC, 'Y'},                                    // leave without saving
    {key::F5, '1'},                                     // the action menu
    {'+', '2', '*', '3', key::ENTER, key::ENTER},       // the calculator
};

std::string violation;

// The instance table holds together (instance_table_check.h says how).
bool instance_table_holds(const Session& s) {
    violation = test::instance_table_fault(s);
    return violation.empty();
}

void on_hang(int) {
    static const char text[] = "form entry read no key within the time of one key: a hang\n";
    (void)!write(2, text, sizeof text - 1);
    std::abort();
}

class FuzzKeys : public KeySource {
  public:
    FuzzKeys(Session& s, std::vector<KeyCode> keys) : s_(s), keys_(std::move(keys)) {}
    std::optional<KeyCode> next_key(int timeout_ms) override {
        if (!instance_table_holds(s_)) {
            std::fprintf(stderr, "instance table broken after key %zu: %s\n", pos_, violation.c_str());
            std::abort();
        }
        alarm(SECONDS_PER_KEY);
        if (pos_ >= keys_.size()) {
            if (timeout_ms == 0) return std::nullopt;
            throw ScriptEnded();
        }
        return keys_[pos_++];
    }
    size_t position() const { return pos_; }
    bool remaining() const { return pos_ < keys_.size(); }

  private:
    Session& s_;
    std::vector<KeyCode> keys_;
    size_t pos_ = 0;
};

std::vector<KeyCode> keys_of(const uint8_t* data, size_t size) {
    std::vector<KeyCode> keys;
    constexpr size_t SINGLES = sizeof SINGLE_KEYS / sizeof SINGLE_KEYS[0];
    for (size_t i = 0; i < size && keys.size() < MAX_KEYS; ++i) {
        const size_t b = data[i];
        if (b < SINGLES * 4) keys.push_back(SINGLE_KEYS[b % SINGLES]);
        else {
            const auto& action = ACTIONS[b % ACTIONS.size()];
            keys.insert(keys.end(), action.begin(), action.end());
        }
    }
    return keys;
}

// A return with most supporting forms and five statements on main-form
// lines, as a large return stands.
void add_many_forms(Session& s) {
    for (int type = 3; type <= 12; ++type) add_form(s, type);
    add_form(s, 14);
    for (int line : {50, 51, 54, 59, 60}) attach_supporting_form(s, 13, 0, line);
    load_form_screen(s, s.forms.instances[0].type);
    select_copy(s, s.forms.instances[0].type, 0);
}

}  // namespace
}  // namespace kestra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    if (size == 0) return 0;
    std::signal(SIGALRM, fuzz::on_hang);
    auto s = std::make_unique<Session>();
    s->machine.dos.map_drive('C', fuzz::scratch_directory());
    s->machine.dos.map_drive('B', KESTRA_DATA_DIR);
    s->machine.dos.set_read_only('B');
    s->machine.dos.change_directory("C:\\KESTRA94");
    s->shell.work_file_path = "C:\\KESTRA94\\TEMP!.S94";
    set_default_options(*s);
    s->options.temp_path = "C:\\KESTRA94";
    s->options.data_path = "C:\\KESTRA94\\";
    s->options.temp_file_mode = 2;
    if (!load_catalogue(*s).empty() || !reserve_form_data_region(*s)) std::abort();
    install_entry_actions(*s);
    s->screen.store.menu_file = "NJSCRN1.S94";
    if (!load_screen(s->screen, 0) || prepare_work_file(*s, true) != 1) std::abort();
    // The first byte chooses the return: a new resident or nonresident one,
    // one with many forms, or a return file carried in the input (two bytes
    // of length, then its bytes) as a loaded return.
    const int start = data[0] % 4;
    size_t keys_from = 1;
    bool loaded = false;
    if (start == 3 && size >= 3) {
        const size_t length = std::min<size_t>(data[1] | data[2] << 8, size - 3);
        size_t pos = 0;
        loaded = decode_return(*s, [&](uint8_t* buf, size_t n) {
                     const size_t take = std::min(n, length - pos);
                     std::memcpy(buf, data + 3 + pos, take);
                     pos += take;
                     return take;
                 }).message == 0;
        keys_from = 3 + length;
    }
    if (!loaded && new_return(*s, start == 1 ? 2 : 1) != 1) std::abort();
    if (start == 2) fuzz::add_many_forms(*s);
    auto owned = std::make_unique<fuzz::FuzzKeys>(*s, fuzz::keys_of(data + keys_from, size - keys_from));
    fuzz::FuzzKeys& keys = *owned;
    s->machine.set_keys(std::move(owned));
    // Keys left when the preparer leaves the return go to it again (as the
    // tax-return menu's "continue"), or to a new return when none is left.
    try {
        while (keys.remaining()) {
            const size_t before = keys.position();
            if (!is_main_type(s->forms.instances[0].type) && new_return(*s, 1) != 1) break;
            form_entry(*s, 0);
            if (keys.position() == before) break;
        }
    } catch (const ScriptEnded&) {}
    alarm(0);
    if (!fuzz::instance_table_holds(*s)) {
        std::fprintf(stderr, "instance table broken at the end: %s\n", fuzz::violation.c_str());
        std::abort();
    }
    return 0;
}
