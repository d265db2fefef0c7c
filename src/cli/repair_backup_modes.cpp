/*
 * Carries out the repair command's three backup modes on a Platform: listing the store's backups,
 * pruning them, and putting one back. The list reads each backup file and parses it as a property
 * list to name the location it makes current. The prune holds administrator rights only around
 * pruneBackups. The undo calls undoRepair twice: first as a dry run that resolves which backup is
 * meant, then, after the dry-run report or the question, for real with a fresh SystemAuthorizer
 * and the resolved file name.
 */
#include "cli/repair_backup_modes.h"

#include <algorithm>
#include <iostream>

#include "cli/repair_messages.h"
#include "core/authorizer.h"
#include "core/display_width.h"
#include "core/plist_io.h"
#include "core/text.h"
#include "repair/network_repair.h"
#include "repair/privileged_step.h"
#include "repair/store_backup.h"
#include "repair/store_changes.h"

namespace corvane::cli {

namespace {

// The location a store names as current, or "" when it cannot be read.
std::string currentLocationOf(const std::optional<std::string>& bytes) {
  // A backup that could not be read has no location; the list shows it as "?".
  if (!bytes) return "";
  const Value store = parsePropertyList(*bytes);
  // CurrentSet holds a path whose last component is the key under Sets; for example, a CurrentSet
  // of "/Sets/ABC" looks up Sets["ABC"] and returns its UserDefinedName.
  return store["Sets"][lastPathComponent(store["CurrentSet"].text())]["UserDefinedName"].text();
}

}  // namespace

int listBackupsMode(Platform& platform) {
  const std::vector<BackupEntry> backups = listBackups(platform);
  // An empty list still ends with status 0; the two loops below then print nothing.
  if (backups.empty()) std::cout << "no backups in " << kBackupFolder << "\n";
  size_t idWidth = 0;
  // First pass: the widest id in display columns, measured after escaping because escaping can
  // lengthen it, so padToWidth lines up the columns that follow.
  for (const BackupEntry& backup : backups) idWidth = std::max(idWidth, displayWidth(escapeControls(backup.id, false)));
  for (const BackupEntry& backup : backups) {
    const std::optional<std::string> bytes = platform.readFile(backup.path);
    const std::string location = currentLocationOf(bytes);
    // "undo  " is padded to six characters to match "repair", which keeps the size column aligned.
    std::cout << padToWidth(escapeControls(backup.id, false), idWidth) << "  "
              << (backup.name.byUndo ? "undo  " : "repair") << "  "
              << (bytes ? std::to_string(bytes->size()) + " bytes" : "unreadable") << "  \""
              << escapeControls(location.empty() ? "?" : location, false) << "\"  "
              << escapeControls(backup.fileName, false) << "\n";
  }
  return 0;
}

int pruneMode(Platform& platform, long long keep) {
  SystemAuthorizer authorizer(platform);
  Result<> pruned;
  {
    // The braces end the rights object's lifetime right after the prune, before any outcome is
    // written.
    const HeldRights rights(authorizer);
    if (!rights.granted()) return failRepair("administrator rights were not granted");
    // keep has already been bounded to 0..100000 by the --prune option's transform, so the cast to
    // size_t keeps its value.
    pruned = pruneBackups(platform, authorizer, static_cast<size_t>(keep));
  }
  if (!pruned) return failRepair(pruned.error().sentence);
  std::cout << "kept the newest " << keep << " backups and the oldest\n";
  return 0;
}

int undoMode(Platform& platform, const RepairOptions& options) {
  UndoOptions undoOptions{.backup = options.undoId, .dryRun = true};
  // Checked first: a dry run, and the question, name the backup.
  SystemAuthorizer checker(platform);
  // The dry run resolves the given id, or an empty one, to a backup; chosen->backup is then read
  // as a file path.
  const Result<UndoDone> chosen = undoRepair(platform, checker, undoOptions);
  if (!chosen) return failRepair(chosen.error().sentence);
  const std::optional<std::string> bytes = platform.readFile(chosen->backup);
  const std::string location = currentLocationOf(bytes);
  if (options.dryRun) {
    std::cout << escapeControls("would restore " + chosen->backup + " (location \"" + location + "\")", false) << "\n";
    // When the live store cannot be read, it is compared as the parse of an empty string.
    const std::optional<std::string> live = platform.readFile(storeDestination(platform));
    for (const auto& line : describeChanges(parsePropertyList(live.value_or("")), parsePropertyList(*bytes)))
      std::cout << escapeControls(line, false) << "\n";
    return 0;
  }
  // confirmed() answers no without a terminal, so an undo without --yes stops here with status 1
  // when it runs non-interactively.
  if (!options.yes && !confirmed("Put back " + chosen->backup + " (location \"" + location + "\")?"))
    return failRepair("not confirmed; nothing was changed (use --yes to undo without asking)");
  SystemAuthorizer authorizer(platform);
  undoOptions.dryRun = false;
  // The real run gets the resolved file name instead of the original id, so it restores the backup
  // that the question named even when --undo was given no ID.
  undoOptions.backup = lastPathComponent(chosen->backup);
  const Result<UndoDone> restored = undoRepair(platform, authorizer, undoOptions);
  if (!restored) return failRepair(restored.error().sentence);
  std::cout << escapeControls("restored " + restored->store + " from " + chosen->backup, false) << "\n";
  // The warning comes after a successful restore, so the status stays 0.
  warnIfAny(restored->warning);
  return 0;
}

}  // namespace corvane::cli
