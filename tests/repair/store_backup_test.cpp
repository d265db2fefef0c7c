/*
 * Tests the store backups. A backup's file name is built from the store's file name, the time and
 * a sequence number, parsed back to the store it came from, and ordered to find the newest.
 * backupStore copies a store into kBackupFolder through the authorizer, numbering backups made in
 * one second so each has an id of its own; listBackups and findBackup know a backup by that id, or
 * by its whole file name where earlier numbering left ids shared. A second group runs the real
 * HostPlatform over a copied system on disk, its clock held at kWhen, and checks that a symbolic
 * link planted at any path a repair or undo writes stops the run before anything is written.
 */
#include "repair/store_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/host_platform.h"
#include "repair/network_repair.h"
#include "repair/repair_test_support.h"

namespace corvane {
namespace {

using testing::CueAuthorizer;
using testing::MemoryCopiedSystem;

const std::time_t kWhen = 1796877915;  // 2026-12-10 04:45:15 UTC

// The name is the store's base name, the time as eight digits, a dash and six digits, then a dash,
// the sequence and the store's own extension.
TEST(BackupName, FormatsTheTimeAndTheStoreFile) {
  EXPECT_EQ(backupFileName("preferences.plist", kWhen, 1), "preferences-20261210-044515-1.plist");
  EXPECT_EQ(backupFileName("preferences.xml", kWhen, 12), "preferences-20261210-044515-12.xml");
}

// Only that exact shape parses: an eight-digit and a six-digit time field and a numeric sequence.
// The extension picks the store: .plist for the Library store, .xml for the older one. Staging
// names, a missing sequence, a short date and a non-numeric sequence are refused.
TEST(BackupName, ParsesOnlyBackups) {
  struct Case {
    std::string file;
    bool backup;
    std::string store;
  } cases[] = {
      {"preferences-20261210-044515-1.plist", true, "/Library/Preferences/SystemConfiguration/preferences.plist"},
      {"preferences-20261210-044515-3.xml", true, "/private/var/db/SystemConfiguration/preferences.xml"},
      {".corvane-preferences-20261210-044515-1.plist.new", false, ""},
      {"preferences-20261210-044515.plist", false, ""},
      {"preferences-2026121-044515-1.plist", false, ""},
      {"preferences-20261210-044515-x.plist", false, ""},
      {"notes.txt", false, ""},
  };
  for (const auto& c : cases) {
    const auto name = parseBackupFileName(c.file);
    EXPECT_EQ(name.has_value(), c.backup) << c.file;
    if (name) {
      EXPECT_EQ(storePathOfBackup(*name), c.store) << c.file;
    }
  }
}

// A later time wins over any sequence; within one second, sequences compare as numbers, so 10
// beats 2. Files that are not backups are ignored, and an empty folder gives "".
TEST(NewestBackup, LatestTimeThenHighestSequence) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  EXPECT_EQ(newestBackup(platform), "");
  const std::string folder = std::string(kBackupFolder);
  for (const char* file : {"preferences-20261210-044515-2.plist", "preferences-20261210-044515-10.plist",
                           "preferences-20261209-235959-99.plist", "zz-notes.txt"})
    system.put(folder + "/" + file, "x");
  EXPECT_EQ(newestBackup(platform), folder + "/preferences-20261210-044515-10.plist");
}

TEST(BackupStore, KeepsTheStoreAndNumbersBackupsOfTheSameSecond) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ASSERT_TRUE(authorizer.obtainRights());
  const std::string store = "/Library/Preferences/SystemConfiguration/preferences.plist";

  // Two backups in the same second take sequences 1 and 2 instead of overwriting each other.
  const Result<std::optional<std::string>> first = backupStore(platform, authorizer, store, kWhen);
  const Result<std::optional<std::string>> second = backupStore(platform, authorizer, store, kWhen);
  ASSERT_TRUE(first.has_value()) << sentenceOf(first);
  ASSERT_TRUE(second.has_value()) << sentenceOf(second);
  EXPECT_EQ(*first, std::string(kBackupFolder) + "/preferences-20261210-044515-1.plist");
  EXPECT_EQ(*second, std::string(kBackupFolder) + "/preferences-20261210-044515-2.plist");
  // The backup holds the store's bytes exactly.
  EXPECT_EQ(system.read(first->value_or("")), system.read(store));

  // A store that does not exist is no failure: the result succeeds and holds no path.
  const Result<std::optional<std::string>> missing =
      backupStore(platform, authorizer, "/private/var/db/SystemConfiguration/preferences.xml", kWhen);
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(*missing, std::nullopt);
}

