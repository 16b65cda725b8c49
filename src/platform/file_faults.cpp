#include "platform/file_faults.h"

namespace kestra {

void FileFaults::arm(FileFault fault, int nth) {
    fault_ = fault;
    nth_ = nth;
    calls_ = 0;
    struck_ = false;
}

// Counts a call the fault concerns; true from the Nth on (a drive that went
// and a disk that filled stay so, the other faults strike once).
bool FileFaults::strikes(bool concerned) {
    if (!fault_ || !concerned) return false;
    ++calls_;
    const bool lasting = *fault_ == FileFault::DriveGone || *fault_ == FileFault::NoSpace;
    if (calls_ == nth_ || (lasting && calls_ > nth_)) {
        struck_ = true;
        return true;
    }
    return false;
}

bool FileFaults::on_open() { return strikes(fault_ == FileFault::DriveGone); }

bool FileFaults::on_read() { return strikes(fault_ == FileFault::DriveGone || fault_ == FileFault::IoError); }

bool FileFaults::on_write(size_t& n) {
    const bool concerned = fault_ && *fault_ != FileFault::FlushFails && *fault_ != FileFault::RenameFails;
    if (!strikes(concerned)) return false;
    n = *fault_ == FileFault::ShortWrite ? n / 2 : 0;
    return true;
}

bool FileFaults::on_flush() {
    return strikes(fault_ == FileFault::DriveGone || fault_ == FileFault::FlushFails);
}

bool FileFaults::on_rename() {
    return strikes(fault_ == FileFault::DriveGone || fault_ == FileFault::RenameFails);
}

bool FileFaults::on_remove() { return strikes(fault_ == FileFault::DriveGone); }

}  // namespace kestra
