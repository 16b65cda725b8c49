// Faults the file services can be told to fail with, for tests: a full
// disk, an I/O error, a short write, a failed rename or flush, a drive that
// goes away. Each strikes at the Nth call, counted from arming, of the
// services it concerns; nothing is injected unless a test arms one.
#pragma once
#include <cstddef>
#include <optional>

namespace kestra {

enum class FileFault {
    NoSpace,      // the Nth write and every later one write nothing
    ShortWrite,   // the Nth write writes half its bytes
    IoError,      // the Nth read or write fails
    FlushFails,   // the Nth flush to the disk fails
    RenameFails,  // the Nth rename or replace fails
    DriveGone,    // from the Nth call of any file service on, each fails
};

class FileFaults {
  public:
    void arm(FileFault fault, int nth);
    void disarm() { fault_.reset(); }
    // Whether the armed fault has struck since it was armed.
    bool struck() const { return struck_; }
    bool drive_gone() const { return struck_ && fault_ == FileFault::DriveGone; }

    // Asked by the services; true when this call fails. A write is told in
    // n how many of its bytes still reach the file.
    bool on_open();
    bool on_read();
    bool on_write(size_t& n);
    bool on_flush();
    bool on_rename();
    bool on_remove();

  private:
    bool strikes(bool concerned);

    std::optional<FileFault> fault_;
    int nth_ = 0;
    int calls_ = 0;
    bool struck_ = false;
};

}  // namespace kestra
