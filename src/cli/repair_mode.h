#pragma once
// What `corvane-cli repair` was asked to do: its options, and the one mode
// they choose.

#include <optional>
#include <string>

#include "cli/cli_context.h"

namespace corvane::cli {

struct RepairOptions {
  SystemOptions system;
  bool yes = false;
  bool dryRun = false;
  bool undo = false;
  std::string undoId;  // a backup's id or file name after --undo
  bool backups = false;
  std::optional<long long> prune;  // --prune N
  std::string kit;
};

enum class RepairMode {
  Repair,   // replace the store by the repaired one (asks first, without --yes)
  DryRun,   // say what the repair would change
  Undo,     // put a backup back (with --dry-run: only say which, and what changes)
  Backups,  // list the backups
  Prune,    // remove the backups but the newest N and the oldest
  Kit,      // write a fix kit for a captured system
};

// The mode the options choose. The options of different modes exclude each
// other on the command line; --dry-run is the repair's, or beside --undo the
// undo's.
RepairMode repairModeOf(const RepairOptions& options);

// Whether the mode changes the system at the root: the repair, an undo that
// is no dry run, a prune.
bool changesTheSystem(RepairMode mode, const RepairOptions& options);

}  // namespace corvane::cli
