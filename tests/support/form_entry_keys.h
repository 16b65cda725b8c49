// Key streams into the real form entry, for the key fuzzer and its smoke
// test: any bytes become a start (a new return, or a stored return with
// many forms loaded from the data path) and a stream of preparer actions,
// each a few keys (F6 into supporting forms, copies, statements and their
// line keys, the forms list, deletion, Alt-Q, Esc, text typed into fields
// and every single key). The instance table is checked before each key is
// handed out, every return file a save writes is read back, and the work
// per key is bounded: a run that polls without end or reads no key within
// the time limit fails with its key script.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "batch/batch_commands.h"
#include "calc/recalc.h"
#include "entry/form_entry.h"
#include "forms/catalogue.h"
#include "forms/formhdlr.h"
#include "forms/layouts.h"
#include "forms/residency.h"
#include "forms/work_file.h"
#include "instance_table_check.h"
#include "platform/scripted_keys.h"
#include "returns/load_return.h"
#include "returns/return_file.h"
#include "session.h"
#include "shell/start_up.h"

namespace kestra::test {

struct KeyRunLimits {
    size_t max_keys = 1000;            // keys handed out in one run at most
    long polls_per_key = 200000;       // looks for type-ahead between two keys
    std::chrono::seconds per_key{10};  // time between two keys
};

// A run broken off: the instance table fell apart, or a loop looked for
// type-ahead without end.
struct KeyRunFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The key script of a key stream, as KESTRA_KEYS takes it.
inline std::string key_script(std::span<const KeyCode> keys) {
    std::string out;
    for (const KeyCode k : keys) {
        if (k == '{') out += "{{";
        else if (k > ' ' && k < 0x7F) out += static_cast<char>(k);
        else if (const std::string_view name = name_of_key(k); !name.empty())
            out += "{" + std::string(name) + "}";
        else out += "{?" + std::to_string(k) + "}";
    }
    return out;
}

// One thread for the process that ends it when a run reads no key within
// the time limit: a loop that reads no key cannot be stopped from inside.
class KeyWatchdog {
  public:
    static KeyWatchdog& instance() {
        static KeyWatchdog* dog = new KeyWatchdog;
        return *dog;
    }
    void arm(std::chrono::seconds limit, std::string what) {
        std::lock_guard<std::mutex> lock(mutex_);
        limit_ = limit;
        what_ = std::move(what);
        beat();
        armed_ = true;
    }
    void disarm() { armed_ = false; }
    void beat() { last_ = now_ms(); }

  private:
    KeyWatchdog() {
        std::thread([this] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (!armed_) continue;
                std::lock_guard<std::mutex> lock(mutex_);
                if (armed_ && now_ms() - last_ > std::chrono::milliseconds(limit_).count()) {
                    std::fprintf(stderr, "form entry read no key for %lld s: %s\n",
                                 static_cast<long long>(limit_.count()), what_.c_str());
                    std::abort();
                }
            }
        }).detach();
    }
    static long long now_ms() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::mutex mutex_;
    std::atomic<bool> armed_{false};
    std::atomic<long long> last_{0};
    std::chrono::seconds limit_{10};
    std::string what_;
};

// The key source of a run: hands out the stream and checks the return
// before each key.
class CheckedKeys : public KeySource {
  public:
    CheckedKeys(const Session& s, std::vector<KeyCode> keys, const KeyRunLimits& limits)
        : s_(s), keys_(std::move(keys)), limits_(limits) {}

    std::optional<KeyCode> next_key(int timeout_ms) override {
        if (timeout_ms == 0) {
            if (++polls_ > limits_.polls_per_key)
                throw KeyRunFault("looked for type-ahead " + std::to_string(polls_) + " times after key " +
                                  std::to_string(next_));
            return std::nullopt;
        }
        check();
        if (next_ == keys_.size()) throw ScriptEnded();
        polls_ = 0;
        KeyWatchdog::instance().beat();
        return keys_[next_++];
    }
    void check() const {
        const std::string fault = instance_table_fault(s_);
        if (!fault.empty()) throw KeyRunFault("after key " + std::to_string(next_) + ": " + fault);
    }
    size_t read() const { return next_; }

  private:
    const Session& s_;
    std::vector<KeyCode> keys_;
    KeyRunLimits limits_;
    size_t next_ = 0;
    long polls_ = 0;
};

// The bytes of a run read one at a time; 0 once they are used up.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool done() const { return pos_ >= bytes_.size(); }
    uint8_t next() { return done() ? 0 : bytes_[pos_++]; }

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

