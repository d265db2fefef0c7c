#pragma once
// The repair's modes that work on the backups of the store: the list, the
// prune and the undo. Each says what it did on stdout (a failure on stderr)
// and returns the exit status.

#include "cli/repair_mode.h"
#include "core/platform.h"

namespace corvane::cli {

// One line a backup, oldest first: its id (what --undo ID takes), its kind,
// size and current location, and its file name. The ids share one width.
int listBackupsMode(Platform& platform);

// Removes the backups but the newest keep and the oldest, with
// administrator rights.
int pruneMode(Platform& platform, long long keep);

// Puts back the backup --undo names (or says which and what would change,
// with --dry-run); asks first without --yes.
int undoMode(Platform& platform, const RepairOptions& options);

}  // namespace corvane::cli
