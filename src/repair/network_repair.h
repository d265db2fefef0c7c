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

struct RepairOutcome {
  bool applied = false;  // the repaired store was installed
  // The store already holds what the repair would write: nothing was done.
  bool alreadyMatches = false;
  std::string setKey;
  std::string backup;  // system path of the kept store ("" when there was none)
  // Why the repair was not applied, one line; empty when it was.
  std::string failure;
  // With applied: the best-effort steps after the install that failed (the
  // name-lookup reload, the interface wait), one line; the repair stands.
  std::string warning;
};

// The store file the repair replaces: preferences.plist from 10.3 on,
// preferences.xml before (a system path).
std::string storeDestination(const Platform& platform);

// The whole repair with the location "Quorvalin". applied is true only when
// the repaired store was installed and the location switched to. The port in
// use is judged from readings when given (the checks' answers of ps and
// ifconfig), else from the tools' own answers.
RepairOutcome OnRepair(Platform& platform, Authorizer& authorizer, ProviderDatas& settings,
                       ToolReadings* readings = nullptr);

// Installs the copy at copyPath (a host path) holding copyBytes: privileged
// chown root, mv to a temporary name beside the store, mv over the store;
// then checks the installed store and switches to the location with
// scselect. Fails, with the live store unchanged, when chown or either mv
// fails; fails when the installed store does not hold copyBytes or the switch
// fails (scselect missing or exiting non-zero). Given
// storeBefore (the store's bytes when the copy was built; nullopt for no
// file), fails with the store untouched when it holds anything else just
// before the copy is moved over it: another program has rewritten it. On
// failure, path is the store's once the move over it has been attempted (the
// store may then need putting back), empty before.
StepResult ApplyConfiguration(Platform& platform, Authorizer& authorizer, const std::string& copyPath,
                              const std::string& copyBytes, const std::string& setKey,
                              const std::optional<std::string>* storeBefore = nullptr);

// Runs scselect with the set key; "" on success, else why the switch failed.
std::string switchLocation(Platform& platform, const std::string& setKey);

// Makes name lookup reload and waits for the interfaces, each the release's
// way, with administrator rights: lookupd gets kill -HUP with the process id
// from /var/run/lookupd.pid; without that file, where the system has
// mDNSResponder, killall -HUP mDNSResponder; with neither nothing is
// signalled. The wait is ipconfigd waitall, or ipconfig waitall on a system
// without ipconfigd. Both are best effort, the store is installed by then:
// what failed is logged and returned as a warning (failure stays empty).
StepResult getNetworkAgain(Platform& platform, Authorizer& authorizer);

struct UndoOptions {
  std::string backup;   // a backup's id or file name; "" for the one the walk gives
  bool dryRun = false;  // check and name the backup, change nothing
};

// Puts a backup back over its store with administrator rights, keeping the
// store it replaces as a backup of its own, then runs the restart steps of a
// repair: the switch to the location the backup names as current, the lookup
// daemon's reload and the wait for the interfaces. Without options.backup the
// backup is backupToUndo's, so repeated undos walk back through the repairs.
// A backup that does not read as a configuration store is refused. The
// result's path is the restored store's (with dryRun, the backup's); fails
// when there is no backup, it is damaged, no rights, or a step fails (the
// store is then left, or put back, as it was). The reload and the wait are
// best effort as in a repair: their failure is the result's warning.
StepResult undoRepair(Platform& platform, Authorizer& authorizer, const UndoOptions& options = {});

// The process id in the lookup daemon's pid file: the first non-empty piece,
// split at single spaces, of the first non-empty line; "" when there is none.
std::string lookupdProcessId(std::string_view pidFileText);

// True for a decimal process id above 1 that fits a pid ("-1" or "0" would
// signal a whole group of processes).
bool isUsableProcessId(std::string_view pid);

}  // namespace corvane
