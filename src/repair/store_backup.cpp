/*
 * Names, lists, makes and restores timestamped backups of the network configuration store in the
 * backup folder. A backup's file name carries the store's base name, a UTC stamp, a sequence
 * number and an optional undo mark; parseBackupFileName reads these back so listBackups can sort
 * the backups oldest first and give each an id. backupStore and restoreBackup both copy through a
 * hidden staging name with privileged steps, check each target path for links first, and compare
 * the result byte for byte. pruneBackups and the undo helpers work on the sorted list.
 */
#include "repair/store_backup.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/plist_io.h"
#include "core/text.h"
#include "inspect/get_port.h"
#include "repair/repair_lock.h"

namespace corvane {

namespace {

// Empty text counts as not digits, so an empty part of a backup name fails the parse.
bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A privileged copy writes through a link in its place: a name it copies to
// is new, or a plain file left by an earlier run.
Result<> freeToCopyTo(const Platform& platform, const std::string& target, bool mayExist) {
  // A plain file passes only when mayExist is set; a link is judged by linkOnPath, and a folder or
  // any other kind of entry fails as "inTheWay".
  const EntryKind kind = platform.entryKind(target);
  if (kind == EntryKind::missing || (mayExist && kind == EntryKind::file)) return {};
  if (kind == EntryKind::link) return linkOnPath(platform, target);
  return fail("inTheWay", "something is in the way at " + target);
}

}  // namespace

// The store name is split at its last dot, so "preferences.xml" with sequence 3 and byUndo becomes
// "preferences-STAMP-3-undo.xml", where STAMP is the UTC time as YYYYmmdd-HHMMSS.
std::string backupFileName(std::string_view storeFileName, std::time_t when, long long sequence, bool byUndo) {
  std::tm utc{};
  ::gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const size_t dot = storeFileName.rfind('.');
  return std::string(storeFileName.substr(0, dot)) + "-" + stamp + "-" + std::to_string(sequence) +
         (byUndo ? "-undo" : "") + std::string(storeFileName.substr(dot));
}

// Reverses backupFileName for either store name. The middle must be an 8-digit date, a 6-digit
// time and a sequence of at most 9 digits, so stoll cannot overflow. The undo mark is accepted
// only as a fourth part.
std::optional<BackupName> parseBackupFileName(std::string_view fileName) {
  for (std::string_view store : {"preferences.plist", "preferences.xml"}) {
    const std::string_view base = store.substr(0, store.rfind('.'));
    const std::string_view extension = store.substr(store.rfind('.'));
    if (!fileName.starts_with(std::string(base) + "-") || !fileName.ends_with(extension)) continue;
    const std::string_view middle =
        fileName.substr(base.size() + 1, fileName.size() - base.size() - 1 - extension.size());
    std::vector<std::string> parts = splitText(middle, "-");
    const bool byUndo = parts.size() == 4 && parts[3] == "undo";
    if (byUndo) parts.pop_back();
    // The fixed widths make the joined stamp sort by time when compared as text.
    if (parts.size() != 3 || parts[0].size() != 8 || parts[1].size() != 6 || parts[2].size() > 9) continue;
    if (!allDigits(parts[0]) || !allDigits(parts[1]) || !allDigits(parts[2])) continue;
    return BackupName{std::string(store), parts[0] + "-" + parts[1], std::stoll(parts[2]), byUndo};
  }
  return std::nullopt;
}

// A .plist backup goes back to kStorePath; every other backup goes to kOldStorePath.
std::string storePathOfBackup(const BackupName& name) {
  return std::string(name.storeFileName == "preferences.plist" ? kStorePath : kOldStorePath);
}

// The staging name sits in the same folder as the target, so the final mv renames within one
// folder.
std::string temporaryPathBeside(std::string_view systemPath) {
  return folderOfPath(systemPath) + "/.corvane-" + lastPathComponent(systemPath) + ".new";
}

std::string newestBackup(const Platform& platform) {
  std::optional<BackupName> newest;
  std::string newestFile;
  for (const auto& file : platform.listFolder(kBackupFolder)) {
    const auto name = parseBackupFileName(file);
    if (!name) continue;
    // On an equal stamp and sequence, the file listed first stays the newest.
    if (!newest || std::tie(name->stamp, name->sequence) > std::tie(newest->stamp, newest->sequence)) {
      newest = name;
      newestFile = file;
    }
  }
  return newest ? std::string(kBackupFolder) + "/" + newestFile : std::string();
}

std::vector<BackupEntry> listBackups(const Platform& platform) {
  std::vector<BackupEntry> backups;
  std::map<std::string, int> timesUsed;
  for (const auto& file : platform.listFolder(kBackupFolder))
    if (const auto name = parseBackupFileName(file)) {
      const std::string id = name->stamp + "-" + std::to_string(name->sequence);
      ++timesUsed[id];
      backups.push_back({file, std::string(kBackupFolder) + "/" + file, *name, id});
    }
  // A shared time and number names no one backup: its file name does.
  for (BackupEntry& backup : backups)
    if (timesUsed[backup.id] > 1) backup.id = backup.fileName;
  // The file name breaks ties, so the order does not depend on the folder listing.
  std::sort(backups.begin(), backups.end(), [](const BackupEntry& a, const BackupEntry& b) {
    return std::tie(a.name.stamp, a.name.sequence, a.fileName) < std::tie(b.name.stamp, b.name.sequence, b.fileName);
  });
  return backups;
}

std::optional<BackupEntry> findBackup(const Platform& platform, std::string_view idOrFileName) {
  for (const BackupEntry& backup : listBackups(platform))
    if (backup.id == idOrFileName || backup.fileName == idOrFileName) return backup;
  return std::nullopt;
}

std::optional<BackupEntry> oldestRestorableBackup(const Platform& platform) {
  for (const BackupEntry& backup : listBackups(platform))
    if (const auto bytes = platform.readFile(backup.path); bytes && readsAsStore(*bytes)) return backup;
  return std::nullopt;
}

// The walk goes from the newest backup to the oldest. Each undo backup cancels the next older
// repair backup. For example, with A, B and U (undo) listed oldest first, U cancels B and A is
// returned. An empty string means every repair is cancelled.
std::string backupToUndo(const Platform& platform) {
  const std::vector<BackupEntry> backups = listBackups(platform);
  size_t undone = 0;
  for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
    if (it->name.byUndo) {
      ++undone;
    } else if (undone > 0) {
      --undone;
    } else {
      return it->path;
    }
  }
  return "";
}