inline KeyCode named(std::string_view name) {
    const KeyCode k = key_code_for_name(name);
    if (k == 0) std::abort();
    return k;
}

// What a preparer does in form entry, as keys; each action takes the bytes
// it needs for its choices.
inline void append_action(ByteReader& r, std::vector<KeyCode>& keys) {
    static const std::vector<std::string> TEXTS = {
        "Smith",    "Mary Q",   "123456789", "1234.56", "-500", "99999999999", "0",     "X", "Y", "N",
        "01/02/94", "13/45/99", "ACME",      "R",       "07",   " ",           "08000", "1", "E", "12.5"};
    auto push = [&](std::string_view name) { keys.push_back(named(name)); };
    auto downs = [&](int most) {
        for (int n = r.next() % most; n > 0; --n) push("Down");
    };
    auto yes_or_no = [&] { keys.push_back((r.next() & 1) != 0 ? 'y' : 'n'); };
    switch (r.next() % 20) {
        case 0: keys.push_back(KEY_NAMES[r.next() % KEY_NAMES.size()].code); break;
        case 1: keys.push_back(static_cast<KeyCode>(' ' + r.next() % 95)); break;
        case 2:
            for (const char c : TEXTS[r.next() % TEXTS.size()]) keys.push_back(static_cast<uint8_t>(c));
            push((r.next() & 1) != 0 ? "Tab" : "Enter");
            break;
        case 3:
            for (int n = 1 + r.next() % 24; n > 0; --n) push("Tab");
            break;
        case 4: {
            const uint8_t b = r.next();
            for (int n = 1 + b % 8; n > 0; --n) push((b & 0x80) != 0 ? "Up" : "Down");
            break;
        }
        case 5: {
            const uint8_t b = r.next() % 12;
            if (b < 9) push("Alt-" + std::to_string(b + 1));
            else push(b == 9 ? "PgDn" : b == 10 ? "PgUp" : "Alt-0");
            break;
        }
        case 6:  // into a supporting form: a copy from the list, or a new one
            push("F6");
            downs(4);
            push("Enter");
            break;
        case 7:
            push("Esc");
            if ((r.next() & 3) != 0) yes_or_no();
            break;
        case 8: push("F10"); break;
        case 9:
            push("F8");
            downs(24);
            push("Enter");
            break;
        case 10:
            push("Alt-R");
            downs(12);
            push("Enter");
            break;
        case 11:  // deletion: mark a form below, confirm or not
            push("Alt-D");
            downs(8);
            keys.push_back('+');
            push("Enter");
            yes_or_no();
            break;
        case 12:
            push("Alt-Q");
            if ((r.next() & 3) != 0) yes_or_no();
            break;
        case 13: {  // a statement's line keys
            const uint8_t b = r.next() % 3;
            if (b == 0) push("Alt-'");
            else if (b == 1) push("Alt-`");
            else {
                push("A-F1");
                keys.push_back((r.next() & 1) != 0 ? 'D' : 'A');
                push("Enter");
                keys.push_back((r.next() & 1) != 0 ? 'D' : 'A');
                push((r.next() & 1) != 0 ? "F2" : "Esc");
            }
            break;
        }
        case 14: {
            constexpr std::string_view CHOICES = "123456789CKPQ";
            push("F5");
            keys.push_back(static_cast<uint8_t>(CHOICES[r.next() % CHOICES.size()]));
            break;
        }
        case 15:  // a save: a new return asks for its name
            push("F2");
            for (const char c : std::string_view("FUZZ")) keys.push_back(static_cast<uint8_t>(c));
            push("Enter");
            break;
        case 16: {  // the calculator
            keys.push_back('+');
            for (const char c : TEXTS[r.next() % TEXTS.size()]) keys.push_back(static_cast<uint8_t>(c));
            constexpr std::string_view OPERATORS = "+-*/=";
            keys.push_back(static_cast<uint8_t>(OPERATORS[r.next() % OPERATORS.size()]));
            keys.push_back(static_cast<KeyCode>('0' + r.next() % 10));
            push((r.next() & 1) != 0 ? "Enter" : "Esc");
            break;
        }
        case 17: push("F9"); break;
        case 18: {  // another part of the program, then back
            static const std::vector<std::string_view> AWAY = {"Alt-T", "Alt-S", "Alt-F", "Alt-K",
                                                               "Alt-L", "F1",    "F3",    "F7"};
            push(AWAY[r.next() % AWAY.size()]);
            push("Esc");
            break;
        }
        default: {
            static const std::vector<std::string_view> EDIT = {"Home", "End",   "Del",    "Bksp",  "Ins",
                                                               "Left", "Right", "C-Left", "C-End", "Space"};
            push(EDIT[r.next() % EDIT.size()]);
            break;
        }
    }
}

