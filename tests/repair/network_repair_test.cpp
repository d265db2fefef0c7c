/*
 * Runs OnRepair and its helpers on in-memory copies of captured systems. Each MemoryCopiedSystem
 * serves as its own platform and logs every tool it runs, while CueAuthorizer grants or refuses
 * rights. The tests check the installed store against expected property lists and the exact order
 * of privileged steps. They also check that any failing step leaves the store as it was, which of
 * the release's tools reload name lookup and wait for the interfaces, and that restoring the
 * newest backup gives back the old store.
 */
#include "repair/network_repair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "repair/repair_test_support.h"
#include "repair/store_backup.h"

namespace corvane {
namespace {

using testing::applied;
using testing::CueAuthorizer;
using testing::MemoryCopiedSystem;
using testing::MemoryPlatform;
using testing::providerSettings;
using testing::readPlistFile;
using Texts = std::vector<std::string>;

using testing::kPlist;
using testing::kXml;

// The property list stored at a system path.
Value storeAt(const MemoryCopiedSystem& system, const std::string& systemPath) {
  // Parsed, so tests compare property-list values rather than the text the file holds.
  return parsePropertyList(system.read(systemPath));
}

// A tool run that failed with the given standard error.
ToolRun failedRun(std::string errorOutput = "") {
  // Marked as started with exit status 1, so callers see a tool that ran and failed, not one that
  // could not be run.
  ToolRun run;
  run.started = true;
  run.exitStatus = 1;
  run.errorOutput = std::move(errorOutput);
  return run;
}

// The tool log with the private folder's name replaced by "PRIVATE".
Texts steps(const MemoryCopiedSystem& system) {
  Texts lines = system.toolLog();
  for (auto& line : lines) line = std::regex_replace(line, std::regex("corvane-repair-[A-Za-z0-9]+"), "PRIVATE");
  return lines;
}

TEST(OnRepair, GrantedRepairInstallsTheExpectedStoreInOrder) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  // Kept to check that the backup holds the store as it was before the repair.
  const std::string before = system.read(kPlist);
  ProviderDatas settings = providerSettings();

  const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);

  ASSERT_TRUE(applied(outcome)) << sentenceOf(outcome);
  // The set the repair switches to; the log below runs scselect with it.
  EXPECT_EQ(outcome->setKey, "2");
  EXPECT_EQ(storeAt(system, kPlist),
            readPlistFile(std::string(CORVANE_TESTDATA) + "/repair/expected/repair-10.4-new-location.plist"));
  ASSERT_TRUE(outcome->backup);
  EXPECT_EQ(system.read(*outcome->backup), before);
  // The backup is named after the system's clock, which stands still in memory.
  const std::string backups = "ROOT/Library/Application Support/Corvane/backups";
  const std::string config = "ROOT/Library/Preferences/SystemConfiguration";
  // The backup is first copied under a hidden .new name and only then renamed, so an unfinished
  // copy never carries a backup's name. The private copy is given to root, moved beside the store
  // under a hidden name, and renamed over it. Then the location is switched, lookupd is signalled
  // with the process id from its pid file, and ipconfigd waits.
  EXPECT_EQ(
      steps(system),
      (Texts{"mkdir -p ROOT/Library/Application Support", "mkdir -p ROOT/Library/Application Support/Corvane",
             "mkdir -p " + backups,
             "cp -p " + config + "/preferences.plist " + backups + "/.corvane-preferences-20261210-160500-1.plist.new",
             "mv -f " + backups + "/.corvane-preferences-20261210-160500-1.plist.new " + backups +
                 "/preferences-20261210-160500-1.plist",
             "chown root TMP/PRIVATE/preferences.plist",
             "mv -f TMP/PRIVATE/preferences.plist " + config + "/.corvane-preferences.plist.new",
             "mv -f " + config + "/.corvane-preferences.plist.new " + config + "/preferences.plist", "scselect 2",
             "cat ROOT/var/run/lookupd.pid", "kill -HUP 197", "ipconfigd waitall"}));
  // The private folder the copy was built in is gone after the install.
  EXPECT_TRUE(system.temporaryFolderIsEmpty());
}

