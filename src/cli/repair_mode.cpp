/*
 * Turns parsed options into one repair mode, and says whether that mode would change the system.
 */
#include "cli/repair_mode.h"

namespace corvane::cli {

// The order of the tests sets precedence: --undo with --dry-run gives Undo because dryRun is
// tested last, and --backups wins over all other modes.
RepairMode repairModeOf(const RepairOptions& options) {
  if (options.backups) return RepairMode::Backups;
  if (options.prune) return RepairMode::Prune;
  if (options.undo) return RepairMode::Undo;
  if (!options.kit.empty()) return RepairMode::Kit;
  return options.dryRun ? RepairMode::DryRun : RepairMode::Repair;
}

bool changesTheSystem(RepairMode mode, const RepairOptions& options) {
  switch (mode) {
    case RepairMode::Repair:
    case RepairMode::Prune: return true;
    // An undo's dry run only reads, so it is not refused on a customer's capture.
    case RepairMode::Undo: return !options.dryRun;
    case RepairMode::DryRun:
    case RepairMode::Backups:
    case RepairMode::Kit: return false;
  }
  return false;
}

}  // namespace corvane::cli
