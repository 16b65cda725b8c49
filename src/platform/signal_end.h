// Files removed when an interrupt, hang-up or termination signal ends a
// program that has no terminal to give back (the batch tool). Such a signal
// ends the process at once, so the files are removed in the signal's
// handler, which reaches only the paths this unit keeps for it.
#pragma once
#include <filesystem>
#include <vector>

namespace kestra {

class RemovedAtSignalEnd {
  public:
    // Installs the handlers (a signal ignored on entry stays ignored) and
    // keeps the host paths until the object goes. One object at a time;
    // paths beyond the first few, or too long to keep, are not removed.
    explicit RemovedAtSignalEnd(const std::vector<std::filesystem::path>& paths);
    ~RemovedAtSignalEnd();
    RemovedAtSignalEnd(const RemovedAtSignalEnd&) = delete;
    RemovedAtSignalEnd& operator=(const RemovedAtSignalEnd&) = delete;
};

}  // namespace kestra