// A key script as the bytes of a run: the start byte, then each key as the
// action of one named or one typed key.
inline std::vector<uint8_t> actions_for_script(uint8_t start, std::string_view script) {
    std::vector<uint8_t> bytes{start};
    ScriptedKeys keys(script);
    try {
        for (;;) {
            const KeyCode k = *keys.next_key(1);
            if (k >= ' ' && k < 0x7F) {
                bytes.push_back(1);
                bytes.push_back(static_cast<uint8_t>(k - ' '));
                continue;
            }
            for (size_t i = 0; i < KEY_NAMES.size(); ++i)
                if (KEY_NAMES[i].code == k) {
                    bytes.push_back(0);
                    bytes.push_back(static_cast<uint8_t>(i));
                    break;
                }
        }
    } catch (const ScriptEnded&) {}
    return bytes;
}

// The stored returns a run may start from, saved into the data path before
// each run: one with nearly every supporting form, one with five long
// statements (about 12 KB, the size of a large return) and a nonresident
// return with forms and a statement.
struct StoredReturn {
    std::string name;
    int main_type;
    std::vector<std::string> assignments;
};

inline const std::vector<StoredReturn>& stored_returns() {
    static const std::vector<StoredReturn> returns = [] {
        std::vector<StoredReturn> r;
        r.push_back(
            {"MANY",
             1,
             {"0=RICH", "1=RES", "4.1:0=X", "4.1:1=500", "5.1:1=ACME", "5.2:1=BETA", "6.1:0=ABCD",
              "7.1:0=NEWYORK", "8.1:0=STOCK", "8.1:1=01/02/94", "9.1:0=RENT", "9.1:1=1200", "10.1:0=HOUSE",
              "11.1:0=300", "12.1:4=1000", "14.1:0=NOTES", "14.1:1=MORE", "13.1@50:3=X", "13.1@50:4=100"}});
        StoredReturn five{"STMT5", 1, {"0=LONG", "1=STATEMENTS"}};
        for (int copy = 1; copy <= 5; ++copy)
            for (int line = 0; line < f13::LINES; ++line) {
                const std::string form = "13." + std::to_string(copy) + "@" + std::to_string(49 + copy) + ":";
                five.assignments.push_back(form + std::to_string(f13::line_field(line)) + "=ITEM " +
                                           std::to_string(line));
                five.assignments.push_back(form + std::to_string(f13::line_field(line) + 1) + "=" +
                                           std::to_string(copy * 100 + line));
            }
        r.push_back(five);
        r.push_back({"NONRES",
                     2,
                     {"0=AWAY", "1=NONRES", "4.1:0=X", "4.1:1=500", "5.1:1=ACME", "6.1:0=ABCD", "8.1:0=STOCK",
                      "9.1:0=RENT", "11.1:0=300", "12.1:4=1000", "14.1:0=NOTES", "13.1@109:3=RENT",
                      "13.1@109:4=250"}});
        return r;
    }();
    return returns;
}

// Runs key streams into form entry, each in a fresh session over a scratch
// drive C: (the program directory and data path C:\KESTRA94) with the
// shipped definition files on B:.
class FormEntryKeyRunner {
  public:
    struct Outcome {
        std::string fault;   // "" when the run held
        std::string script;  // the start and the keys, to replay it
        size_t keys_read = 0;
    };

