// A plain driver for a fuzz target, so that a test build (g++, under the
// sanitizers) runs a short smoke of it without clang: every file of the
// seed directories, then inputs made from them by byte mutations from a
// fixed seed, until the run or time limit.
//   target [-runs=N] [-seconds=S] [-max_len=M] [-seed=K] DIR|FILE...
// The input being run is written to <target>.crash-input in the current
// directory when the process dies on a signal, for a replay by hand.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

const std::vector<uint8_t>* running = nullptr;
char crash_path[4096];

void write_running_input(int signal_number) {
    if (running != nullptr) {
        const int fd = ::open(crash_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ssize_t ignored = ::write(fd, running->data(), running->size());
            (void)ignored;
            ::close(fd);
        }
    }
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

std::vector<uint8_t> read_bytes(const std::filesystem::path& p, size_t max_len) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > max_len) bytes.resize(max_len);
    return bytes;
}

// One to four of the mutations libFuzzer starts with: a bit flipped, a
// byte set, bytes inserted, removed or repeated, a cut, a splice with
// another seed.
std::vector<uint8_t> mutate(const std::vector<std::vector<uint8_t>>& seeds, std::mt19937_64& random,
                            size_t max_len) {
    std::vector<uint8_t> b = seeds.empty() ? std::vector<uint8_t>{} : seeds[random() % seeds.size()];
    auto at = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(random() % n); };
    for (int steps = 1 + static_cast<int>(random() % 4); steps > 0; --steps) {
        switch (random() % 7) {
            case 0:
                if (!b.empty()) b[at(b.size())] ^= static_cast<uint8_t>(1u << (random() % 8));
                break;
            case 1:
                if (!b.empty()) b[at(b.size())] = static_cast<uint8_t>(random());
                break;
            case 2: {
                const size_t pos = at(b.size() + 1);
                std::vector<uint8_t> extra(1 + at(16));
                for (uint8_t& x : extra) x = static_cast<uint8_t>(random());
                b.insert(b.begin() + static_cast<long>(pos), extra.begin(), extra.end());
                break;
            }
            case 3:
                if (!b.empty()) {
                    const size_t pos = at(b.size());
                    b.erase(b.begin() + static_cast<long>(pos),
                            b.begin() + static_cast<long>(std::min(b.size(), pos + 1 + at(32))));
                }
                break;
            case 4:
                if (!b.empty()) {
                    const size_t pos = at(b.size());
                    const size_t len = std::min(b.size() - pos, 1 + at(64));
                    const std::vector<uint8_t> chunk(b.begin() + static_cast<long>(pos),
                                                     b.begin() + static_cast<long>(pos + len));
                    b.insert(b.begin() + static_cast<long>(at(b.size() + 1)), chunk.begin(), chunk.end());
                }
                break;
            case 5: b.resize(at(b.size() + 1)); break;
            default:
                if (!seeds.empty()) {
                    const std::vector<uint8_t>& other = seeds[random() % seeds.size()];
                    const size_t cut = at(b.size() + 1), from = at(other.size() + 1);
                    b.resize(cut);
                    b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
                }
                break;
        }
    }
    if (b.size() > max_len) b.resize(max_len);
    return b;
}

bool option(std::string_view arg, std::string_view name, long& value) {
    if (arg.substr(0, name.size()) != name) return false;
    value = std::atol(std::string(arg.substr(name.size())).c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 100000, seconds = 3, max_len = 16384, seed = 1994;
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<std::filesystem::path> places;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (option(arg, "-runs=", runs) || option(arg, "-seconds=", seconds) ||
            option(arg, "-max_len=", max_len) || option(arg, "-seed=", seed))
            continue;
        places.emplace_back(arg);
    }
    for (const auto& place : places) {
        std::error_code ec;
        if (std::filesystem::is_directory(place, ec)) {
            for (const auto& entry : std::filesystem::directory_iterator(place, ec))
                if (entry.is_regular_file(ec))
                    seeds.push_back(read_bytes(entry.path(), static_cast<size_t>(max_len)));
        } else if (std::filesystem::is_regular_file(place, ec)) {
            seeds.push_back(read_bytes(place, static_cast<size_t>(max_len)));
        } else {
            std::fprintf(stderr, "%s: no seed file or directory %s\n", argv[0], place.c_str());
            return 2;
        }
    }
    std::snprintf(crash_path, sizeof crash_path, "%s.crash-input",
                  std::filesystem::path(argv[0]).filename().c_str());
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, write_running_input);

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    long executions = 0, generated = 0;
    for (const auto& input : seeds) {
        running = &input;
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++executions;
    }
    std::mt19937_64 random(static_cast<uint64_t>(seed));
    while (generated < runs && elapsed() < std::chrono::seconds(seconds)) {
        const std::vector<uint8_t> input = mutate(seeds, random, static_cast<size_t>(max_len));
        running = &input;
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++executions;
        ++generated;
    }
    running = nullptr;
    std::printf("%s: %zu seeds, %ld generated inputs, %ld executions in %.1f s\n",
                std::filesystem::path(argv[0]).filename().c_str(), seeds.size(), generated, executions,
                std::chrono::duration<double>(elapsed()).count());
    return 0;
}
