#include "repair/network_repair.h"

#include <climits>
#include <ctime>

#include "core/os_version.h"
#include "core/plist_io.h"
#include "core/text.h"
#include "inspect/get_port.h"
#include "repair/repair_lock.h"
#include "repair/setup_network.h"
#include "repair/store_backup.h"

namespace corvane {

std::string storeDestination(const Platform& platform) {
  return std::string(compOSVersion(platform, "10.3") >= 0 ? kStorePath : kOldStorePath);
}

namespace {

// Installs the repaired copy over the store, with a backup kept first and
// put back when the install fails; the rights are held until it ends.
// Fills outcome's backup, failure, applied and warning.
void installRepairedStore(Platform& platform, Authorizer& authorizer, const PrivateCopy& copy,
                          const std::optional<std::string>& storeRead, RepairOutcome& outcome);

}  // namespace

RepairOutcome OnRepair(Platform& platform, Authorizer& authorizer, ProviderDatas& settings, ToolReadings* readings) {
  RepairOutcome outcome;
  if (!settings.hasSettings()) {
    outcome.failure = "the provider file is missing or holds no settings: there is nothing to repair against";
    return outcome;
  }
  const RepairLock lock = takeRepairLock(platform);
  if (!lock.held) {
    outcome.failure = lock.failure;
    return outcome;
  }
  // The store as the builder finds it; one that another program rewrites
  // before the install is not replaced by a copy built from the old one.
  const std::optional<std::string> storeRead = platform.readFile(storeDestination(platform));
  SetupNetwork setup(platform, readings);
  outcome.setKey = setup.DoSetup(kRepairLocationName, settings);
  if (outcome.setKey == "-1") {
    outcome.failure = setup.failure();
    return outcome;
  }
  {
    // The copy goes however the install ends.
    const PrivateCopyRemoval removal(platform, setup.copy());
    if (setup.unchanged()) {
      // Nothing to install: no rights asked, no backup, no tool run.
      outcome.alreadyMatches = true;
      return outcome;
    }
    installRepairedStore(platform, authorizer, setup.copy(), storeRead, outcome);
  }
  if (outcome.applied) platform.pause(5);
  return outcome;
}

namespace {

void installRepairedStore(Platform& platform, Authorizer& authorizer, const PrivateCopy& copy,
                          const std::optional<std::string>& storeRead, RepairOutcome& outcome) {
  const std::string destination = storeDestination(platform);

  // Every argument a privileged tool will get must fit before anything runs.
  const std::string longestBackup =
      std::string(kBackupFolder) + "/.corvane-" + backupFileName(lastPathComponent(destination), 0, LLONG_MAX) + ".new";
  if (!argumentsFit({copy.path, platform.hostPath(temporaryPathBeside(destination)), platform.hostPath(destination),
                     platform.hostPath(longestBackup), outcome.setKey})) {
    outcome.failure = "a path of the repair is longer than 4095 bytes";
    return;
  }

  const HeldRights rights(authorizer);
  if (!rights.granted()) {
    outcome.failure = "administrator rights were not granted";
    return;
  }

  StepResult backup = backupStore(platform, authorizer, destination, platform.now());
  if (!backup.ok()) {
    outcome.failure = "the store was not changed: no copy of it could be kept: " + backup.failure;
    return;
  }
  outcome.backup = backup.path;
  const std::optional<std::string> kept = backup.path.empty() ? std::nullopt : platform.readFile(backup.path);
  if (kept != storeRead || platform.readFile(destination) != storeRead) {
    outcome.failure = "the store was not changed: another program rewrote it while the repair was being prepared";
    return;
  }

  StepResult install = ApplyConfiguration(platform, authorizer, copy.path, copy.bytes, outcome.setKey, &storeRead);
  if (!install.ok()) {
    outcome.failure = install.failure;
    // A store that was replaced but does not read back is put back as it was;
    // one that another program rewrote before the move is left alone.
    if (!install.path.empty() && !backup.path.empty() &&
        platform.readFile(destination) != platform.readFile(backup.path)) {
      StepResult restore = restoreBackup(platform, authorizer, backup.path);
      outcome.failure += restore.ok() ? "; the previous store was put back"
                                      : "; the previous store could not be put back (" + restore.failure +
                                            "), it is kept at " + backup.path;
    }
    return;
  }

  const StepResult restart = getNetworkAgain(platform, authorizer);
  outcome.applied = true;
  outcome.warning = restart.warning;
}

}  // namespace

StepResult ApplyConfiguration(Platform& platform, Authorizer& authorizer, const std::string& copyPath,
                              const std::string& copyBytes, const std::string& setKey,
                              const std::optional<std::string>* storeBefore) {
  StepResult result = runPrivilegedStep(authorizer, "/usr/sbin/chown", {"root", copyPath});
  if (!result.ok()) return result;
  platform.pause(1);

  const std::string destination = storeDestination(platform);
  const std::string staged = temporaryPathBeside(destination);
  result = runStepOnPaths(platform, authorizer, "/bin/mv", {"-f", copyPath}, {staged});
  if (result.ok() && platform.readFile(staged) != copyBytes)
    result.failure = "the repaired store did not arrive beside the live one intact";
  if (result.ok() && storeBefore && platform.readFile(destination) != *storeBefore)
    result.failure = "the store was not changed: another program rewrote it while the repair was being installed";
  if (result.ok()) {
    result = runStepOnPaths(platform, authorizer, "/bin/mv", {"-f"}, {staged, destination});
    // From here on the store may have been replaced, whatever mv reported.
    result.path = destination;
  }
  if (!result.ok()) return result;
  platform.pause(1);
  if (platform.readFile(destination) != copyBytes) {
    result.failure = "the installed store " + destination + " is not the repaired copy";
    return result;
  }

  result.failure = switchLocation(platform, setKey);
  return result;
}

std::string switchLocation(Platform& platform, const std::string& setKey) {
  const ToolRun select = platform.runTool("/usr/sbin/scselect", {setKey});
  if (!select.started) return "the location switch failed: /usr/sbin/scselect could not be run";
  if (select.exitStatus != 0)
    return "the location switch failed: /usr/sbin/scselect " + setKey + " exited with status " +
           std::to_string(select.exitStatus);
  return "";
}

namespace {

// The name-lookup reload of the release; "" when it went well or the system
// has nothing to signal, else what failed.
std::string reloadNameLookup(Platform& platform, Authorizer& authorizer) {
  StepResult signal;
  if (platform.exists(kLookupdPidPath)) {
    const ToolRun cat = platform.runTool("/bin/cat", {platform.hostPath(kLookupdPidPath)});
    const std::string pid = lookupdProcessId(cat.output);
    if (isUsableProcessId(pid))
      signal = runPrivilegedStep(authorizer, "/bin/kill", {"-HUP", pid});
    else
      platform.verboseLog("lookupd not signalled: no usable process id in " + std::string(kLookupdPidPath) + " (\"" +
                          pid + "\")");
    platform.pause(1);
  } else if (platform.exists(kMDNSResponderPath)) {
    signal = runPrivilegedStep(authorizer, kKillallPath, {"-HUP", "mDNSResponder"});
    platform.pause(1);
  } else {
    platform.verboseLog("name lookup not signalled: there is neither " + std::string(kLookupdPidPath) + " nor " +
                        std::string(kMDNSResponderPath));
  }
  return signal.failure;
}

// The interface wait with the release's tool; "" when it went well.
std::string waitForInterfaces(Platform& platform, Authorizer& authorizer) {
  const std::string_view tool = platform.exists(kIpconfigdPath) ? kIpconfigdPath : kIpconfigPath;
  const StepResult wait = runPrivilegedStep(authorizer, tool, {"waitall"});
  platform.pause(1);
  return wait.failure;
}

}  // namespace

StepResult getNetworkAgain(Platform& platform, Authorizer& authorizer) {
  std::vector<std::string> warnings;
  const std::string reload = reloadNameLookup(platform, authorizer);
  if (!reload.empty()) warnings.push_back("name lookup was not reloaded: " + reload);
  const std::string wait = waitForInterfaces(platform, authorizer);
  if (!wait.empty()) warnings.push_back("the interfaces were not waited for: " + wait);
  StepResult result;
  result.warning = joinTexts(warnings, "; ");
  if (!result.warning.empty()) platform.verboseLog(result.warning);
  return result;
}

StepResult undoRepair(Platform& platform, Authorizer& authorizer, const UndoOptions& options) {
  StepResult result;
  std::string backup = backupToUndo(platform);
  if (!options.backup.empty()) {
    const std::optional<BackupEntry> chosen = findBackup(platform, options.backup);
    if (!chosen) {
      result.failure = "there is no backup " + options.backup + " in " + std::string(kBackupFolder);
      return result;
    }
    backup = chosen->path;
  }
  if (backup.empty()) {
    result.failure = nothingToUndo(platform);
    return result;
  }
  const std::optional<std::string> bytes = platform.readFile(backup);
  if (!bytes || !readsAsStore(*bytes)) {
    result.failure =
        "the backup " + backup + " is damaged (it does not read as a configuration store); nothing was changed";
    return result;
  }
  const std::string setKey = lastPathComponent(parsePropertyList(*bytes)["CurrentSet"].text());
  if (options.dryRun) {
    result.path = backup;
    return result;
  }
  const RepairLock lock = takeRepairLock(platform);
  if (!lock.held) {
    result.failure = lock.failure;
    return result;
  }
  if (!argumentsFit({setKey})) {
    result.failure = "the backup " + backup + " names a location longer than 4095 bytes; nothing was changed";
    return result;
  }
  const HeldRights rights(authorizer);
  if (!rights.granted()) {
    result.failure = "administrator rights were not granted";
    return result;
  }

  // The store being replaced is kept too, so an undo can itself be undone
  // and repeated undos walk back through the repairs.
  const std::string store = storePathOfBackup(*parseBackupFileName(lastPathComponent(backup)));
  const StepResult kept = backupStore(platform, authorizer, store, platform.now(), true);
  if (!kept.ok()) {
    result.failure = "the store was not changed: no copy of it could be kept: " + kept.failure;
    return result;
  }
  result = restoreBackup(platform, authorizer, backup);
  if (result.ok() && !setKey.empty()) result.failure = switchLocation(platform, setKey);
  if (!result.ok()) {
    // The store as it was before the undo goes back.
    if (!kept.path.empty() && platform.readFile(store) != platform.readFile(kept.path)) {
      const StepResult back = restoreBackup(platform, authorizer, kept.path);
      result.failure += back.ok()
                            ? "; the store was put back as it was"
                            : "; the store could not be put back (" + back.failure + "), it is kept at " + kept.path;
    }
    return result;
  }
  result.warning = getNetworkAgain(platform, authorizer).warning;
  return result;
}

std::string lookupdProcessId(std::string_view pidFileText) {
  for (const auto& line : splitText(pidFileText, "\n")) {
    if (line.empty()) continue;
    for (const auto& piece : splitText(line, " "))
      if (!piece.empty()) return piece;
    return "";
  }
  return "";
}

bool isUsableProcessId(std::string_view pid) {
  if (pid.empty() || pid.size() > 10) return false;
  long long value = 0;
  for (char c : pid) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value > 1 && value <= INT_MAX;
}

}  // namespace corvane