std::string nothingToUndo(const Platform& platform) {
  const std::string folder(kBackupFolder);
  if (listBackups(platform).empty()) return "there is no backup of the store to restore in " + folder;
  const std::optional<BackupEntry> oldest = oldestRestorableBackup(platform);
  if (!oldest) return "nothing is left to undo, and no backup in " + folder + " reads as a configuration store";
  return "nothing is left to undo: every repair has been undone; the oldest backup that can still be put back is " +
         oldest->id + " (--undo " + oldest->id + ")";
}

bool readsAsStore(const std::string& bytes) {
  const Value store = parsePropertyList(bytes);
  return store.isDictionary() && store["Sets"].isDictionary();
}

Result<> pruneBackups(Platform& platform, Authorizer& authorizer, size_t keep) {
  const Result<RepairLock> lock = takeRepairLock(platform);
  if (!lock) return fail(lock.error());
  const std::vector<BackupEntry> backups = listBackups(platform);
  // Index 0, the oldest backup, is never removed, and the newest keep backups stay. With 10
  // backups and keep 3, indexes 1 to 6 are removed. The first failure stops the loop.
  for (size_t i = 1; i + keep < backups.size(); ++i) {
    Result<> removed = runStepOnPaths(platform, authorizer, "/bin/rm", {"-f"}, {backups[i].path});
    // rm -f reports success on a missing file, so a file still present afterwards is treated as a
    // failure.
    if (removed && platform.exists(backups[i].path)) removed = fail("stepFailed", backups[i].path + " is still there");
    if (!removed)
      return fail(removed.error().cause,
                  "the backup " + backups[i].path + " could not be removed: " + removed.error().sentence);
  }
  return {};
}