// On this capture the store is preferences.xml. The plist at the newer location must stay byte for
// byte, and the set key and lookupd process id are this capture's own.
TEST(OnRepair, TenTwoInstallsPreferencesXmlAndLeavesThePlistAlone) {
  MemoryCopiedSystem system("repair-10.2-existing-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  const std::string stray = system.read(kPlist);
  ProviderDatas settings = providerSettings();

  const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);

  ASSERT_TRUE(applied(outcome)) << sentenceOf(outcome);
  EXPECT_EQ(storeAt(system, kXml),
            readPlistFile(std::string(CORVANE_TESTDATA) + "/repair/expected/repair-10.2-existing-location.xml"));
  EXPECT_EQ(system.read(kPlist), stray);
  EXPECT_TRUE(outcome->backup.value_or("").ends_with(".xml"));
  const Texts log = steps(system);
  EXPECT_NE(std::find(log.begin(), log.end(), "scselect 1"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "kill -HUP 312"), log.end());
}

// For each way of failing, the live store must read as before and the sentence must not be empty.
// Tools named in forbiddenSteps must not appear in the log, which shows the repair stopped at the
// failure.
TEST(OnRepair, NothingChangesWhenAStepFails) {
  // Moves, but fails to move anything into the store's folder.
  const auto failOnStore = [](MemoryCopiedSystem& s) {
    s.putTool("/bin/mv", [&s](const std::vector<std::string>& args) {
      // mv is logged as "mv -f source destination", so args[2] is the destination. Moves into the
      // backups folder still succeed, while the move beside the store and the rename over it fail.
      if (args.size() > 2 && args[2].find("SystemConfiguration/") != std::string::npos) return failedRun();
      return s.act("mv", args);
    });
  };
  struct Case {
    std::string what;
    bool grant;
    std::function<void(MemoryCopiedSystem&)> spoil;
    // Tool names that must not start any log line. The check appends a space, so "mv" does not
    // match a longer tool name.
    Texts forbiddenSteps;
    std::string said;  // what the failure must quote from the tool's standard error
  } cases[] = {
      {"rights refused",
       false,
       [](MemoryCopiedSystem&) {},
       {"mkdir", "cp", "chown", "mv", "scselect", "kill", "ipconfigd"}},
      {"mkdir fails", true, [](MemoryCopiedSystem& s) { s.breakTool("/bin/mkdir"); }, {"chown", "mv", "scselect"}},
      {"cp fails", true, [](MemoryCopiedSystem& s) { s.breakTool("/bin/cp"); }, {"chown", "scselect"}},
      {"chown fails", true, [](MemoryCopiedSystem& s) { s.breakTool("/usr/sbin/chown"); }, {"scselect", "kill"}},
      {"mv fails", true, [](MemoryCopiedSystem& s) { s.breakTool("/bin/mv"); }, {"chown", "scselect", "kill"}},
      {"mv into the store folder fails", true, failOnStore, {"scselect", "kill"}},
      {"chown fails and says why",
       true,
       [](MemoryCopiedSystem& s) {
         s.putTool("/usr/sbin/chown",
                   [](const std::vector<std::string>&) { return failedRun("chown: not permitted\n"); });
       },
       {"scselect", "kill"},
       "chown: not permitted"},
  };
  for (auto& c : cases) {
    MemoryCopiedSystem system("repair-10.4-new-location");
    c.spoil(system);
    MemoryCopiedSystem& platform = system;  // the system is its own platform
    CueAuthorizer authorizer(platform, c.grant);
    const std::string before = system.read(kPlist);
    ProviderDatas settings = providerSettings();

    const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);

    EXPECT_FALSE(applied(outcome)) << c.what;
    EXPECT_FALSE(sentenceOf(outcome).empty()) << c.what;
    // Where said is left empty, find("") returns 0, so this check passes for those cases.
    EXPECT_NE(sentenceOf(outcome).find(c.said), std::string::npos) << c.what << ": " << sentenceOf(outcome);
    EXPECT_EQ(system.read(kPlist), before) << c.what;
    for (const auto& line : system.toolLog())
      for (const auto& tool : c.forbiddenSteps) EXPECT_FALSE(line.starts_with(tool + " ")) << c.what << ": " << line;
  }
}

