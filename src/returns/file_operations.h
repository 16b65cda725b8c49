// The return file operations of the file utilities menu: copying or moving
// returns to another drive or path, deleting returns and restoring returns
// from their ".BNJ" backups. Each marks the return directory for reading
// again.
#pragma once

namespace kestra {

class Session;

// The FROM/TO dialog, the list of the FROM returns, then each chosen return
// copied (and, when moving, its source deleted once the copy is complete).
// Stops at the first return that fails, after message 37, 39 or 5.
void copy_or_move_returns(Session& s, bool move);
void copy_returns(Session& s);
void move_returns(Session& s);

// Deletes the chosen returns of the data path after one question; their
// backups stay.
void delete_returns(Session& s);

// Puts each chosen ".BNJ" backup of the data path in the place of its
// ".NJ4".
void restore_backups(Session& s);

}  // namespace kestra
