// The DOS file services the program speaks, over host directories: a drive
// map from letters to directories, DOS paths (C:\KESTRA94\SMITH.NJ4) matched
// without regard to case, find first/next with packed dates, free space and
// the critical-error code of a drive that is not ready.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "platform/file_faults.h"
#include "platform/host_files.h"

namespace kestra {

class Dos;

// Critical-error codes (low four bits, as the hook stores them).
constexpr uint8_t CRIT_NONE = 255;
constexpr uint8_t CRIT_WRITE_PROTECT = 0;
constexpr uint8_t CRIT_NOT_READY = 2;

// Temporary: a private new file (mode 600) for writing, created exclusively
// and never opened through an existing name: what stands at the name (a
// leftover of an ended process, a symbolic link) is removed first, unless
// a running process holds it. The file holds a lock while it is open.
enum class OpenMode { Read, Write, Update, Append, Temporary };

// An open file. Closing happens on destruction; close() reports failure.
class DosFile {
  public:
    explicit DosFile(std::FILE* f, FileFaults* faults = nullptr) : f_(f), faults_(faults) {}
    // A file opened for reading only, whose size at the opening is known:
    // the stream reads through a buffer of its own (the system is not asked
    // how to buffer it) and size() gives that size, which nothing writing
    // through this file can change.
    DosFile(std::FILE* f, FileFaults* faults, long size_when_opened);
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    size_t read(void* buf, size_t n);
    size_t write(const void* buf, size_t n);
    bool write_text(std::string_view s) { return write(s.data(), s.size()) == s.size(); }
    bool seek(long offset);
    long tell();
    long size();
    bool eof() const;
    bool error() const;
    int get_byte();  // -1 at end of file or on error
    // Flushes the stream and the file's data to the disk.
    bool sync();
    bool close();
    std::FILE* stream() { return f_; }

  private:
    static constexpr size_t READ_BUFFER_SIZE = 4096;
    std::unique_ptr<char[]> buffer_;  // the stream's buffer, when the file has its own
    std::FILE* f_;
    FileFaults* faults_;
    long read_only_size_ = -1;  // the size when opened for reading, -1 otherwise
    bool failed_ = false;       // an injected fault made a call fail
};

// An advisory lock on a file, held while the object lives; the system lets
// it go when the process ends, however it ends. Other processes that ask
// for the same file's lock are refused while it is held.
class FileLock {
  public:
    explicit FileLock(int fd) : fd_(fd) {}
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Whether the lock is the one of the file at this host path.
    bool is_on(const std::filesystem::path& host) const;

  private:
    int fd_;
};

enum class LockResult { Locked, InUse, NoFile };

// A file name this process owns while the object lives. The claim is the
// lock of a lock file STEM.LCK in the name's directory: no other process
// takes a stem whose lock file is locked. When the claim ends the lock file
// goes; a process that ends without letting it go (killed) leaves it
// unlocked, and the next claim takes the stem over. The Dos that made the
// claim outlives it.
class NameClaim {
  public:
    NameClaim(Dos& dos, int fd, std::filesystem::path lock_file, std::string stem)
        : dos_(dos), fd_(fd), lock_file_(std::move(lock_file)), stem_(std::move(stem)) {}
    ~NameClaim();
    NameClaim(const NameClaim&) = delete;
    NameClaim& operator=(const NameClaim&) = delete;
    const std::string& stem() const { return stem_; }
    const std::filesystem::path& lock_file() const { return lock_file_; }

  private:
    Dos& dos_;
    int fd_;
    std::filesystem::path lock_file_;
    std::string stem_;
};

// The names of a directory a Dos has read, and of all it has read.
struct NameIndex;
struct NameIndexes;

constexpr std::string_view CLAIM_EXTENSION = ".LCK";

struct FindData {
    std::string name;  // upper-case DOS name, NAME.EXT
    uint32_t size = 0;
    uint16_t date = 0;  // ((year - 1980) << 9) | (month << 5) | day
    uint16_t time = 0;  // (hour << 11) | (minute << 5) | (second / 2)
    bool directory = false;
};

struct DiskSpace {
    uint64_t total = 0;
    uint64_t free = 0;
};

uint16_t pack_dos_date(int year, int month, int day);
uint16_t pack_dos_time(int hour, int minute, int second);

// True for a valid DOS file name: 1-8 name characters, optional dot and 1-3
// extension characters, none of them a separator, wildcard, blank or control.
bool is_dos_file_name(std::string_view name);

// Matches a DOS name against a pattern with * and ? in the name and the
// extension, without regard to case.
bool dos_name_matches(std::string_view pattern, std::string_view name);

class Dos {
  public:
    Dos();

    // Drive map: letter to host directory (A..Z).
    void map_drive(char letter, const std::filesystem::path& host);
    void unmap_drive(char letter);
    // A read-only drive takes no new, changed, renamed or removed file: each
    // such call fails with CRIT_WRITE_PROTECT, as a write-protected disk does.
    void set_read_only(char letter, bool read_only = true);
    std::optional<std::filesystem::path> drive_root(char letter) const;