TEST(BackupIds, BackupsOfOneSecondHaveIdsOfTheirOwn) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ASSERT_TRUE(authorizer.obtainRights());
  const std::string folder(kBackupFolder);
  const std::string store = "/Library/Preferences/SystemConfiguration/preferences.plist";
  // A store of the older kind, backed up in the same second, takes a number of its own.
  const std::string oldStore = "/private/var/db/SystemConfiguration/preferences.xml";
  system.put(oldStore, system.read(store));
  // Four backups in one second, across both stores and both kinds, are numbered 1 to 4 in a single
  // sequence.
  for (const auto& [path, byUndo] :
       std::vector<std::pair<std::string, bool>>{{store, false}, {store, true}, {oldStore, false}, {store, false}})
    ASSERT_TRUE(backupStore(platform, authorizer, path, kWhen, byUndo).has_value()) << path;

  std::vector<std::string> ids;
  for (const BackupEntry& backup : listBackups(platform)) ids.push_back(backup.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"20261210-044515-1", "20261210-044515-2", "20261210-044515-3",
                                           "20261210-044515-4"}));
  EXPECT_EQ(findBackup(platform, "20261210-044515-3")->fileName, "preferences-20261210-044515-3.xml");
  // A whole file name also finds a backup; the undo backup's id leaves out the store name and the
  // undo mark.
  EXPECT_EQ(findBackup(platform, "preferences-20261210-044515-2-undo.plist")->id, "20261210-044515-2");
  // An unused number, or an id without its sequence, finds nothing.
  EXPECT_FALSE(findBackup(platform, "20261210-044515-5"));
  EXPECT_FALSE(findBackup(platform, "20261210-044515"));
}

TEST(BackupIds, BackupsOfEarlierVersionsSharingTimeAndNumberAreKnownByTheirNames) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  const std::string folder(kBackupFolder);
  // Earlier versions numbered each store and kind apart.
  for (const char* file : {"preferences-20261210-044515-1.plist", "preferences-20261210-044515-1-undo.plist",
                           "preferences-20261210-044515-1.xml", "preferences-20261211-092254-1.plist"})
    system.put(folder + "/" + file, "x");
  std::map<std::string, std::string> idOf;
  for (const BackupEntry& backup : listBackups(platform)) idOf[backup.fileName] = backup.id;
  EXPECT_EQ(idOf, (std::map<std::string, std::string>{
                      {"preferences-20261210-044515-1.plist", "preferences-20261210-044515-1.plist"},
                      {"preferences-20261210-044515-1-undo.plist", "preferences-20261210-044515-1-undo.plist"},
                      {"preferences-20261210-044515-1.xml", "preferences-20261210-044515-1.xml"},
                      {"preferences-20261211-092254-1.plist", "20261211-092254-1"}}));
  EXPECT_FALSE(findBackup(platform, "20261210-044515-1")) << "names no one backup";
  EXPECT_EQ(findBackup(platform, "preferences-20261210-044515-1.xml")->path,
            folder + "/preferences-20261210-044515-1.xml");
}

TEST(BackupIds, NothingToUndoNamesTheOldestBackupThatCanBePutBack) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  const std::string folder(kBackupFolder);
  EXPECT_EQ(nothingToUndo(platform), "there is no backup of the store to restore in " + folder);
  const std::string store = system.read("/Library/Preferences/SystemConfiguration/preferences.plist");
  // The oldest backup holds bytes that are no store, so it is passed over; the one named is the
  // first good backup, and the two undo backups after it leave backupToUndo empty.
  system.put(folder + "/preferences-20261209-000000-1.plist", "damaged");
  system.put(folder + "/preferences-20261210-044515-1.plist", store);
  system.put(folder + "/preferences-20261210-044515-2-undo.plist", store);
  system.put(folder + "/preferences-20261210-044515-3-undo.plist", store);
  EXPECT_EQ(backupToUndo(platform), "");
  EXPECT_EQ(nothingToUndo(platform),
            "nothing is left to undo: every repair has been undone; the oldest backup that can still be put back is "
            "20261210-044515-1 (--undo 20261210-044515-1)");
}

TEST(BackupStore, RefusesALinkedBackupFolder) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ASSERT_TRUE(authorizer.obtainRights());
  // The backup folder is a link to /private/tmp; backupStore must fail before it runs any cp.
  system.putLink(kBackupFolder, "/private/tmp");

  const Result<std::optional<std::string>> result =
      backupStore(platform, authorizer, "/Library/Preferences/SystemConfiguration/preferences.plist", kWhen);
  EXPECT_FALSE(result.has_value());
  for (const auto& line : system.toolLog()) EXPECT_FALSE(line.starts_with("cp ")) << line;
}

