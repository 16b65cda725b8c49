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

// Holds the copies written while it lives (reading a whole return, whose
// copies are swapped out one after another) in memory only, and writes them
// to their slots when the outermost batch ends: the slots appended one after
// the other go to the file in one write. The work file stays open through
// the batch (a WorkFileRun).
class WorkFileBatch {
  public:
    explicit WorkFileBatch(Session& s);
    // Writes what is still held, as finish() does.
    ~WorkFileBatch();
    WorkFileBatch(const WorkFileBatch&) = delete;
    WorkFileBatch& operator=(const WorkFileBatch&) = delete;
    // Writes the held copies (the outermost batch only); 1, or 0 after
    // message 19, the slots not written then unknown in memory.
    int finish();

  private:
    Session& s_;
    WorkFileRun run_;
    bool ended_ = false;
};

// Where the copies swapped out go: the work file (made as the return is
// prepared in mode 2, opened at each access in mode 1), or memory alone for
// a program a run of which lasts a moment (the batch tool), which then
// makes no file and needs no room on the temporary drive.
enum class WorkFileCreation { AtPreparation, InMemory };

// Before a new return (true) or a load (false): deletes the previous work
// file and, in mode 2 with a file, creates the new one and checks the free
// space. 1 when ready; 0 after message 3, 1 or 7.
int prepare_work_file(Session& s, bool for_new_return,
                      WorkFileCreation when = WorkFileCreation::AtPreparation);

// Continuing with the return in memory: in mode 2 the work file is opened
// again (created when missing). 1, or 0 after message 12.
int reopen_work_file(Session& s);

}  // namespace kestra
