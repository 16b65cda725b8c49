#include "platform/signal_end.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace kestra {

namespace {

// What the handler removes. A signal handler can reach nothing but a global,
// so these paths are the one piece of state of this unit kept in one.
constexpr size_t MAX_PATHS = 4;
std::array<std::array<char, PATH_MAX>, MAX_PATHS> kept_paths{};
std::atomic<size_t> kept_count{0};
static_assert(std::atomic<size_t>::is_always_lock_free);

constexpr std::array<int, 3> ENDING_SIGNALS = {SIGINT, SIGHUP, SIGTERM};

void remove_and_end(int sig) {
    const size_t count = kept_count.load();
    for (size_t i = 0; i < count; ++i) ::unlink(kept_paths[i].data());
    // The signal then ends the process as it would have without the handler.
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

RemovedAtSignalEnd::RemovedAtSignalEnd(const std::vector<std::filesystem::path>& paths) {
    kept_count.store(0);
    size_t count = 0;
    for (const auto& p : paths) {
        const std::string& text = p.native();
        if (count == MAX_PATHS || text.size() >= PATH_MAX) continue;
        std::memcpy(kept_paths[count].data(), text.c_str(), text.size() + 1);
        ++count;
    }
    kept_count.store(count);
    for (int sig : ENDING_SIGNALS) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_and_end;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

RemovedAtSignalEnd::~RemovedAtSignalEnd() { kept_count.store(0); }

}  // namespace kestra
