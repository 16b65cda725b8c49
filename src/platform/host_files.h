// Host files outside the drive map: a new file written beside another to
// take its place whole, and reading or naming a file of the command line
// only when it is a regular file. Every temporary file is made mode 600 and
// holds a lock while it is in use, so that the leftovers of an ended process
// (and only those) can be told apart and removed.
#pragma once
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

// All the bytes written to an open descriptor, through interrupted and
// partial writes; false with the reason in why when it stops taking them.
bool write_all(int fd, std::string_view bytes, std::string& why);

// A new file beside `target` (named target.XXXXXX) that takes the target's
// place in one rename once complete. What an ended process left beside the
// same target is removed first. Without commit() the new file goes again.
class ReplacementFile {
  public:
    explicit ReplacementFile(std::filesystem::path target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when the new file could not be made (why() says so).
    bool is_open() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return temporary_; }
    bool write(std::string_view bytes);
    // Flushed to the disk, given the mode of the file it replaces (or of a
    // new file), renamed over the target and the directory entry flushed.
    // A target that exists and is not a regular file is left alone.
    bool commit();
    const std::string& why() const { return why_; }

  private:
    bool fail(const std::string& why);
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool failed_ = false;
    std::string why_;
};

// The mode of a file that takes the place of `target`: the target's own
// when it is a regular file, else the mode a new file of this process gets.
unsigned replacing_mode(const std::filesystem::path& target);

// The whole of a regular host file of at most `limit` bytes. NotRegular for
// a directory, a FIFO or a device (reading those could fail late or wait
// for ever), Failed for a file that cannot be opened or read or is longer
// than the limit; the reason in why.
enum class HostRead { Read, NotRegular, Failed };
HostRead read_regular_host_file(const std::filesystem::path& path, size_t limit, std::string& bytes,
                                std::string& why);

// The whole of standard input, at most `limit` bytes; false with the reason
// in why.
bool read_standard_input(size_t limit, std::string& bytes, std::string& why);

// Whether a host path may take an output file: it does not exist, or it is
// a regular file. False with the reason in why otherwise.
bool may_write_host_file(const std::filesystem::path& path, std::string& why);

// Removes, in one reading of a host directory, the leftovers that no running
// process holds: names of the form NAME.EXT.XXXXXX that ReplacementFile
// writes, and the DOS names that match one of `patterns` (the program's own
// temporary names).
void remove_abandoned_replacements(const std::filesystem::path& dir,
                                   std::span<const std::string_view> patterns = {});

// Whether a name is one of those leftovers: NAME.EXT.XXXXXX, or a DOS name
// that matches one of `patterns`.
bool is_leftover_name(std::string_view name, std::span<const std::string_view> patterns);
// Removes a regular file that no running process holds; false when it is
// held, is no regular file or stays.
bool remove_if_abandoned(const std::filesystem::path& path);

}  // namespace kestra
