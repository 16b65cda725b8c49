// Replacement files and checked host files.
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/dos.h"

namespace kestra {

namespace fs = std::filesystem;

namespace {

// The six characters mkstemp puts in place of XXXXXX.
constexpr size_t UNIQUE_LENGTH = 6;

void sync_directory(const fs::path& dir) {
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

fs::path directory_of(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Whether an entry is a leftover nobody holds: a regular file whose lock
// can be taken. The lock goes with the descriptor, so the caller removes the
// entry at once.
bool abandoned(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool free = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

bool is_unique_suffix(std::string_view s) {
    if (s.size() != UNIQUE_LENGTH) return false;
    for (const char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the entries of `dir` that `leftover` picks and nobody holds.
template <typename Pick>
void remove_abandoned(const fs::path& dir, Pick leftover) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<fs::path> found;
    while (const dirent* e = ::readdir(d))
        if (leftover(std::string_view(e->d_name))) found.push_back(dir / e->d_name);
    ::closedir(d);
    for (const fs::path& p : found) {
        if (!abandoned(p)) continue;
        std::error_code ec;
        fs::remove_all(p, ec);
    }
}

}  // namespace

bool write_all(int fd, std::string_view bytes, std::string& why) {
    errno = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = errno == 0 ? "the disk is full" : std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

unsigned replacing_mode(const fs::path& target) {
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// ---- ReplacementFile ---------------------------------------------------------

ReplacementFile::ReplacementFile(fs::path target) : target_(std::move(target)) {
    const std::string base = target_.filename().string();
    remove_abandoned(directory_of(target_), [&base](std::string_view name) {
        return name.size() == base.size() + 1 + UNIQUE_LENGTH && name.starts_with(base) &&
               name[base.size()] == '.' && is_unique_suffix(name.substr(base.size() + 1));
    });
    std::string name = target_.string() + ".XXXXXX";
    // mkostemp makes the file mode 600.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        why_ = std::strerror(errno);
        return;
    }
    temporary_ = name;
    // Held while the file is written, so that another process's clean-up
    // leaves it alone.
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

ReplacementFile::~ReplacementFile() {
    if (fd_ < 0) return;
    ::unlink(temporary_.c_str());
    ::close(fd_);
}

bool ReplacementFile::fail(const std::string& why) {
    if (!failed_) why_ = why;
    failed_ = true;
    return false;
}

bool ReplacementFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    std::string why;
    return write_all(fd_, bytes, why) || fail(why);
}

bool ReplacementFile::commit() {
    if (fd_ < 0 || failed_) return false;
    struct stat old;
    const bool replaces = ::stat(target_.c_str(), &old) == 0;
    if (replaces && !S_ISREG(old.st_mode)) return fail("not a regular file");
    if (::fchmod(fd_, replacing_mode(target_)) != 0 || ::fsync(fd_) != 0) return fail(std::strerror(errno));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
    sync_directory(directory_of(target_));
    return true;
}

// ---- Checked host files --------------------------------------------------------

namespace {

// Everything up to the end of an open file, at most `limit` bytes, read
// straight into `bytes`. A regular file of a known size comes in one read
// asking for a byte more than that size: a shorter read once the size has
// come is the file's end, a full one shows the file grew and the reads go
// on until the end.
bool read_to_end(int fd, size_t limit, size_t known_size, std::string& bytes, std::string& why) {
    constexpr size_t FIRST_BLOCK = 65536;
    size_t have = 0;
    bytes.resize(known_size > 0 ? known_size + 1 : std::min(limit + 1, FIRST_BLOCK));
    for (;;) {
        if (have == bytes.size()) {
            if (have > limit) break;
            bytes.resize(std::min(limit + 1, 2 * have));
        }
        const size_t asked = bytes.size() - have;
        const ssize_t n = ::read(fd, bytes.data() + have, asked);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        have += static_cast<size_t>(n);
        if (n == 0 || (known_size > 0 && have >= known_size && static_cast<size_t>(n) < asked)) break;
    }
    if (have > limit) {
        why = "too large";
        return false;
    }
    bytes.resize(have);
    return true;
}

}  // namespace

HostRead read_regular_host_file(const fs::path& path, size_t limit, std::string& bytes, std::string& why) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return HostRead::Failed;
    }
    struct stat st;
    HostRead result = HostRead::Read;
    if (::fstat(fd, &st) != 0) result = HostRead::Failed, why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode)) result = HostRead::NotRegular, why = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode)) result = HostRead::NotRegular, why = "not a regular file";
    else if (static_cast<uint64_t>(st.st_size) > limit) result = HostRead::Failed, why = "too large";
    // The bound holds as the bytes come too: the file may grow meanwhile.
    else if (!read_to_end(fd, limit, static_cast<size_t>(st.st_size), bytes, why)) result = HostRead::Failed;
    ::close(fd);
    if (result != HostRead::Read) bytes.clear();
    return result;
}

bool read_standard_input(size_t limit, std::string& bytes, std::string& why) {
    bytes.clear();
    if (read_to_end(STDIN_FILENO, limit, 0, bytes, why)) return true;
    bytes.clear();
    return false;
}

bool may_write_host_file(const fs::path& path, std::string& why) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
    why = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return false;
}

bool is_leftover_name(std::string_view name, std::span<const std::string_view> patterns) {
    // NAME.EXT.XXXXXX, with a name of 1 to 8 characters and an extension of 1 to 3.
    const size_t last = name.rfind('.');
    const size_t first = name.find('.');
    if (last != std::string_view::npos && first >= 1 && first <= 8 && last > first + 1 && last <= first + 4 &&
        is_unique_suffix(name.substr(last + 1)))
        return true;
    if (!is_dos_file_name(name)) return false;
    return std::any_of(patterns.begin(), patterns.end(),
                       [name](std::string_view pattern) { return dos_name_matches(pattern, name); });
}

bool remove_if_abandoned(const fs::path& path) {
    if (!abandoned(path)) return false;
    return ::unlink(path.c_str()) == 0;
}

void remove_abandoned_replacements(const fs::path& dir, std::span<const std::string_view> patterns) {
    remove_abandoned(dir, [patterns](std::string_view name) { return is_leftover_name(name, patterns); });
}

}  // namespace kestra