    // Current drive (0 = A:, starting at C:) and the current directory of
    // each drive (starting at the root).
    int current_drive() const { return current_drive_; }
    bool select_drive(int drive);  // false for a drive that is not mapped
    // "C:\KESTRA94" or "C:\"; a drive outside 0..25 means the current one.
    std::string current_directory(int drive) const;
    // Changes the current directory of the path's drive (not the current
    // drive), as DOS does; false when the directory does not exist.
    bool change_directory(std::string_view dos_path);

    // Turns a DOS path into a host path; nullopt when the drive is not ready
    // (last_critical_error set) or the path is refused (a component that is
    // "..", holds a host separator, or an absolute host path, or a symbolic
    // link that leads out of the drive's directory or to nothing). Components that
    // exist in another case are found; missing ones are taken in upper case.
    // A path without a drive is on the current drive, and one without a
    // leading "\" is relative to the drive's current directory.
    std::optional<std::filesystem::path> host_path(std::string_view dos_path);

    // Write, Append and Update create nothing outside an existing directory;
    // a directory that refuses new files or a read-only file system sets
    // CRIT_WRITE_PROTECT. Update opens an existing file for reading and writing.
    // Only regular files open: a directory, a FIFO or a device is not a
    // file the program keeps (and opening one could wait for ever).
    std::unique_ptr<DosFile> open(std::string_view dos_path, OpenMode mode);
    bool exists(std::string_view dos_path);
    bool remove(std::string_view dos_path);
    // Renames or moves a file within one drive; fails when the target exists
    // (as DOS does) or the drives differ.
    bool rename(std::string_view from, std::string_view to);
    // Renames over an existing target in one atomic step (for saving through
    // a temporary file); the same drive rule as rename. A target that is not
    // a regular file is left alone and the replace fails.
    bool replace(std::string_view from, std::string_view to);
    // Takes the lock of an existing regular file; InUse when another
    // process (or another lock of this one) holds it.
    LockResult lock(std::string_view dos_path, std::unique_ptr<FileLock>& held);
    bool lock_is_on(const FileLock& lock, std::string_view dos_path);
    // Claims the first stem of base, base1, base2 ... (DOS names of at most
    // eight characters) in the directory that no other process holds; null
    // when the directory takes no lock file or every stem is held.
    std::unique_ptr<NameClaim> claim_name(std::string_view directory, std::string_view base);
    bool make_directory(std::string_view dos_path);
    bool remove_directory(std::string_view dos_path);  // an empty one
    bool is_directory(std::string_view dos_path);
    // Removes from a directory the files matching the patterns (such as
    // "*.$$$") and the leftovers of replace_host_file that no running process
    // holds: what ended processes left behind.
    void remove_leftovers(std::string_view dos_dir, std::span<const std::string_view> patterns);

    // All entries matching a pattern such as C:\DATA\*.NJ4 (8.3 rules: "*.*"
    // also finds names without an extension, "*" only those), sorted by name
    // since host directories keep no order; names that are not DOS names are
    // not seen, and names are given in upper case. At most `limit` entries,
    // the first in name order; only those are looked at on the disk.
    std::vector<FindData> find_all(std::string_view pattern, bool with_directories = false,
                                   size_t limit = SIZE_MAX);
    // Find first / next over the same listing.
    std::optional<FindData> find_first(std::string_view pattern, bool with_directories = false);
    std::optional<FindData> find_next();

    std::optional<DiskSpace> disk_space(char drive);

    uint8_t last_critical_error = CRIT_NONE;
    // Faults to inject into the file services (tests only); null injects none.
    FileFaults* faults = nullptr;

    // The directories read to match names in another case, which the
    // sessions that follow one another in one process (the returns of one
    // run of the batch tool) share, so that a directory is read once for
    // them all while nobody else changes it.
    const std::shared_ptr<NameIndexes>& name_indexes() const { return indexes_; }
    void share_name_indexes(std::shared_ptr<NameIndexes> indexes) { indexes_ = std::move(indexes); }
    // How many times this Dos has read a directory: for a listing, for a
    // name in another case, or for the leftovers of ended runs.
    uint64_t directory_reads() const { return directory_reads_; }

  private:
    friend class NameClaim;
    struct Split {
        int drive;
        std::vector<std::string> parts;
    };
    std::optional<Split> split(std::string_view dos_path);
    // A DOS path on the host, with what the look-up learnt of its last
    // entry: its st_mode, 0 when it does not exist.
    struct HostEntry {
        std::filesystem::path path;
        unsigned mode = 0;
    };
    // host_path, keeping the entry's mode so that callers need not look again.
    // With follow_last false a last entry that is a symbolic link is taken
    // as the link itself (its mode S_IFLNK), wherever it leads.
    std::optional<HostEntry> resolve(std::string_view dos_path, bool follow_last = true);
    // The status of an entry of a drive's directory, a symbolic link
    // followed only while it stays within `root`; false when it does not.
    static bool status_within(const std::filesystem::path& root, const std::filesystem::path& entry,
                              struct stat& status);
    std::unique_ptr<DosFile> open_temporary(const HostEntry& entry);
    // True (with CRIT_WRITE_PROTECT set) when the path is on a read-only drive.
    bool refuses_writes(std::string_view dos_path);
    // Host paths of a rename within one drive whose source exists.
    std::optional<std::pair<std::filesystem::path, std::filesystem::path>> rename_paths(std::string_view from,
                                                                                        std::string_view to);