    explicit FormEntryKeyRunner(KeyRunLimits limits = {}) : limits_(limits) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kestra-keys-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) std::abort();
        root_ = tmpl;
        for (const StoredReturn& r : stored_returns()) files_.push_back(build(r));
    }
    ~FormEntryKeyRunner() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    FormEntryKeyRunner(const FormEntryKeyRunner&) = delete;
    FormEntryKeyRunner& operator=(const FormEntryKeyRunner&) = delete;

    // The bytes of the stored returns, in the order of stored_returns().
    const std::vector<std::vector<uint8_t>>& stored_files() const { return files_; }

    // The first byte chooses the start: a new resident or nonresident
    // return, or one of the stored returns; the rest are actions.
    Outcome run(std::span<const uint8_t> input) {
        Outcome out;
        const size_t start = input.empty() ? 0 : input[0] % (2 + stored_returns().size());
        std::vector<KeyCode> keys;
        ByteReader r(input.empty() ? input : input.subspan(1));
        while (!r.done() && keys.size() < limits_.max_keys) append_action(r, keys);
        if (keys.size() > limits_.max_keys) keys.resize(limits_.max_keys);
        out.script = "start " + start_name(start) + ", keys " + key_script(keys);

        auto session = fresh_session();
        Session& s = *session;
        if (!begin(s, start)) {
            out.fault = "the return to start from did not open";
            return out;
        }
        auto source = std::make_unique<CheckedKeys>(s, keys, limits_);
        CheckedKeys& checked = *source;
        s.machine.set_keys(std::move(source));
        KeyWatchdog::instance().arm(limits_.per_key, out.script);
        try {
            // Leaving the main form goes back into it while keys are left,
            // as the main menu's "continue" would.
            for (size_t before = checked.read() + 1; checked.read() != before;) {
                before = checked.read();
                form_entry(s, 0);
                checked.check();
                if (!is_main_type(s.forms.instances[0].type)) break;
            }
        } catch (const ScriptEnded&) {
        } catch (const std::exception& e) {
            out.fault = e.what();
        }
        KeyWatchdog::instance().disarm();
        out.keys_read = checked.read();
        if (out.fault.empty() && !unreadable_.empty()) out.fault = unreadable_;
        unreadable_.clear();
        return out;
    }

  private:
    static std::string start_name(size_t start) {
        if (start == 0) return "new resident return";
        if (start == 1) return "new nonresident return";
        return stored_returns()[start - 2].name + ".NJ4";
    }

    std::unique_ptr<Session> fresh_session() {
        const std::filesystem::path dir = root_ / "KESTRA94";
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir);
        for (size_t i = 0; i < files_.size(); ++i) {
            std::ofstream f(dir / (stored_returns()[i].name + ".NJ4"), std::ios::binary);
            f.write(reinterpret_cast<const char*>(files_[i].data()),
                    static_cast<std::streamsize>(files_[i].size()));
        }
        auto s = std::make_unique<Session>();
        s->machine.dos.map_drive('C', root_);
        s->machine.dos.map_drive('B', KESTRA_DATA_DIR);
        s->machine.dos.set_read_only('B');
        CommandLine defaults;
        defaults.defaults = true;
        start_up(*s, defaults);
        return s;
    }

    bool begin(Session& s, size_t start) {
        if (start < 2) {
            if (prepare_work_file(s, true) != 1 || new_return(s, static_cast<int>(start) + 1) != 1)
                return false;
        } else if (load_return(s, stored_returns()[start - 2].name) != 1) {
            return false;
        }
        s.returns.on_encoded = [this](const std::vector<uint8_t>& bytes) { read_back(bytes); };
        return true;
    }

    // A saved file that the reader refuses fails the run once it ends.
    void read_back(const std::vector<uint8_t>& bytes) {
        if (!reader_) {
            reader_ = fresh_reader();
            if (!reader_) return;
        }
        size_t pos = 0;
        const ReadOutcome outcome = decode_return(*reader_, [&](uint8_t* buf, size_t n) {
            const size_t k = std::min(n, bytes.size() - pos);
            std::copy_n(bytes.begin() + static_cast<long>(pos), k, buf);
            pos += k;
            return k;
        });
        if (outcome.message != 0 && unreadable_.empty())
            unreadable_ = "a save wrote a return file the reader refuses (message " +
                          std::to_string(outcome.message) + ")";
    }

    std::unique_ptr<Session> fresh_reader() {
        auto s = std::make_unique<Session>();
        std::filesystem::create_directories(root_ / "READER");
        s->machine.dos.map_drive('C', root_ / "READER");
        s->machine.dos.map_drive('B', KESTRA_DATA_DIR);
        s->machine.dos.set_read_only('B');
        s->options.temp_path = "C:\\";
        s->options.temp_file_mode = 2;
        s->shell.work_file_path = "C:\\TEMP!.S94";
        if (!load_catalogue(*s).empty() || reserve_form_data_region(*s) != 1 ||
            prepare_work_file(*s, true) != 1)
            return nullptr;
        return s;
    }

    // The bytes of a stored return, filled in as kestra-batch calc does.
    std::vector<uint8_t> build(const StoredReturn& r) {
        auto session = fresh_session();
        Session& s = *session;
        std::vector<uint8_t> bytes;
        if (prepare_work_file(s, true) != 1 || new_return(s, r.main_type) != 1 ||
            apply_assignments(s, r.assignments) != 0)
            std::abort();
        recalc_all(s, 0);
        if (encode_return(s, bytes) != 0) std::abort();
        return bytes;
    }

    KeyRunLimits limits_;
    std::filesystem::path root_;
    std::vector<std::vector<uint8_t>> files_;
    std::unique_ptr<Session> reader_;
    std::string unreadable_;
};

}  // namespace kestra::test