TEST(RestoreBackup, RefusesWithoutRightsAndLeavesTheStore) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  // The authorizer is made refusing, so obtainRights cannot give rights; restoreBackup must fail
  // and leave the store's bytes as they were.
  CueAuthorizer authorizer(platform, false);
  const std::string store = "/Library/Preferences/SystemConfiguration/preferences.plist";
  const std::string before = system.read(store);
  system.put(std::string(kBackupFolder) + "/preferences-20261210-044515-1.plist", "other");
  authorizer.obtainRights();
  EXPECT_FALSE(restoreBackup(platform, authorizer, newestBackup(platform)).has_value());
  EXPECT_EQ(system.read(store), before);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

using testing::CopiedSystem;
using testing::kPlist;
using testing::readHostFile;
using testing::TempFolder;

// The real platform on a copied system, its clock standing still.
class StillClockPlatform : public HostPlatform {
 public:
  // Pauses and the system log are off; only now is overridden, so every name the run makes uses
  // kWhen, and backupFileName with kWhen and 1 is the name a repair takes.
  explicit StillClockPlatform(const std::string& root)
      : HostPlatform({.root = root, .pauses = false, .syslog = false}) {}
  std::time_t now() const override { return kWhen; }
};

// Every file under a host folder with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    files[entry.path().string()] = entry.is_regular_file() ? readHostFile(entry.path()) : "";
  return files;
}

// Each case plants a link at one path a repair or undo would write, pointing into an outside
// temporary folder: at the folder itself when inside is empty, else at a path not yet there. The
// run must fail naming that link, leave the store as it was, and leave the outside folder holding
// only its keep file.
TEST(RepairLinks, APlantedLinkAtAnyWritePathIsRefusedAndNothingIsWritten) {
  const std::string support = "/Library/Application Support";
  const std::string backups(kBackupFolder);
  const std::string staged = "/Library/Preferences/SystemConfiguration/.corvane-preferences.plist.new";
  const std::string backupName = backupFileName("preferences.plist", kWhen, 1);
  const std::string undone = "preferences-20261201-000000-1.plist";  // what the undo puts back
  struct Case {
    bool undo;
    std::string link;    // a system path
    std::string inside;  // what the link points at in the outside folder
  } cases[] = {
      {false, support, ""},
      {false, support + "/Corvane", ""},
      {false, backups, ""},
      {false, backups + "/.corvane-" + backupName + ".new", "/partial"},
      {false, backups + "/" + backupName, "/backup"},
      {false, staged, "/staged"},
      {true, staged, "/staged"},
      {true, backups + "/" + backupFileName("preferences.plist", kWhen, 2, true), "/kept"},
  };
  for (const Case& c : cases) {
    const std::string what = (c.undo ? "undo, " : "repair, ") + c.link;
    CopiedSystem system("repair-10.4-new-location");
    TempFolder outside;
    outside.write("keep", "outside");
    // For undo cases, the backup to put back is written first.
    if (c.undo) system.write(backups + "/" + undone, system.read(kPlist));
    if (c.undo) system.write(backups + "/" + backupName, system.read(kPlist));  // the name the undo skips
    std::filesystem::create_directories(std::filesystem::path(system.host(c.link)).parent_path());
    // The link is made on the host, so the real platform meets it as it would on a real system.
    std::filesystem::create_symlink(outside.path() + c.inside, system.host(c.link));
    const std::string store = system.read(kPlist);
    StillClockPlatform platform(system.root());
    testing::CueAuthorizer authorizer(platform, true);

    std::string failure;
    if (c.undo) {
      failure = sentenceOf(undoRepair(platform, authorizer, {.backup = undone}));
    } else {
      ProviderDatas settings = testing::providerSettings();
      failure = sentenceOf(OnRepair(platform, authorizer, settings));
    }
    // The failure sentence must name the link by its system path.
    EXPECT_NE(failure.find(c.link + " is a symbolic link"), std::string::npos) << what << ": " << failure;
    EXPECT_EQ(system.read(kPlist), store) << what;
    EXPECT_EQ(filesUnder(outside.path()), (std::map<std::string, std::string>{{outside.path() + "/keep", "outside"}}))
        << what;
  }
}

}  // namespace
}  // namespace corvane
