// Removing form instances: an instance with everything attached below it,
// the renumbering of the remaining copies of its type, the compaction of the
// instance table and the relinking of every parent line afterwards.
#pragma once

namespace kestra {

class Session;

// Removes instance index and, first, every instance attached below it; its
// data are blanked and its parent lines unlinked (and zeroed when they hold
// numbers and clear_parent_lines is set). The entry stays, marked deleted,
// until compact_instances.
void delete_instance(Session& s, int index, bool clear_parent_lines);

// Takes instance index out of its type's copy chain and moves the higher
// copies (their per-copy calculation values and their children's parent
// copy numbers with them) down by one.
void renumber_copies(Session& s, int index);

// Removes the deleted entries, renumbers every index that refers to an
// instance, then relink_parents.
void compact_instances(Session& s);

// Links every parent line to the instance attached to it (override marks
// of those lines are cleared).
void relink_parents(Session& s);

// True when the first type is reached from the second by following first
// copies and parent types upward.
bool is_below(const Session& s, int first_type, int second_type);

}  // namespace kestra