TEST(OnRepair, UnbuildableCopyAsksForNoRights) {
  for (const bool removeStore : {true, false}) {
    MemoryCopiedSystem system("repair-10.4-new-location");
    MemoryCopiedSystem& platform = system;  // the system is its own platform
    if (removeStore)
      system.remove(kPlist);
    else
      platform.setTemporaryFolder(system.hostPath(kPlist));  // a file, not a folder
    CueAuthorizer authorizer(platform, true);
    ProviderDatas settings = providerSettings();
    const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);
    ASSERT_FALSE(outcome);
    // The builder refused: no store to build from, or no copy written.
    EXPECT_EQ(outcome.error().cause, removeStore ? "storeUnreadable" : "copyNotWritten");
    // Both failures come before rights are asked for, so no request was made and no tool ran.
    EXPECT_EQ(authorizer.requests, 0);
    EXPECT_TRUE(system.toolLog().empty());
  }
}

TEST(OnRepair, StoreThatDoesNotArriveIntactIsPutBack) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  // Moves, but damages the first file it moves over the live store.
  bool damaged = false;
  system.putTool("/bin/mv", [&system, &damaged](const std::vector<std::string>& args) {
    const ToolRun moved = system.act("mv", args);
    // A move that failed stays a plain failure and damages nothing.
    if (moved.exitStatus != 0) return failedRun();
    if (!damaged && args.size() > 2 && args[2].ends_with("/preferences.plist")) {
      system.writeHostFile(args[2], system.readHost(args[2]) + "junk\n");
      damaged = true;
    }
    return moved;
  });
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  const std::string before = system.read(kPlist);
  ProviderDatas settings = providerSettings();

  const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);

  EXPECT_FALSE(applied(outcome));
  EXPECT_NE(sentenceOf(outcome).find("put back"), std::string::npos) << sentenceOf(outcome);
  EXPECT_EQ(system.read(kPlist), before);
}

TEST(OnRepair, ArgumentsLongerThanTheBufferRefuseTheRepair) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  // An existing location whose set key is far too long for an argument.
  Value store = storeAt(system, kPlist);
  Dictionary set;
  set.set("UserDefinedName", "Quorvalin");
  // A set key of 5000 sevens makes the repair's arguments too long. The sentence quotes 4095, and
  // no rights were asked for, so the refusal comes before any privileged step.
  store.dictionary()->find("Sets")->dictionary()->set(std::string(5000, '7'), std::move(set));
  system.put(kPlist, toXmlPropertyList(store));
  const std::string before = system.read(kPlist);
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ProviderDatas settings = providerSettings();

  const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);

  EXPECT_FALSE(applied(outcome));
  EXPECT_NE(sentenceOf(outcome).find("4095"), std::string::npos);
  EXPECT_EQ(authorizer.requests, 0);
  EXPECT_EQ(system.read(kPlist), before);
}

// Only the kill depends on the pid file; cat and ipconfigd waitall always run. Blank lines, spaces
// and trailing words are skipped, so "  42  extra" gives 42. An empty file, a value of 1 or less,
// digits followed by letters, or a number too large gives no kill.
TEST(GetNetworkAgain, SignalsOnlyAUsableProcessId) {
  struct Case {
    std::string pidFile;
    std::string kill;  // "" for no kill
  } cases[] = {
      {"197\n", "kill -HUP 197"},
      {"  42  extra\n", "kill -HUP 42"},
      {"\n\n 77\n", "kill -HUP 77"},
      {"", ""},
      {"-1\n", ""},
      {"1\n", ""},
      {"0\n", ""},
      {"12abc\n", ""},
      {"99999999999\n", ""},
  };
  for (const auto& c : cases) {
    MemoryCopiedSystem system("repair-10.4-new-location");
    system.put("/var/run/lookupd.pid", c.pidFile);
    MemoryCopiedSystem& platform = system;  // the system is its own platform
    CueAuthorizer authorizer(platform, true);
    // getNetworkAgain is called on its own here, so rights are obtained first.
    ASSERT_TRUE(authorizer.obtainRights());
    getNetworkAgain(platform, authorizer);
    Texts expected{"cat ROOT/var/run/lookupd.pid"};
    if (!c.kill.empty()) expected.push_back(c.kill);
    expected.push_back("ipconfigd waitall");
    EXPECT_EQ(system.toolLog(), expected) << c.pidFile;
    // A reason goes to the verbose log exactly when no kill is sent.
    EXPECT_EQ(platform.logged.empty(), !c.kill.empty()) << c.pidFile;
    // Why lookupd was not signalled is no change of the repair's: verbose log only.
    EXPECT_TRUE(platform.systemLogged.empty()) << c.pidFile;
  }
}