    std::array<std::optional<std::filesystem::path>, 26> roots_{};
    std::array<std::string, 26> cwd_{};  // components joined by '\', empty = root
    std::array<bool, 26> read_only_{};
    int current_drive_ = 2;
    // The entry of host directory `dir` spelt `name` without regard to case:
    // Found with its spelling and status, Missing, or NoDirectory when `dir`
    // is not a directory. `dir_status` is the directory's status when the
    // caller has just looked at it, else null.
    enum class Look { Found, Missing, NoDirectory };
    Look find_entry(const std::filesystem::path& dir, const struct stat* dir_status, const std::string& name,
                    std::string& spelling, struct stat& status);

    std::vector<FindData> find_list_;
    size_t find_pos_ = 0;
    std::shared_ptr<NameIndexes> indexes_;
    uint64_t directory_reads_ = 0;

    // A change this program makes to a directory (a file made, removed or
    // renamed) is entered in the directory's index, which then stays in use:
    // begun before the change, whether the index held every change until
    // then (the directory's stamp is the index's); ended after it with the
    // name the change took away, if any.
    struct OwnChange {
        std::string directory;
        bool in_step = false;
    };
    OwnChange begin_own_change(const std::filesystem::path& entry);
    // `done` when the change was made; `removed` and `entered` the names it
    // took away and put in (none when empty).
    void end_own_change(const OwnChange& change, bool done, std::string_view removed = {},
                        std::string_view entered = {});
    // `change` (a call of the system that says whether it was made and
    // sets errno) as a change of the directory of `entry`.
    template <class Change>
    bool own_change(const std::filesystem::path& entry, Change change, std::string_view removed = {},
                    std::string_view entered = {});
    // `move` (a rename of the system) as a change of both directories.
    template <class Move>
    bool own_move(const std::filesystem::path& from, const std::filesystem::path& to, Move move);
    // The names of host directory `dir`, whose stamp is `changed`: its index
    // while that holds every change, else a new reading. A reading is kept
    // as the index only when it began a while after the directory's last
    // change, since a further change in the same tick of the file system's
    // clock would not show in its stamp; or when that last change was this
    // program's own, entered in the index kept, whose doubt of such a
    // change the reading takes over. A reading not kept is put in `unkept`.
    // Null when the directory cannot be read.
    const NameIndex* index_of(const std::filesystem::path& dir, const struct timespec& changed,
                              std::optional<NameIndex>& unkept);
    // Reads a host directory, giving `visit` each name; false when it cannot
    // be opened.
    template <class Visit>
    bool read_directory(const std::filesystem::path& dir, Visit visit);
};

// Writes what fill(file) puts into the private temporary file `temporary`
// (OpenMode::Temporary), which then takes the place of `target` in one step
// once it is on the disk. On any failure the temporary file goes and the
// target stays as it was.
template <class Fill>
bool write_through_temporary(Dos& dos, std::string_view temporary, std::string_view target, Fill fill) {
    std::unique_ptr<DosFile> out = dos.open(temporary, OpenMode::Temporary);
    if (!out) return false;
    bool ok = fill(*out) && out->sync();
    ok = out->close() && ok;
    out.reset();
    if (ok) ok = dos.replace(temporary, target);
    if (!ok) dos.remove(temporary);
    return ok;
}

// Sets up the drive map from the environment: C: from KESTRA_HOME (default
// $XDG_DATA_HOME/kestra or ~/.local/share/kestra), B: from KESTRA_DRIVE_B or
// the directory of the shipped definition files, every other letter from
// KESTRA_DRIVE_<letter>.
// C: is created when it does not exist yet. B: is read-only to the program:
// the shipped files are never written, and no return is kept there.
void map_drives_from_environment(Dos& dos, const std::filesystem::path& shipped_data);

// Where the shipped definition files are when KESTRA_DRIVE_B does not say:
// the first directory of these that exists: `installed` (the installation's
// data directory, relative to the program's own directory `program_dir`),
// the "data" directory beside the program (a build tree, wherever it was
// moved), and `built`, the build tree's data directory as it was built.
std::filesystem::path shipped_data_directory(const std::filesystem::path& program_dir,
                                             const std::filesystem::path& installed,
                                             const std::filesystem::path& built);

// The host directory of drive C: as the environment gives it.
std::filesystem::path default_working_area();

// Puts the bytes in the place of a host file: written to a new temporary
// file beside it, flushed to the disk, renamed over the file in one step and
// the directory entry flushed, so the file is always the whole old or the
// whole new one. False (nothing changed) with the reason in why.
bool replace_host_file(const std::filesystem::path& path, std::string_view bytes, std::string& why);
inline bool replace_host_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                              std::string& why) {
    return replace_host_file(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why);
}

// Whether another process holds the lock of a host file.
bool host_file_locked(const std::filesystem::path& path);

}  // namespace kestra
