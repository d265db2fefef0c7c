#pragma once
// Copies of the live configuration store, kept before the repair replaces it,
// and putting the newest one back.
//
// A backup is named after the store file it keeps and the UTC time it was
// made: "preferences-20261210-042515-1.plist" keeps
// /Library/Preferences/SystemConfiguration/preferences.plist, a ".xml" one the
// older /private/var/db/SystemConfiguration/preferences.xml. The last number
// tells apart backups made within the same second, whatever their store and
// kind. A backup kept by an undo (the store the undo replaced) ends in "-undo"
// before the extension.
//
// A backup's id is its time and number, "20261210-042515-1"; one that shares
// them with another (left by an earlier version, which numbered each store
// and kind apart) is known by its file name instead.
//
// Failure causes, beside the privileged steps' (privileged_step.h):
// "storeUnreadable", "inTheWay" (something other than a file a copy may
// replace is where it goes), "notIntact" (a copy does not hold what it was
// copied from), "backupUnreadable", "busy" and "lockFailed" (repair_lock.h).

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/authorizer.h"
#include "core/platform.h"
#include "core/result.h"
#include "repair/privileged_step.h"

namespace corvane {

inline constexpr std::string_view kBackupFolder = "/Library/Application Support/Corvane/backups";

struct BackupName {
  std::string storeFileName;  // "preferences.plist" or "preferences.xml"
  std::string stamp;          // "20261210-042515"
  long long sequence = 0;
  bool byUndo = false;  // kept by an undo rather than by a repair
};

std::string backupFileName(std::string_view storeFileName, std::time_t when, long long sequence, bool byUndo = false);
// Reads a backup's name; nullopt for any other file in the folder.
std::optional<BackupName> parseBackupFileName(std::string_view fileName);

// The store file a backup belongs to (a system path).
std::string storePathOfBackup(const BackupName& name);

// A temporary name in the same folder as the file at systemPath, so that
// moving it over that file is a rename: the file is never half-written.
std::string temporaryPathBeside(std::string_view systemPath);

// System path of the newest backup, or "" when there is none.
std::string newestBackup(const Platform& platform);

struct BackupEntry {
  std::string fileName;
  std::string path;  // system path
  BackupName name;
  std::string id;  // unique in the folder: "20261210-042515-1", else the file name
};

// The backups in the folder, oldest first, each with its id.
std::vector<BackupEntry> listBackups(const Platform& platform);

// The backup with this id or file name; nullopt when there is none.
std::optional<BackupEntry> findBackup(const Platform& platform, std::string_view idOrFileName);

// The oldest backup that reads as a configuration store (one an undo by its
// id could put back); nullopt when there is none.
std::optional<BackupEntry> oldestRestorableBackup(const Platform& platform);

// The backup the next undo puts back: walking from the newest, each backup
// kept by an undo stands for one repair already undone, so repeated undos
// walk back through the repairs. "" when every repair has been undone.
std::string backupToUndo(const Platform& platform);

// Why there is nothing for backupToUndo to give: there is no backup at all,
// or every repair has been undone (then naming the oldest backup that an
// undo by its id could still put back).
std::string nothingToUndo(const Platform& platform);

// True when bytes read as a configuration store: a property list whose root
// is a dictionary holding a Sets dictionary.
bool readsAsStore(const std::string& bytes);

// Removes, with administrator rights (rm -f), every backup except the newest
// keep ones and the oldest. Fails naming the first backup that could not be
// removed.
Result<> pruneBackups(Platform& platform, Authorizer& authorizer, size_t keep);

// Keeps a copy of the store file at storePath in the backup folder
// (privileged mkdir -p and cp -p under a temporary name, then mv), and checks
// that it holds the same bytes as the store. The backup's system path, or
// nullopt when there is no store file to keep.
Result<std::optional<std::string>> backupStore(Platform& platform, Authorizer& authorizer, std::string_view storePath,
                                               std::time_t when, bool byUndo = false);

// Puts a backup back over its store file: privileged cp -p beside the store
// under a temporary name, checked, then mv over the store, checked again.
// The restored store's system path.
Result<std::string> restoreBackup(Platform& platform, Authorizer& authorizer, std::string_view backupPath);

}  // namespace corvane