// The steps after the install take the release's tools, and only hasten the
// change: a repair whose reload or wait fails is done, with a warning.
TEST(OnRepair, TheReloadAndTheWaitUseTheReleasesToolsAndOnlyWarn) {
  // Removed tools are deleted from the copy. Broken ones still run but fail, and their log lines
  // start with "broken" in place of the tool name.
  struct Case {
    std::string what, system;
    std::vector<std::string> removed, broken;
    Texts restart;        // the tool runs after the location switch
    std::string warning;  // "" for none, else a part of it
  } cases[] = {
      {"lookupd and ipconfigd",
       "repair-10.4-new-location",
       {},
       {},
       {"cat ROOT/var/run/lookupd.pid", "kill -HUP 197", "ipconfigd waitall"},
       ""},
      {"no lookup daemon to signal", "repair-10.12-wifi-no-lookupd", {}, {}, {"ipconfigd waitall"}, ""},
      {"mDNSResponder and ipconfig",
       "repair-14.4-apple-silicon",
       {},
       {},
       {"killall -HUP mDNSResponder", "ipconfig waitall"},
       ""},
      {"the wait fails",
       "repair-14.4-apple-silicon",
       {},
       {"/usr/sbin/ipconfig"},
       {"killall -HUP mDNSResponder", "broken waitall"},
       "the interfaces were not waited for: /usr/sbin/ipconfig failed (exit status 1)"},
      {"no wait tool at all",
       "repair-14.4-apple-silicon",
       {"/usr/sbin/ipconfig"},
       {},
       {"killall -HUP mDNSResponder"},
       "the interfaces were not waited for: /usr/sbin/ipconfig could not be run"},
      {"the reload fails",
       "repair-14.4-apple-silicon",
       {},
       {"/usr/bin/killall"},
       {"broken -HUP mDNSResponder", "ipconfig waitall"},
       "name lookup was not reloaded: /usr/bin/killall failed (exit status 1)"},
      {"both fail",
       "repair-14.4-apple-silicon",
       {},
       {"/usr/bin/killall", "/usr/sbin/ipconfig"},
       {"broken -HUP mDNSResponder", "broken waitall"},
       "name lookup was not reloaded: /usr/bin/killall failed (exit status 1); the interfaces were not waited for"},
      {"no mDNSResponder", "repair-14.4-apple-silicon", {"/usr/sbin/mDNSResponder"}, {}, {"ipconfig waitall"}, ""},
      {"ipconfigd fails",
       "repair-10.4-new-location",
       {},
       {"/usr/sbin/ipconfigd"},
       {"cat ROOT/var/run/lookupd.pid", "kill -HUP 197", "broken waitall"},
       "the interfaces were not waited for: /usr/sbin/ipconfigd failed (exit status 1)"},
      {"kill fails",
       "repair-10.4-new-location",
       {},
       {"/bin/kill"},
       {"cat ROOT/var/run/lookupd.pid", "broken -HUP 197", "ipconfigd waitall"},
       "name lookup was not reloaded: /bin/kill failed (exit status 1)"},
  };
  // Removing /usr/sbin/mDNSResponder skips the reload without a warning, while removing the wait
  // tool does warn. When both steps fail, the two warnings are joined with a semicolon.
  for (const auto& c : cases) {
    MemoryCopiedSystem system(c.system);
    for (const auto& tool : c.removed) system.remove(tool);
    for (const auto& tool : c.broken) system.breakTool(tool);
    MemoryCopiedSystem& platform = system;  // the system is its own platform
    CueAuthorizer authorizer(platform, true);
    ProviderDatas settings = providerSettings();
    const std::string before = system.read(kPlist);

    const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);

    EXPECT_TRUE(applied(outcome)) << c.what << ": " << sentenceOf(outcome);
    // A warning is not a failure: the sentence stays empty while outcome->warning carries the
    // text.
    EXPECT_EQ(sentenceOf(outcome), "") << c.what;
    EXPECT_NE(system.read(kPlist), before) << c.what;
    if (c.warning.empty())
      EXPECT_EQ(outcome->warning, "") << c.what;
    else
      EXPECT_NE(outcome->warning.find(c.warning), std::string::npos) << c.what << ": " << outcome->warning;
    const Texts log = system.toolLog();
    // Only the tool runs after "scselect" with the outcome's set key are compared, so the install
    // steps before it play no part here.
    const auto switched = std::find(log.begin(), log.end(), "scselect " + outcome->setKey);
    ASSERT_NE(switched, log.end()) << c.what;
    EXPECT_EQ(Texts(switched + 1, log.end()), c.restart) << c.what;
  }
}

