// The drive map and the DOS file services over host directories.
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace kestra {

namespace fs = std::filesystem;

namespace {

// Only ASCII letters change, so the result does not depend on the locale and bytes above 0x7F pass
// through as they are.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upper(c);
    return out;
}

// Both 'c' and 'C' give 2. The result indexes the per-drive arrays, so callers must turn away -1
// before the cast to size_t.
int drive_index(char letter) {
    const char u = upper(letter);
    return (u >= 'A' && u <= 'Z') ? u - 'A' : -1;
}

bool path_exists(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

bool is_host_directory(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A component the program may name: not empty, not "..", no host separator,
// no wildcard and no control character. "." is handled by the caller.
bool is_acceptable_component(std::string_view c) {
    // Accepted components are appended to the host path as they stand, so a ".." would climb above
    // the drive's root directory.
    if (c.empty() || c == "..") return false;
    for (char ch : c) {
        const auto u = static_cast<unsigned char>(ch);
        // The drive prefix is already cut off here, so a colon is a second one: "A:B:X" leaves
        // "B:X" and is refused.
        if (u < 0x20 || ch == '/' || ch == '*' || ch == '?' || ch == ':') return false;
    }
    return true;
}

FindData find_data_for(const std::string& dos_name, const struct stat& st) {
    FindData f;
    f.name = dos_name;
    f.directory = S_ISDIR(st.st_mode);
    // A host file may be larger than the 32-bit size field can hold; it then shows as UINT32_MAX
    // instead of wrapping round to a small number.
    if (!f.directory)
        f.size = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), UINT32_MAX));
    std::tm tm{};
    const time_t t = st.st_mtime;
    if (::localtime_r(&t, &tm) != nullptr) {
        f.date = pack_dos_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        f.time = pack_dos_time(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59));
    }
    return f;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

struct timespec clock_now() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// A directory as the indexes know it, without a separator at its end.
std::string index_key(const fs::path& dir) {
    std::string key = dir.native();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// Whether a reading of a directory last changed at `changed`, begun at
// `read_at`, holds every change that does not move the directory's time
// stamp. A file system that keeps sub-second time stamps stamps a change
// with its clock, which advances in ticks of at most a few milliseconds:
// a change made after a reading begun a margin past the last one gets a
// later stamp. One that keeps whole seconds (a time stamp with no
// fraction) may give changes two seconds apart the same stamp.
bool index_is_settled(const struct timespec& changed, const struct timespec& read_at) {
    if (changed.tv_nsec == 0) {
        constexpr time_t COARSE_SETTLED_SECONDS = 2;
        return read_at.tv_sec - changed.tv_sec >= COARSE_SETTLED_SECONDS;
    }
    constexpr long long FINE_SETTLED_NANOSECONDS = 50'000'000;
    const long long since = (static_cast<long long>(read_at.tv_sec) - changed.tv_sec) * 1'000'000'000LL +
                            (read_at.tv_nsec - changed.tv_nsec);
    return since >= FINE_SETTLED_NANOSECONDS;
}

// Whether an index in doubt since this program's own change stamped
// `own_since` is to be read again: once that tick is well past, and at
// every look-up while the stamp is later than the clock (a file system
// whose clock runs ahead of this one's, whose ticks cannot be told).
bool doubt_is_due(const struct timespec& own_since, const struct timespec& now) {
    const bool ahead =
        own_since.tv_sec > now.tv_sec || (own_since.tv_sec == now.tv_sec && own_since.tv_nsec > now.tv_nsec);
    return ahead || index_is_settled(own_since, now);
}

}  // namespace

// Every name of one directory, so that a name in another case is found
// and a listing made without reading it again.
struct NameIndex {
    struct timespec changed {};  // the directory's stamp the names hold for
    // The stamp of this program's first change entered since a reading
    // no change can hide from. Another program's change in the same tick
    // of the file system's clock would not show in the stamp, so the
    // directory is read again once that tick is well past.
    std::optional<struct timespec> own_since;
    // Each name in upper case to its spelling: of several spellings that
    // differ only in case, the first in name order, the others kept aside.
    std::unordered_map<std::string, std::string> spellings;
    std::unordered_multimap<std::string, std::string> other_spellings;

    void add(std::string_view name) {
        auto [it, added] = spellings.try_emplace(upper(name), name);
        if (added || it->second == name) return;
        const auto others = other_spellings.equal_range(it->first);
        if (std::any_of(others.first, others.second, [name](const auto& o) { return o.second == name; }))
            return;
        std::string other(name);
        if (other < it->second) std::swap(other, it->second);
        other_spellings.emplace(it->first, std::move(other));
    }
    void remove(std::string_view name) {
        const std::string up = upper(name);
        auto others = other_spellings.equal_range(up);
        for (auto o = others.first; o != others.second; ++o)
            if (o->second == name) {
                other_spellings.erase(o);
                return;
            }
        const auto it = spellings.find(up);
        if (it == spellings.end() || it->second != name) return;
        if (others.first == others.second) {
            spellings.erase(it);
            return;
        }
        const auto next = std::min_element(others.first, others.second,
                                           [](const auto& x, const auto& y) { return x.second < y.second; });
        it->second = std::move(next->second);
        other_spellings.erase(next);
    }
    template <class Visit>
    void for_each_name(Visit visit) const {
        for (const auto& [up, name] : spellings) visit(up, name);
        for (const auto& [up, name] : other_spellings) visit(up, name);
    }
};