Result<std::optional<std::string>> backupStore(Platform& platform, Authorizer& authorizer, std::string_view storePath,
                                               std::time_t when, bool byUndo) {
  // A missing store is a success with no backup path.
  if (!platform.exists(storePath)) return std::optional<std::string>();
  const auto storeBytes = platform.readFile(storePath);
  if (!storeBytes)
    return fail("storeUnreadable", "the store " + std::string(storePath) + " cannot be read to keep a copy of it");

  const std::string storeFile = lastPathComponent(storePath);
  const auto pathOf = [&](long long sequence, bool undo) {
    return std::string(kBackupFolder) + "/" + backupFileName(storeFile, when, sequence, undo);
  };
  // The sequence is free under every store's and kind's name, so the order
  // stays clear and the time and number are the backup's id.
  const auto taken = [&](long long sequence) {
    for (std::string_view anyStore : {"preferences.plist", "preferences.xml"})
      for (bool undo : {false, true})
        if (platform.exists(std::string(kBackupFolder) + "/" + backupFileName(anyStore, when, sequence, undo)))
          return true;
    return false;
  };
  long long sequence = 1;
  while (taken(sequence)) ++sequence;
  const std::string backupPath = pathOf(sequence, byUndo);
  const std::string partial = temporaryPathBeside(backupPath);

  // Each folder made one level at a time, and every path checked for links
  // before each step: the privileged tools would follow them out of the root.
  Result<> kept = makeFoldersStepwise(platform, authorizer, kBackupFolder);
  if (kept) kept = freeToCopyTo(platform, partial, false);
  if (kept) kept = runStepOnPaths(platform, authorizer, "/bin/cp", {"-p"}, {std::string(storePath), partial});
  if (kept) kept = freeToCopyTo(platform, backupPath, false);
  if (kept) kept = runStepOnPaths(platform, authorizer, "/bin/mv", {"-f"}, {partial, backupPath});
  // The comparison is with the bytes read before the copy, so a store that changed in between
  // fails as "notIntact".
  if (kept && platform.readFile(backupPath) != storeBytes)
    kept = fail("notIntact", "the copy " + backupPath + " does not hold the store as it was");
  if (!kept) return fail(kept.error());
  return backupPath;
}

Result<std::string> restoreBackup(Platform& platform, Authorizer& authorizer, std::string_view backupPath) {
  const auto name = parseBackupFileName(lastPathComponent(backupPath));
  const auto backupBytes = platform.readFile(backupPath);
  if (!name || !backupBytes)
    return fail("backupUnreadable", "the backup " + std::string(backupPath) + " cannot be read");
  const std::string storePath = storePathOfBackup(*name);
  const std::string staged = temporaryPathBeside(storePath);

  // The staging name may hold a plain file left by a run that was stopped.
  Result<> restored = freeToCopyTo(platform, staged, true);
  if (restored) restored = runStepOnPaths(platform, authorizer, "/bin/cp", {"-p"}, {std::string(backupPath), staged});
  if (restored && platform.readFile(staged) != backupBytes)
    restored = fail("notIntact", "the copy of the backup beside the store is not the backup");
  if (restored) restored = runStepOnPaths(platform, authorizer, "/bin/mv", {"-f"}, {staged, storePath});
  if (restored && platform.readFile(storePath) != backupBytes)
    restored = fail("notIntact", "the restored store " + storePath + " is not the backup");
  if (!restored) return fail(restored.error());
  return storePath;
}

}  // namespace corvane