// Takes the first whitespace-separated piece of the first line. A first line of only spaces gives
// "" even when a later line holds digits, as "\n   \n9" shows.
TEST(LookupdProcessId, FirstPieceOfFirstLine) {
  EXPECT_EQ(lookupdProcessId("123   \n456\n"), "123");
  EXPECT_EQ(lookupdProcessId("   123 456"), "123");
  EXPECT_EQ(lookupdProcessId("\n   \n9"), "");
  EXPECT_EQ(lookupdProcessId(""), "");
}

// Each capture is repaired, then the newest backup is restored directly. restoreBackup returns the
// store path it wrote to.
TEST(Undo, RestoringTheNewestBackupGivesBackTheOriginalStore) {
  for (const std::string name : {"repair-10.4-new-location", "repair-10.2-existing-location"}) {
    MemoryCopiedSystem system(name);
    MemoryCopiedSystem& platform = system;  // the system is its own platform
    CueAuthorizer authorizer(platform, true);
    const std::string store = name.find("10.2") != std::string::npos ? kXml : kPlist;
    const std::string before = system.read(store);
    ProviderDatas settings = providerSettings();
    ASSERT_TRUE(applied(OnRepair(platform, authorizer, settings))) << name;
    ASSERT_NE(system.read(store), before);

    // restoreBackup is called without undoRepair, so rights are obtained here first.
    ASSERT_TRUE(authorizer.obtainRights());
    const Result<std::string> restored = restoreBackup(platform, authorizer, newestBackup(platform));
    EXPECT_TRUE(restored.has_value()) << sentenceOf(restored);
    EXPECT_EQ(restored, store);
    EXPECT_EQ(system.read(store), before) << name;
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The 10.4 capture with its store moved to the older preferences.xml location. The repair builds
// from that file and installs the newer plist, leaving the xml as it was.
TEST(OnRepair, TenFourWithOnlyTheOlderStoreInstallsTheNewerFile) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  const std::string live = system.read(kPlist);
  // Makes the folder that holds kXml, so the rename below has a place to land.
  system.makeFolder(kXml.substr(0, kXml.rfind('/')));
  ASSERT_TRUE(system.renamePath(kPlist, kXml));
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ProviderDatas settings = providerSettings();

  const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);

  ASSERT_TRUE(applied(outcome)) << sentenceOf(outcome);
  EXPECT_EQ(outcome->backup, std::nullopt);  // there was no store file to keep at the destination
  EXPECT_TRUE(system.read(kXml) == live);
  EXPECT_EQ(storeAt(system, kPlist),
            readPlistFile(std::string(CORVANE_TESTDATA) + "/repair/expected/repair-10.4-new-location.plist"));
  // With nothing to back up, no backup folders or copy are made, so the first privileged step
  // gives the copy to root. The copy keeps the name preferences.xml.
  EXPECT_EQ(steps(system)[0], "chown root TMP/PRIVATE/preferences.xml");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A second repair runs on a store the first repair produced, after three services were switched
// active again. It must give back the first result exactly, keep the same set key and log nothing.
TEST(OnRepair, RepairingTheRepairedLocationAgainOnlyTurnsItsPortsOffAgain) {
  MemoryCopiedSystem system("repair-10.4-new-location");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ProviderDatas settings = providerSettings();
  ASSERT_TRUE(applied(OnRepair(platform, authorizer, settings)));
  const Value repaired = storeAt(system, kPlist);

  // The user switches the location's modem, FireWire and AirPort on again.
  Value store = repaired;
  // Sets __INACTIVE__ to 0 on services 7, 8 and 9, the ones the first repair turned off.
  for (const char* id : {"7", "8", "9"})
    store.dictionary()->find("NetworkServices")->dictionary()->find(id)->dictionary()->set("__INACTIVE__", 0);
  system.put(kPlist, toXmlPropertyList(store));
  // Cleared so that the check below sees only what the second repair logs.
  platform.logged.clear();

  const Result<RepairDone> again = OnRepair(platform, authorizer, settings);
  ASSERT_TRUE(applied(again)) << sentenceOf(again);
  EXPECT_EQ(again->setKey, "2");
  EXPECT_EQ(storeAt(system, kPlist), repaired);
  EXPECT_TRUE(platform.logged.empty());
}

}  // namespace
}  // namespace corvane