struct NameIndexes {
    std::unordered_map<std::string, NameIndex> by_directory;
};

// ---- DosFile ----------------------------------------------------------------

DosFile::DosFile(std::FILE* f, FileFaults* faults, long size_when_opened)
    : buffer_(std::make_unique_for_overwrite<char[]>(READ_BUFFER_SIZE)),
      f_(f),
      faults_(faults),
      read_only_size_(size_when_opened) {
    // setvbuf has to come before the first read or write on the stream. The stream uses buffer_
    // until it is closed, so the buffer must live at least that long.
    if (f_ != nullptr) std::setvbuf(f_, buffer_.get(), _IOFBF, READ_BUFFER_SIZE);
}

DosFile::~DosFile() {
    // fclose may still flush out of buffer_. That works because the destructor body runs before
    // the members are destroyed. After close() the pointer is null, so nothing is closed twice.
    if (f_ != nullptr) std::fclose(f_);
}

size_t DosFile::read(void* buf, size_t n) {
    if (f_ == nullptr) return 0;
    // An injected fault reads nothing and sets failed_, which is not cleared in these methods:
    // error() reports it from then on and close() returns false.
    if (faults_ != nullptr && faults_->on_read()) {
        failed_ = true;
        return 0;
    }
    return std::fread(buf, 1, n, f_);
}

size_t DosFile::write(const void* buf, size_t n) {
    if (f_ == nullptr) return 0;
    // reach starts as the full count. On a fault, whatever it then holds is still written, so a
    // write can break off part way and return that shorter count.
    if (size_t reach = n; faults_ != nullptr && faults_->on_write(reach)) {
        failed_ = true;
        return reach > 0 ? std::fwrite(buf, 1, reach, f_) : 0;
    }
    return std::fwrite(buf, 1, n, f_);
}

bool DosFile::seek(long offset) { return f_ != nullptr && std::fseek(f_, offset, SEEK_SET) == 0; }

long DosFile::tell() { return f_ != nullptr ? std::ftell(f_) : -1; }

