// A fuzz target without libFuzzer, for the test build (g++ and the
// sanitizers): every seed input first, then inputs made from the seeds by
// random changes (bytes flipped, inserted, removed, runs copied from another
// seed, the end cut off) until the time is up. Inputs grow to MAX_LEN, or
// to the largest seed, which is never cut. Prints how many inputs ran.
//   TARGET_smoke SECONDS MAX_LEN SEED_FILE_OR_DIRECTORY...
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

void add_seed(const std::filesystem::path& p, size_t& max_len, std::vector<Input>& seeds) {
    std::ifstream in(p, std::ios::binary);
    Input bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    max_len = std::max(max_len, bytes.size());
    seeds.push_back(std::move(bytes));
}

Input mutated(const std::vector<Input>& seeds, std::mt19937& random, size_t max_len) {
    Input in = seeds[random() % seeds.size()];
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < changes; ++c) {
        const size_t at = in.empty() ? 0 : random() % in.size();
        switch (random() % 6) {
            case 0:
                if (!in.empty()) in[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                break;
            case 1:
                if (!in.empty()) in[at] = static_cast<uint8_t>(random());
                break;
            case 2: in.insert(in.begin() + static_cast<long>(at), static_cast<uint8_t>(random())); break;
            case 3:
                if (!in.empty()) in.erase(in.begin() + static_cast<long>(at));
                break;
            case 4: {
                const Input& other = seeds[random() % seeds.size()];
                if (other.empty()) break;
                const size_t from = random() % other.size();
                const size_t n = std::min<size_t>(1 + random() % 64, other.size() - from);
                in.insert(in.begin() + static_cast<long>(at), other.begin() + static_cast<long>(from),
                          other.begin() + static_cast<long>(from + n));
                break;
            }
            default: in.resize(at); break;
        }
    }
    if (in.size() > max_len) in.resize(max_len);
    return in;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SECONDS MAX_LEN SEED...\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    size_t max_len = static_cast<size_t>(std::atol(argv[2]));
    std::vector<Input> seeds;
    for (int i = 3; i < argc; ++i) {
        std::error_code ec;
        if (std::filesystem::is_directory(argv[i], ec)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(argv[i], ec))
                if (e.is_regular_file()) add_seed(e.path(), max_len, seeds);
        } else if (std::filesystem::is_regular_file(argv[i], ec)) {
            add_seed(argv[i], max_len, seeds);
        }
    }
    if (seeds.empty()) seeds.emplace_back();
    long runs = 0;
    for (const Input& in : seeds) {
        LLVMFuzzerTestOneInput(in.data(), in.size());
        ++runs;
    }
    std::mt19937 random(19940415);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const Input in = mutated(seeds, random, max_len);
        LLVMFuzzerTestOneInput(in.data(), in.size());
        ++runs;
    }
    std::printf("%s: %ld inputs run (%zu seeds)\n", argv[0], runs, seeds.size());
    return 0;
}
