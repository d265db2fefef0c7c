#pragma once
// The network repair as the controller sees it: build the repair location in
// a private copy of the store, obtain administrator rights, keep a backup of
// the live store, install the copy (chown, then mv beside the store and a
// rename over it), switch to the location, make name lookup reload and wait
// for the interfaces.
//
// Safe by construction: nothing is installed unless the copy was built and
// read back, differs from the live store, the rights were granted and the
// live store was backed up; a privileged step or location switch that fails
// ends the repair with the live store as it was. The name-lookup reload and
// the wait come after the change and only hasten it: their failure is a
// warning beside a repair that is done.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "core/authorizer.h"
#include "core/platform.h"
#include "core/result.h"
#include "inspect/tool_readings.h"
#include "provider/provider_datas.h"
#include "repair/privileged_step.h"

namespace corvane {

inline constexpr const char* kRepairLocationName = "Quorvalin";
inline constexpr std::string_view kLookupdPidPath = "/var/run/lookupd.pid";
// The interface wait's tools: ipconfigd on the early releases, ipconfig after.
inline constexpr std::string_view kIpconfigdPath = "/usr/sbin/ipconfigd";
inline constexpr std::string_view kIpconfigPath = "/usr/sbin/ipconfig";
// The releases without lookupd answer names through mDNSResponder, which
// reloads its settings and empties its cache on a hang-up signal.
inline constexpr std::string_view kMDNSResponderPath = "/usr/sbin/mDNSResponder";
inline constexpr std::string_view kKillallPath = "/usr/bin/killall";

// What a repair that did not fail did.
struct RepairDone {
  // The store already holds what the repair would write: nothing was done.
  // Otherwise the repaired store was installed and the location switched to.
  bool alreadyMatches = false;
  std::string setKey;
  std::optional<std::string> backup;  // system path of the kept store, when there was one
  // The best-effort steps after the install that failed (the name-lookup
  // reload, the interface wait), one line; "" when none did. The repair stands.
  std::string warning;
};

// The store file the repair replaces: preferences.plist from 10.3 on,
// preferences.xml before (a system path).
std::string storeDestination(const Platform& platform);

// The whole repair with the location "Quorvalin". Done only when the
// repaired store was installed and the location switched to, or the store
// already matches. The port in use is judged from readings when given (the
// checks' answers of ps and ifconfig), else from the tools' own answers.
// Fails with "noProviderSettings", as the builder (SetupNetwork::DoSetup),
// the lock (repair_lock.h) or a privileged step does, with "noPrivileges"
// when the rights are refused, "storeRewritten" when another program changed
// the store meanwhile, "notIntact" or "switchFailed"; the live store is then
// as it was, or its backup was put back (the sentence says which).
Result<RepairDone> OnRepair(Platform& platform, Authorizer& authorizer, const ProviderDatas& settings,
                            ToolReadings* readings = nullptr);

// The install in two steps. The first, with the store untouched on failure:
// privileged chown root of the copy at copyPath (a host path) holding
// copyBytes, and mv to a temporary name beside the store; fails when either
// fails or the copy does not arrive intact. Given storeBefore (the store's
// bytes when the copy was built; nullopt for no file), fails
// ("storeRewritten") when the store holds anything else then: another
// program has rewritten it.
Result<> stageRepairedCopy(Platform& platform, Authorizer& authorizer, const std::string& copyPath,
                           const std::string& copyBytes, const std::optional<std::string>* storeBefore = nullptr);

// The second: moves the staged copy over the store, checks that the
// installed store holds copyBytes and switches to the location with
// scselect. Fails when the mv fails, the installed store is not the copy or
// the switch fails (scselect missing or exiting non-zero); the store may
// have been replaced then, and needs putting back.
Result<> ApplyConfiguration(Platform& platform, Authorizer& authorizer, const std::string& copyBytes,
                            const std::string& setKey);

// Runs scselect with the set key; fails ("switchFailed") saying why the switch failed.
Result<> switchLocation(Platform& platform, const std::string& setKey);

// Makes name lookup reload and waits for the interfaces, each the release's
// way, with administrator rights: lookupd gets kill -HUP with the process id
// from /var/run/lookupd.pid; without that file, where the system has
// mDNSResponder, killall -HUP mDNSResponder; with neither nothing is
// signalled. The wait is ipconfigd waitall, or ipconfig waitall on a system
// without ipconfigd. Both are best effort, the store is installed by then:
// what failed is logged and returned as a warning, one line ("" when both
// went well).
std::string getNetworkAgain(Platform& platform, Authorizer& authorizer);

struct UndoOptions {
  std::string backup;   // a backup's id or file name; "" for the one the walk gives
  bool dryRun = false;  // check and name the backup, change nothing
};

// What an undo put back (with dryRun, would put back).
struct UndoDone {
  std::string backup;  // system path of the backup
  std::string store;   // system path of the store it replaces
  // The reload and the wait that failed, as RepairDone's; the undo stands.
  std::string warning;
};

// Puts a backup back over its store with administrator rights, keeping the
// store it replaces as a backup of its own, then runs the restart steps of a
// repair: the switch to the location the backup names as current, the lookup
// daemon's reload and the wait for the interfaces. Without options.backup the
// backup is backupToUndo's, so repeated undos walk back through the repairs.
// A backup that does not read as a configuration store is refused. Fails
// when there is no backup ("noBackup"), it is damaged ("backupDamaged"), no
// rights ("noPrivileges"), or a step fails (the store is then left, or put
// back, as it was; the sentence says which). The reload and the wait are
// best effort as in a repair: their failure is the result's warning.
Result<UndoDone> undoRepair(Platform& platform, Authorizer& authorizer, const UndoOptions& options = {});

// The process id in the lookup daemon's pid file: the first non-empty piece,
// split at single spaces, of the first non-empty line; "" when there is none.
std::string lookupdProcessId(std::string_view pidFileText);

// True for a decimal process id above 1 that fits a pid ("-1" or "0" would
// signal a whole group of processes).
bool isUsableProcessId(std::string_view pid);

}  // namespace corvane
