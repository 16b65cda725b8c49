// The machine: which terminal shows the cells, where keys come from, and
// the text dumps of the screen that scripted runs ask for.
#include "platform/machine.h"
#include "platform/cp437.h"

#include <cstdio>

#include "platform/scripted_keys.h"

namespace kestra {

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// How long a poll without waiting may go without showing the screen: a busy
// loop polls far more often than a terminal can usefully redraw.
constexpr auto POLL_PRESENT_INTERVAL = std::chrono::milliseconds(50);

}  // namespace

Machine::Machine() : terminal_(std::make_unique<HeadlessTerminal>()) {}

Machine::~Machine() = default;

void Machine::set_terminal(std::unique_ptr<Terminal> t) {
    terminal_ = t ? std::move(t) : std::make_unique<HeadlessTerminal>();
    keys_ = own_keys_ ? own_keys_.get() : terminal_->keys();
}

void Machine::set_keys(std::unique_ptr<KeySource> k) {
    own_keys_ = std::move(k);
    if (auto* script = dynamic_cast<ScriptedKeys*>(own_keys_.get()); script && !script->on_dump)
        script->on_dump = [this] { dump_screen(); };
    keys_ = own_keys_ ? own_keys_.get() : terminal_->keys();
}

std::optional<KeyCode> Machine::poll_key(int timeout_ms) {
    const auto now = std::chrono::steady_clock::now();
    if (timeout_ms != 0 || now - last_present_ >= POLL_PRESENT_INTERVAL) {
        terminal_->present(video);
        last_present_ = now;
    }
    if (keys_ == nullptr) {
        // Nobody can type: a look for type-ahead finds none, a wait never ends.
        if (timeout_ms == 0) return std::nullopt;
        throw ScriptEnded();
    }
    return keys_->next_key(timeout_ms);
}

void Machine::dump_screen() {
    ++dumps_written_;
    if (dump_path.empty()) return;
    const std::string text = format_screen_dump(video, dumps_written_);
    if (std::FILE* f = std::fopen(dump_path.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

std::string format_screen_dump(const VideoBuffer& video, int number) {
    std::string out = "=== screen " + std::to_string(number) + " ===\n";
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        for (int col = 1; col <= SCREEN_COLS; ++col) out += cp437_to_utf8(video.at(row, col).ch);
        out += '\n';
    }
    out += "--- attributes ---\n";
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        for (int col = 1; col <= SCREEN_COLS; ++col) {
            const uint8_t a = video.at(row, col).attr;
            out += HEX_DIGITS[a >> 4];
            out += HEX_DIGITS[a & 0x0F];
        }
        out += '\n';
    }
    return out;
}

}  // namespace kestra