long DosFile::size() {
    if (f_ == nullptr) return -1;
    // A size handed over at opening is returned without asking the host again, so a file that
    // grows while it is being read keeps its first size.
    if (read_only_size_ >= 0) return read_only_size_;
    // Bytes still in the stream buffer are unknown to the host; without the flush fstat would
    // report too small a size after a write.
    std::fflush(f_);
    struct stat st;
    if (::fstat(::fileno(f_), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

// True only once a read has run into the end, not when the last byte has just been read. A closed
// file counts as ended, so a loop that reads until eof() stops.
bool DosFile::eof() const { return f_ == nullptr || std::feof(f_) != 0; }

bool DosFile::error() const { return f_ == nullptr || failed_ || std::ferror(f_) != 0; }

// End of file, a fault and a closed file all give -1; error() tells them apart from a plain end. A
// byte 0xFF comes back as 255 and cannot be mistaken for them.
int DosFile::get_byte() {
    if (f_ == nullptr) return -1;
    if (faults_ != nullptr && faults_->on_read()) {
        failed_ = true;
        return -1;
    }
    const int c = std::fgetc(f_);
    return c == EOF ? -1 : c;
}

bool DosFile::sync() {
    if (f_ == nullptr) return false;
    if (faults_ != nullptr && faults_->on_flush()) {
        failed_ = true;
        return false;
    }
    // Two steps in this order: fflush hands the buffered bytes to the host, then fsync waits until
    // the host has put them on the disk. fsync alone would miss what is still in the buffer.
    if (std::fflush(f_) != 0) return false;
    return ::fsync(::fileno(f_)) == 0;
}

bool DosFile::close() {
    if (f_ == nullptr) return false;
    // fclose stands first so that it runs even when failed_ is set; the other way round an earlier
    // fault would skip it and leak the stream. Buffered bytes may be written only here, so this
    // result counts as much as that of each write.
    const bool ok = std::fclose(f_) == 0 && !failed_;
    f_ = nullptr;
    return ok;
}

// ---- Dos --------------------------------------------------------------------

Dos::Dos() : indexes_(std::make_shared<NameIndexes>()) {}

template <class Visit>
bool Dos::read_directory(const fs::path& dir, Visit visit) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return false;
    ++directory_reads_;
    while (const dirent* e = ::readdir(d)) visit(std::string_view(e->d_name));
    ::closedir(d);
    return true;
}

Dos::OwnChange Dos::begin_own_change(const fs::path& entry) {
    OwnChange change{index_key(entry.parent_path()), false};
    const auto kept = indexes_->by_directory.find(change.directory);
    struct stat before;
    change.in_step = kept != indexes_->by_directory.end() && ::stat(change.directory.c_str(), &before) == 0 &&
                     same_time(before.st_mtim, kept->second.changed);
    return change;
}

void Dos::end_own_change(const OwnChange& change, bool done, std::string_view removed,
                         std::string_view entered) {
    auto& kept = indexes_->by_directory;
    const auto it = kept.find(change.directory);
    if (it == kept.end()) return;
    NameIndex& index = it->second;
    // A call that failed changed nothing: a new stamp is another program's.
    struct stat after;
    if (!change.in_step || ::stat(change.directory.c_str(), &after) != 0 ||
        (!done && !same_time(after.st_mtim, index.changed))) {
        kept.erase(it);
        return;
    }
    if (done && !removed.empty()) index.remove(removed);
    if (done && !entered.empty()) index.add(entered);
    if (same_time(after.st_mtim, index.changed)) return;
    index.changed = after.st_mtim;
    if (!index.own_since) index.own_since = after.st_mtim;
}

template <class Change>
bool Dos::own_change(const fs::path& entry, Change change, std::string_view removed,
                     std::string_view entered) {
    const OwnChange c = begin_own_change(entry);
    const bool done = change();
    const int error = errno;
    end_own_change(c, done, removed, entered);
    errno = error;
    return done;
}

template <class Move>
bool Dos::own_move(const fs::path& from, const fs::path& to, Move move) {
    // Within one directory the second end finds the index at the stamp the
    // first gave it.
    const OwnChange left = begin_own_change(from);
    const OwnChange entered = begin_own_change(to);
    const bool moved = move();
    const int error = errno;
    end_own_change(left, moved, from.filename().native());
    end_own_change(entered, moved, {}, to.filename().native());
    errno = error;
    return moved;
}

const NameIndex* Dos::index_of(const fs::path& dir, const struct timespec& changed,
                               std::optional<NameIndex>& unkept) {
    auto& kept = indexes_->by_directory;
    const std::string key = index_key(dir);
    const auto cached = kept.find(key);
    const bool in_step = cached != kept.end() && same_time(cached->second.changed, changed);
    const struct timespec now = clock_now();
    if (in_step && !(cached->second.own_since && doubt_is_due(*cached->second.own_since, now)))
        return &cached->second;
    NameIndex reading;
    reading.changed = changed;
    if (!read_directory(dir, [&reading](std::string_view name) {
            if (name != "." && name != "..") reading.add(name);
        }))
        return nullptr;
    if (index_is_settled(changed, now)) return &kept.insert_or_assign(key, std::move(reading)).first->second;
    if (in_step) {
        reading.own_since = changed;
        cached->second = std::move(reading);
        return &cached->second;
    }
    return &unkept.emplace(std::move(reading));
}

void Dos::map_drive(char letter, const fs::path& host) {
    const int i = drive_index(letter);
    if (i < 0) return;
    std::error_code ec;
    fs::path abs = fs::absolute(host, ec);
    // The root is made absolute so that a later change of the process's working directory does not
    // move the drive. If that fails, the path is kept as given.
    roots_[static_cast<size_t>(i)] = (ec ? host : abs).lexically_normal();
    // The remembered directory belonged to the old root and need not exist under the new one. The
    // read-only mark is left as it was.
    cwd_[static_cast<size_t>(i)].clear();
}

void Dos::set_read_only(char letter, bool read_only) {
    const int i = drive_index(letter);
    if (i >= 0) read_only_[static_cast<size_t>(i)] = read_only;
}

// Besides answering, this sets the critical error, so it is to be asked only when a write is
// really wanted. A path that split() refuses gives false, which is why callers resolve the path as
// well.
bool Dos::refuses_writes(std::string_view dos_path) {
    const auto sp = split(dos_path);
    if (!sp || !read_only_[static_cast<size_t>(sp->drive)]) return false;
    last_critical_error = CRIT_WRITE_PROTECT;
    return true;
}

void Dos::unmap_drive(char letter) {
    const int i = drive_index(letter);
    if (i < 0) return;
    roots_[static_cast<size_t>(i)].reset();
    cwd_[static_cast<size_t>(i)].clear();
}

std::optional<fs::path> Dos::drive_root(char letter) const {
    const int i = drive_index(letter);
    if (i < 0) return std::nullopt;
    return roots_[static_cast<size_t>(i)];
}

bool Dos::select_drive(int drive) {
    // Drives count from 0 for A to 25 for Z; an unmapped drive cannot become current.
    if (drive < 0 || drive >= 26 || !roots_[static_cast<size_t>(drive)]) return false;
    current_drive_ = drive;
    return true;
}

std::string Dos::current_directory(int drive) const {
    // A number outside 0..25 stands for the current drive. With "LETTERS" remembered for drive 2
    // the result is "C:\LETTERS", and at its root "C:\".
    if (drive < 0 || drive >= 26) drive = current_drive_;
    std::string s(1, static_cast<char>('A' + drive));
    s += ":\\";
    s += cwd_[static_cast<size_t>(drive)];
    return s;
}

// Sets the directory of the drive named in the path without making that drive current. The whole
// path from the root is stored, in upper case and without a leading "\": from "DATA", the path
// "old" gives "DATA\OLD". A missing directory has mode 0 and fails the S_ISDIR test.
bool Dos::change_directory(std::string_view dos_path) {
    const auto sp = split(dos_path);
    if (!sp) return false;
    const auto entry = resolve(dos_path);
    if (!entry || !S_ISDIR(entry->mode)) return false;
    std::string joined;
    for (const auto& p : sp->parts) {
        if (!joined.empty()) joined += '\\';
        joined += upper(p);
    }
    cwd_[static_cast<size_t>(sp->drive)] = joined;
    return true;
}

// Turns a DOS path into a drive and its components from the root, without touching the host. With
// "DATA" current on C, "C:old\x.txt" gives drive 2 and DATA, old, x.txt; "C:\old" gives just old.
// Spelling is kept, and an unmapped drive is not noticed until resolve().
std::optional<Dos::Split> Dos::split(std::string_view dos_path) {
    Split out{current_drive_, {}};
    std::string_view rest = dos_path;
    if (rest.size() >= 2 && rest[1] == ':') {
        const int d = drive_index(rest[0]);
        if (d < 0) return std::nullopt;
        out.drive = d;
        rest.remove_prefix(2);
    }
    if (rest.empty() || rest.front() != '\\') {
        // Relative to the current directory of the drive.
        const std::string& cwd = cwd_[static_cast<size_t>(out.drive)];
        size_t start = 0;
        while (start < cwd.size()) {
            // For the last component find returns npos, which min brings down to the length, so
            // the loop ends after it.
            const size_t end = std::min(cwd.find('\\', start), cwd.size());
            if (end > start) out.parts.emplace_back(cwd.substr(start, end - start));
            start = end + 1;
        }
    }
    size_t start = 0;
    // The bound includes size() so that an empty rest or one ending in "\" gives one last empty
    // component, which is skipped before the break.
    while (start <= rest.size()) {
        const size_t found = rest.find('\\', start);
        const size_t end = found == std::string_view::npos ? rest.size() : found;
        const std::string_view c = rest.substr(start, end - start);
        // Empty components (a leading or trailing "\", "\\") and "." name
        // the directory already reached.
        if (!c.empty() && c != ".") {
            if (!is_acceptable_component(c)) return std::nullopt;
            out.parts.emplace_back(c);
        }
        if (found == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// A result does not mean that the file exists: for a missing one this is the path where it would
// be created.
std::optional<fs::path> Dos::host_path(std::string_view dos_path) {
    auto entry = resolve(dos_path);
    if (!entry) return std::nullopt;
    return std::move(entry->path);
}

bool Dos::status_within(const fs::path& root, const fs::path& entry, struct stat& status) {
    if (::lstat(entry.c_str(), &status) != 0) return false;
    if (!S_ISLNK(status.st_mode)) return true;
    // Where the link leads, against where the drive's directory really is
    // (the directory itself may be reached through links of the host).
    char* target = ::realpath(entry.c_str(), nullptr);
    char* base = ::realpath(root.c_str(), nullptr);
    bool inside = target != nullptr && base != nullptr;
    if (inside) {
        const std::string_view t(target), b(base);
        inside = b == "/" || (t.starts_with(b) && (t.size() == b.size() || t[b.size()] == '/'));
    }
    std::free(target);
    std::free(base);
    return inside && ::stat(entry.c_str(), &status) == 0;
}

std::optional<Dos::HostEntry> Dos::resolve(std::string_view dos_path, bool follow_last) {
    const auto sp = split(dos_path);
    if (!sp) return std::nullopt;
    const auto& root = roots_[static_cast<size_t>(sp->drive)];
    if (!root) {
        last_critical_error = CRIT_NOT_READY;
        return std::nullopt;
    }
    HostEntry entry{*root, 0};
    if (sp->parts.empty()) {
        struct stat st;
        if (::stat(root->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            last_critical_error = CRIT_NOT_READY;
            return std::nullopt;
        }
        entry.mode = st.st_mode;
        return entry;
    }
    // The root is a directory when its first entry is found, and is looked
    // at only when that entry is not.
    bool searching = true;  // once a component is missing, the rest are new
    std::string spelling;
    struct stat status;
    for (size_t i = 0; i < sp->parts.size(); ++i) {
        const std::string& c = sp->parts[i];
        if (searching) {
            // The directory reached was looked at as the previous component.
            const Look look = find_entry(entry.path, i == 0 ? nullptr : &status, c, spelling, status);
            if (look == Look::Found) {
                entry.path /= spelling;
                // A link is followed only within the drive; the last one
                // is left as it is where the caller acts on the name itself.
                const bool last = i + 1 == sp->parts.size();
                if (S_ISLNK(status.st_mode) && (follow_last || !last) &&
                    !status_within(*root, entry.path, status))
                    return std::nullopt;
                entry.mode = status.st_mode;
                continue;
            }
            if (i == 0 && look == Look::NoDirectory) {
                last_critical_error = CRIT_NOT_READY;
                return std::nullopt;
            }
            searching = false;
        }
        entry.path /= upper(c);
        entry.mode = 0;
    }
    return entry;
}

std::unique_ptr<DosFile> Dos::open(std::string_view dos_path, OpenMode mode) {
    const auto entry = resolve(dos_path, mode != OpenMode::Temporary);
    if (!entry || entry->path.filename().empty()) return nullptr;
    const fs::path& host = entry->path;
    if (mode != OpenMode::Read && refuses_writes(dos_path)) return nullptr;
    if (faults != nullptr && faults->on_open()) {
        last_critical_error = CRIT_NOT_READY;
        return nullptr;
    }
    if (mode == OpenMode::Temporary) return open_temporary(*entry);
    const bool existed = entry->mode != 0;
    if (existed && !S_ISREG(entry->mode)) return nullptr;
    // Nothing to read where the look-up found no file.
    if (!existed && mode == OpenMode::Read) return nullptr;
    int flags = O_RDONLY;
    const char* how = "rb";
    switch (mode) {
        case OpenMode::Read: break;
        case OpenMode::Write: flags = O_WRONLY | O_CREAT | O_TRUNC, how = "wb"; break;
        case OpenMode::Update: flags = O_RDWR, how = "r+b"; break;
        case OpenMode::Append: flags = O_WRONLY | O_CREAT | O_APPEND, how = "ab"; break;
        case OpenMode::Temporary: return nullptr;
    }
    // A file the look-up did not find is made new, never through a link
    // planted since.
    if (!existed) flags |= O_NOFOLLOW;
    // Opened without waiting, then checked again: a FIFO put in the file's
    // place after the look above is refused rather than waited on.
    int fd = -1;
    const auto open_host = [&] {
        fd = ::open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
        return fd >= 0;
    };
    if (existed) open_host();
    else own_change(host, open_host, {}, host.filename().native());
    if (fd < 0) {
        // A directory that takes no new files, or a read-only file system, is
        // the host's write-protected disk; a read-only file is not.
        if (errno == EROFS || (errno == EACCES && mode != OpenMode::Read && !existed))
            last_critical_error = CRIT_WRITE_PROTECT;
        return nullptr;
    }
    std::FILE* f = nullptr;
    struct stat st;
    // The open must not wait, but reads and writes of a regular file may:
    // O_NONBLOCK is taken off again, except for reading, where a regular
    // file pays it no heed.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        (mode == OpenMode::Read || ::fcntl(fd, F_SETFL, flags & O_APPEND) == 0))
        f = ::fdopen(fd, how);
    if (f == nullptr) {
        ::close(fd);
        return nullptr;
    }
    if (mode == OpenMode::Read) return std::make_unique<DosFile>(f, faults, static_cast<long>(st.st_size));
    return std::make_unique<DosFile>(f, faults);
}

std::unique_ptr<DosFile> Dos::open_temporary(const HostEntry& entry) {
    const fs::path& host = entry.path;
    if (S_ISDIR(entry.mode)) return nullptr;
    // The name is unlinked, never written through: a link goes, not what it
    // leads to. A file another process still writes is left to it.
    if (entry.mode != 0) {
        if (S_ISREG(entry.mode) && host_file_locked(host)) return nullptr;
        if (!own_change(
                host, [&] { return ::unlink(host.c_str()) == 0; }, host.filename().native()) &&
            errno != ENOENT) {
            if (errno == EROFS || errno == EACCES) last_critical_error = CRIT_WRITE_PROTECT;
            return nullptr;
        }
    }
    int fd = -1;
    own_change(
        host,
        [&] {
            fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            return fd >= 0;
        },
        {}, host.filename().native());
    if (fd < 0) {
        if (errno == EROFS || errno == EACCES) last_critical_error = CRIT_WRITE_PROTECT;
        return nullptr;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<DosFile>(f, faults);
}

bool Dos::exists(std::string_view dos_path) {
    const auto entry = resolve(dos_path);
    return entry && entry->mode != 0;
}

bool Dos::remove(std::string_view dos_path) {
    const auto entry = resolve(dos_path, false);
    if (!entry || entry->mode == 0 || S_ISDIR(entry->mode)) return false;
    const fs::path& host = entry->path;
    if (refuses_writes(dos_path)) return false;
    if (faults != nullptr && faults->on_remove()) {
        last_critical_error = CRIT_NOT_READY;
        return false;
    }
    if (!own_change(
            host, [&] { return ::unlink(host.c_str()) == 0; }, host.filename().native())) {
        if (errno == EROFS || errno == EACCES) last_critical_error = CRIT_WRITE_PROTECT;
        return false;
    }
    return true;
}

std::optional<std::pair<std::filesystem::path, std::filesystem::path>> Dos::rename_paths(
    std::string_view from, std::string_view to) {
    const auto sf = split(from);
    const auto st = split(to);
    if (!sf || !st || sf->drive != st->drive) return std::nullopt;
    // The target's name is what is taken: a link there is replaced, never
    // followed.
    auto hf = resolve(from);
    auto ht = resolve(to, false);
    if (!hf || !ht || hf->mode == 0 || refuses_writes(to)) return std::nullopt;
    if (faults != nullptr && faults->on_rename()) {
        if (faults->drive_gone()) last_critical_error = CRIT_NOT_READY;
        return std::nullopt;
    }
    return std::pair{std::move(hf->path), std::move(ht->path)};
}

bool Dos::rename(std::string_view from, std::string_view to) {
    const auto paths = rename_paths(from, to);
    if (!paths) return false;
    const auto& [hf, ht] = *paths;
    if (path_exists(ht)) return false;
    const bool renamed = own_move(hf, ht, [&] {
        if (::renameat2(AT_FDCWD, hf.c_str(), AT_FDCWD, ht.c_str(), RENAME_NOREPLACE) == 0) return true;
        // A file system without no-replace renames: the check above stands
        // in (one program, one thread).
        return (errno == EINVAL || errno == ENOSYS) && ::rename(hf.c_str(), ht.c_str()) == 0;
    });
    if (!renamed && (errno == EROFS || errno == EACCES)) last_critical_error = CRIT_WRITE_PROTECT;
    return renamed;
}

bool Dos::replace(std::string_view from, std::string_view to) {
    const auto paths = rename_paths(from, to);
    if (!paths) return false;
    const auto& [hf, ht] = *paths;
    struct stat st;
    if (::lstat(ht.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
    // The file taking the place (often a private temporary one) gets the
    // mode of the file it replaces, or the one a new file gets.
    ::chmod(hf.c_str(), replacing_mode(ht));
    if (!own_move(hf, ht, [&] { return ::rename(hf.c_str(), ht.c_str()) == 0; })) {
        if (errno == EROFS || errno == EACCES) last_critical_error = CRIT_WRITE_PROTECT;
        return false;
    }
    // The new name reaches the disk too, so that a power cut after the
    // replace cannot bring the old file back.
    const int dir = ::open(ht.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Closing the descriptor gives up the flock lock, so the lock lasts as long as this object.
FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

// Compares device and inode, not names. After replace() the name leads to a new file while the
// lock still holds the old one, and this then returns false.
bool FileLock::is_on(const fs::path& host) const {
    struct stat held, named;
    return ::fstat(fd_, &held) == 0 && ::stat(host.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

bool Dos::lock_is_on(const FileLock& lock, std::string_view dos_path) {
    const auto host = host_path(dos_path);
    return host && lock.is_on(*host);
}

namespace {

// The lock of an open file, without waiting: flock locks belong to the open
// file, so two opens conflict even within one process.
LockResult lock_fd(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::Locked;
    // Only a lock held elsewhere counts as in use; any other failure of flock is reported as
    // NoFile.
    return errno == EWOULDBLOCK ? LockResult::InUse : LockResult::NoFile;
}

}  // namespace

LockResult Dos::lock(std::string_view dos_path, std::unique_ptr<FileLock>& held) {
    const auto host = host_path(dos_path);
    if (!host) return LockResult::NoFile;
    // A file replaced under its name (a save renames the new file over the
    // old) while the lock was taken: the lock is of the old file, and the
    // name's file is looked at again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return LockResult::NoFile;
        struct stat st;
        const LockResult r = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? lock_fd(fd) : LockResult::NoFile;
        if (r != LockResult::Locked) {
            ::close(fd);
            return r;
        }
        struct stat named;
        if (::stat(host->c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
            held = std::make_unique<FileLock>(fd);
            return r;
        }
        ::close(fd);
    }
    return LockResult::InUse;
}

NameClaim::~NameClaim() {
    // Removed while still locked: a process waiting for the lock then finds
    // the name gone and claims it afresh.
    dos_.own_change(
        lock_file_, [this] { return ::unlink(lock_file_.c_str()) == 0; }, lock_file_.filename().native());
    ::close(fd_);
}

std::unique_ptr<NameClaim> Dos::claim_name(std::string_view directory, std::string_view base) {
    if (refuses_writes(directory)) return nullptr;
    constexpr size_t STEM_MAX = 8;
    for (int n = 0;; ++n) {
        const std::string stem = std::string(base) + (n == 0 ? std::string() : std::to_string(n));
        if (stem.size() > STEM_MAX) return nullptr;
        std::string dos_path(directory);
        if (!dos_path.empty() && dos_path.back() != '\\' && dos_path.back() != ':') dos_path += '\\';
        dos_path += stem;
        dos_path += CLAIM_EXTENSION;
        const auto host = host_path(dos_path);
        if (!host) return nullptr;
        // A claim that meets a lock file removed by its owner as it ends
        // looks at the same stem again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            int fd = -1;
            own_change(
                *host,
                [&] {
                    fd = ::open(host->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
                    return fd >= 0;
                },
                {}, host->filename().native());
            if (fd < 0) {
                if (errno == EEXIST || errno == ELOOP) break;  // not a lock file: the next stem
                if (errno == EROFS || errno == EACCES) last_critical_error = CRIT_WRITE_PROTECT;
                return nullptr;
            }
            struct stat st;
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || lock_fd(fd) != LockResult::Locked) {
                ::close(fd);
                break;
            }
            // The file locked must still be the one of that name, or the
            // claim would hold a file its owner has just removed.
            struct stat named;
            if (::stat(host->c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
                return std::make_unique<NameClaim>(*this, fd, *host, stem);
            ::close(fd);
        }
    }
}

bool host_file_locked(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Finds out by trying: a free file is locked for a moment and released by the close, and
    // another attempt in that moment would see it in use. A file that cannot be opened counts as
    // not locked.
    const bool in_use = lock_fd(fd) == LockResult::InUse;
    ::close(fd);
    return in_use;
}

bool Dos::make_directory(std::string_view dos_path) {
    const auto host = host_path(dos_path);
    if (!host || host->filename().empty() || refuses_writes(dos_path)) return false;
    if (!own_change(
            *host, [&] { return ::mkdir(host->c_str(), 0777) == 0; }, {}, host->filename().native())) {
        if (errno == EROFS || errno == EACCES) last_critical_error = CRIT_WRITE_PROTECT;
        return false;
    }
    return true;
}

bool Dos::remove_directory(std::string_view dos_path) {
    const auto sp = split(dos_path);
    if (!sp || sp->parts.empty()) return false;
    const auto entry = resolve(dos_path);
    if (!entry || !S_ISDIR(entry->mode) || refuses_writes(dos_path)) return false;
    if (!own_change(
            entry->path, [&] { return ::rmdir(entry->path.c_str()) == 0; },
            entry->path.filename().native())) {
        if (errno == EROFS || errno == EACCES) last_critical_error = CRIT_WRITE_PROTECT;
        return false;
    }
    return true;
}

bool Dos::is_directory(std::string_view dos_path) {
    const auto entry = resolve(dos_path);
    return entry && S_ISDIR(entry->mode);
}

void Dos::remove_leftovers(std::string_view dos_dir, std::span<const std::string_view> patterns) {
    const auto dir = resolve(dos_dir);
    struct stat st;
    if (!dir || !S_ISDIR(dir->mode) || ::stat(dir->path.c_str(), &st) != 0) return;
    // The reading, kept as the directory's index, serves the names looked
    // up next as well.
    std::optional<NameIndex> unkept;
    const NameIndex* index = index_of(dir->path, st.st_mtim, unkept);
    if (index == nullptr) return;
    std::vector<std::string> leftovers;
    index->for_each_name([&](const std::string&, const std::string& name) {
        if (is_leftover_name(name, patterns)) leftovers.push_back(name);
    });
    for (const std::string& name : leftovers) {
        const fs::path path = dir->path / name;
        own_change(
            path, [&] { return remove_if_abandoned(path); }, name);
    }
}

// The exact spelling, then upper case, then the first in name order of the
// rest, from the directory's index (see index_of).
Dos::Look Dos::find_entry(const fs::path& dir, const struct stat* dir_status, const std::string& name,
                          std::string& spelling, struct stat& status) {
    const auto found = [&](std::string_view as) {
        if (::lstat((dir / as).c_str(), &status) != 0) return false;
        spelling = as;
        return true;
    };
    struct stat st;
    if (dir_status != nullptr) st = *dir_status;
    if (found(name)) return Look::Found;
    const std::string up = upper(name);
    if (up != name && found(up)) return Look::Found;
    if ((dir_status == nullptr && ::stat(dir.c_str(), &st) != 0) || !S_ISDIR(st.st_mode))
        return Look::NoDirectory;
    std::optional<NameIndex> unkept;
    const NameIndex* index = index_of(dir, st.st_mtim, unkept);
    if (index == nullptr) return Look::Missing;
    const auto hit = index->spellings.find(up);
    return hit != index->spellings.end() && found(hit->second) ? Look::Found : Look::Missing;
}

std::vector<FindData> Dos::find_all(std::string_view pattern, bool with_directories, size_t limit) {
    std::vector<FindData> out;
    // The directory part ends at the last "\" or at the drive's colon.
    const size_t slash = pattern.rfind('\\');
    size_t cut = slash == std::string_view::npos ? 0 : slash + 1;
    if (cut == 0 && pattern.size() >= 2 && pattern[1] == ':') cut = 2;
    const std::string_view dir_part = pattern.substr(0, cut);
    const std::string_view name_pattern = pattern.substr(cut);
    if (name_pattern.empty() || name_pattern.find('/') != std::string_view::npos) return out;

    // An empty directory part is the current directory of the current drive.
    const std::string_view dir_path = dir_part.empty() ? std::string_view(".") : dir_part;
    const auto dir = resolve(dir_path);
    if (!dir || !S_ISDIR(dir->mode)) return out;
    const fs::path& root = *roots_[static_cast<size_t>(split(dir_path)->drive)];
    struct stat st;
    std::optional<NameIndex> unkept;
    const NameIndex* index =
        ::stat(dir->path.c_str(), &st) == 0 ? index_of(dir->path, st.st_mtim, unkept) : nullptr;
    if (index == nullptr) return out;
    // Each matching name with its DOS spelling.
    std::vector<std::pair<std::string, std::string>> names;
    index->for_each_name([&](const std::string& up, const std::string& host_name) {
        if (is_dos_file_name(host_name) && dos_name_matches(name_pattern, host_name))
            names.emplace_back(up, host_name);
    });
    // Host directories keep no useful order; DOS name order makes listings
    // repeatable. Of two spellings of one DOS name the upper-case one comes
    // first, as host_path finds it first.
    std::sort(names.begin(), names.end());

    for (const auto& [dos_name, host_name] : names) {
        if (out.size() >= limit) break;
        if (!out.empty() && out.back().name == dos_name) continue;  // two host spellings: the first stands
        struct stat entry;
        if (!status_within(root, dir->path / host_name, entry)) continue;
        if (S_ISDIR(entry.st_mode) ? !with_directories : !S_ISREG(entry.st_mode)) continue;
        out.push_back(find_data_for(dos_name, entry));
    }
    return out;
}

std::optional<FindData> Dos::find_first(std::string_view pattern, bool with_directories) {
    // The whole listing is taken at once, so files created or removed between calls of find_next()
    // do not disturb it. There is one list for each Dos object: a new find_first() ends the search
    // before it.
    find_list_ = find_all(pattern, with_directories);
    find_pos_ = 0;
    return find_next();
}

std::optional<FindData> Dos::find_next() {
    if (find_pos_ >= find_list_.size()) return std::nullopt;
    return find_list_[find_pos_++];
}

std::optional<DiskSpace> Dos::disk_space(char drive) {
    const int i = drive_index(drive);
    if (i < 0) return std::nullopt;
    const auto& root = roots_[static_cast<size_t>(i)];
    struct statvfs sv;
    // statvfs also succeeds on a plain file, so the root is checked to be a directory first.
    if (!root || !is_host_directory(*root) || ::statvfs(root->c_str(), &sv) != 0) {
        last_critical_error = CRIT_NOT_READY;
        return std::nullopt;
    }
    DiskSpace s;
    s.total = static_cast<uint64_t>(sv.f_blocks) * sv.f_frsize;
    // f_bavail leaves out the blocks reserved for the superuser. Both counts are in units of
    // f_frsize: 1000 blocks of 4096 bytes give 4096000.
    s.free = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
    return s;
}

// ---- Drive map from the environment ---------------------------------------

namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty text counts as not set, so the next choice or the default
    // applies.
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

}  // namespace

fs::path default_working_area() {
    if (auto home = env("KESTRA_HOME")) return *home;
    // The XDG convention has relative paths in this variable ignored; HOME is tried next.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
        return fs::path(*xdg) / "kestra";
    if (auto home = env("HOME")) return fs::path(*home) / ".local" / "share" / "kestra";
    return fs::path("kestra");
}

void map_drives_from_environment(Dos& dos, const fs::path& shipped_data) {
    const fs::path c = default_working_area();
    std::error_code ec;
    // A failure is not reported here; if the directory is missing, the first use of drive C finds
    // it not ready.
    fs::create_directories(c, ec);
    dos.map_drive('C', c);
    if (auto b = env("KESTRA_DRIVE_B")) dos.map_drive('B', *b);
    else dos.map_drive('B', shipped_data);
    // The mark applies to a directory from KESTRA_DRIVE_B just as to the shipped data.
    dos.set_read_only('B');
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Both are already mapped, so KESTRA_DRIVE_C has no effect; drive C is moved with
        // KESTRA_HOME.
        if (letter == 'B' || letter == 'C') continue;
        const std::string name = std::string("KESTRA_DRIVE_") + letter;
        if (auto dir = env(name.c_str())) dos.map_drive(letter, *dir);
    }
}

fs::path shipped_data_directory(const fs::path& program_dir, const fs::path& installed,
                                const fs::path& built) {
    if (!program_dir.empty()) {
        for (const fs::path& candidate : {program_dir / installed, program_dir / "data"}) {
            std::error_code ec;
            if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
        }
    }
    return built;
}

bool replace_host_file(const fs::path& path, std::string_view bytes, std::string& why) {
    ReplacementFile file(path);
    if (!file.write(bytes) || !file.commit()) {
        why = file.why();
        return false;
    }
    return true;
}

}  // namespace kestra
