// The temporary work file "TEMP!.S94": one slot per copy of a multi-copy
// type ever swapped out, holding the copy's data block and link table. In
// file mode 2 it stays open for the whole return once made; in mode 1 every
// access opens and closes it. Each copy of the program has a work file of
// its own, so any number of them can share a temporary work drive.
#pragma once
#include <cstdint>
#include <string_view>

namespace kestra {

class Session;

// Names the work file in the directory with a name this process owns:
// "TEMP!" with the extension, or TEMP!1, TEMP!2 ... while other copies of
// the program hold those. What an ended copy left under the name is
// removed. A directory that takes no claim keeps the name "TEMP!", whose
// file then fails as that directory makes it fail.
void name_work_file(Session& s, std::string_view directory, std::string_view extension);

// For a program without a terminal (the batch tool): an interrupt, hang-up
// or termination signal that ends it removes the work file and its name's
// lock file.
void remove_work_file_at_signal_end(Session& s);

// Closes and removes this process's own work file; its name stays owned.
void remove_work_file(Session& s);

// The process ends without its destructors (a signal): the work file is
// removed and its name given up.
void end_work_file(Session& s);

// Free bytes of the drive of the work file (0 when it is not ready).
uint64_t temp_drive_free(Session& s);

// Writes the copy's data and link table to its slot (appending the slot
// the first time). 1, or 0 after message 19.
int write_copy(Session& s, int index);

// Reads the copy's slot back into memory; nothing in memory changes unless
// the whole slot was read. 1, or 0 after message 19.
int read_copy(Session& s, int index);

// Keeps the work file open in mode 1 for a run of accesses that belong
// together, such as a whole recalculation: it is opened at the first access
// and closed when the outermost run ends, and the free space is checked at
// the run's first write instead of at every write. In mode 2 it changes
// nothing.
class WorkFileRun {
  public:
    explicit WorkFileRun(Session& s);
    ~WorkFileRun();
    WorkFileRun(const WorkFileRun&) = delete;
    WorkFileRun& operator=(const WorkFileRun&) = delete;

  private:
    Session& s_;
};

// When mode 2 creates the work file: as the return is prepared, or at the
// first copy written, for a caller whose returns seldom swap a copy out (the
// batch tool), so that a return without one touches no file.
enum class WorkFileCreation { AtPreparation, AtFirstWrite };

// Before a new return (true) or a load (false): deletes the previous work
// file and, in mode 2, creates the new one and checks the free space, now
// or at the first write. 1 when ready; 0 after message 3, 1 or 7. Put off,
// those messages come at the first write, which then fails.
int prepare_work_file(Session& s, bool for_new_return,
                      WorkFileCreation when = WorkFileCreation::AtPreparation);

// Continuing with the return in memory: in mode 2 the work file is opened
// again (created when missing). 1, or 0 after message 12.
int reopen_work_file(Session& s);

}  // namespace kestra
