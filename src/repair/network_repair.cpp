/*
 * Runs the network repair and its undo. OnRepair takes the repair lock, reads the live store,
 * builds the repaired copy with SetupNetwork, then hands it to installRepairedStore. That function
 * checks argument lengths, takes administrator rights, keeps a backup, stages the copy beside the
 * store, moves it over the store and switches location. Each step returns a Result, and a failure
 * ends the chain; once the store may have been replaced, a failure restores the kept backup.
 * undoRepair runs the same keep, restore and switch sequence with a chosen backup, and both end
 * with getNetworkAgain, whose failures are only a warning.
 */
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
Result<RepairDone> installRepairedStore(Platform& platform, Authorizer& authorizer, const PrivateCopy& copy,
                                        const std::optional<std::string>& storeRead, const std::string& setKey);

// The failure, its sentence put in the words of the step that met it.
Failure reworded(Failure failure, const std::string& before, const std::string& after = "") {
  // With before set to kNoCopyKept and a sentence "cp failed", the result reads "the store was not
  // changed: no copy of it could be kept: cp failed"; after is appended the same way.
  failure.sentence = before + failure.sentence + after;
  return failure;
}

constexpr const char* kNoCopyKept = "the store was not changed: no copy of it could be kept: ";

}  // namespace

Result<RepairDone> OnRepair(Platform& platform, Authorizer& authorizer, const ProviderDatas& settings,
                            ToolReadings* readings) {
  // Checked before the lock, so a missing provider file fails without contending with another
  // repair.
  if (!settings.hasSettings())
    return fail("noProviderSettings",
                "the provider file is missing or holds no settings: there is nothing to repair against");
  // The lock lives until OnRepair returns, covering the build, the backup, the install and the
  // final pause.
  const Result<RepairLock> lock = takeRepairLock(platform);
  if (!lock) return fail(lock.error());
  // The store as the builder finds it; one that another program rewrites
  // before the install is not replaced by a copy built from the old one.
  const std::optional<std::string> storeRead = platform.readFile(storeDestination(platform));
  SetupNetwork setup(platform, readings);
  // DoSetup yields the key of the location's set, which the install later hands to scselect; on
  // failure nothing has been installed.
  const Result<std::string> setKey = setup.DoSetup(kRepairLocationName, settings);
  if (!setKey) return fail(setKey.error());
  // Declared outside the block so the result outlives the removal of the copy at the block's end.
  Result<RepairDone> done;
  {
    // The copy goes however the install ends.
    const PrivateCopyRemoval removal(platform, setup.copy());
    // Nothing to install: no rights asked, no backup, no tool run.
    if (setup.unchanged()) return RepairDone{.alreadyMatches = true, .setKey = *setKey};
    done = installRepairedStore(platform, authorizer, setup.copy(), storeRead, *setKey);
  }
  // The pause follows only a successful install, after the copy has already been removed.
  if (done) platform.pause(5);
  return done;
}

namespace {

Result<RepairDone> installRepairedStore(Platform& platform, Authorizer& authorizer, const PrivateCopy& copy,
                                        const std::optional<std::string>& storeRead, const std::string& setKey) {
  const std::string destination = storeDestination(platform);

  // Every argument a privileged tool will get must fit before anything runs.
  const std::string longestBackup =
      std::string(kBackupFolder) + "/.corvane-" + backupFileName(lastPathComponent(destination), 0, LLONG_MAX) + ".new";
  if (!argumentsFit({copy.path, platform.hostPath(temporaryPathBeside(destination)), platform.hostPath(destination),
                     platform.hostPath(longestBackup), setKey}))
    return fail("tooLong", "a path of the repair is longer than 4095 bytes");

  // Rights are held to the end of the function, so the backup, staging, move and any restore run
  // under one grant, released on every return.
  const HeldRights rights(authorizer);
  if (!rights.granted()) return fail("noPrivileges", "administrator rights were not granted");

  // kept holds nullopt when no backup was made; a failure here leaves the store untouched.
  const Result<std::optional<std::string>> kept = backupStore(platform, authorizer, destination, platform.now());
  if (!kept) return fail(reworded(kept.error(), kNoCopyKept));
  const std::optional<std::string>& backup = *kept;
  const std::optional<std::string> keptBytes = backup ? platform.readFile(*backup) : std::nullopt;
  // Both the kept bytes and the current store must still equal what the builder read; a store that
  // existed at build time but gave no backup compares nullopt against bytes and fails here, as
  // does any rewrite since the read.
  if (keptBytes != storeRead || platform.readFile(destination) != storeRead)
    return fail("storeRewritten",
                "the store was not changed: another program rewrote it while the repair was being prepared");

  // Passing storeRead makes the staging check once more, after its mv, that the store is still the
  // one the copy was built from.
  if (Result<> staged = stageRepairedCopy(platform, authorizer, copy.path, copy.bytes, &storeRead); !staged)
    return fail(staged.error());
  if (Result<> installed = ApplyConfiguration(platform, authorizer, copy.bytes, setKey); !installed) {
    // A store that was replaced but does not read back is put back as it was;
    // one that another program rewrote before the move is left alone.
    if (!backup || platform.readFile(destination) == platform.readFile(*backup)) return fail(installed.error());
    const Result<std::string> restored = restoreBackup(platform, authorizer, *backup);
    return fail(reworded(installed.error(), "",
                         restored ? "; the previous store was put back"
                                  : "; the previous store could not be put back (" + restored.error().sentence +
                                        "), it is kept at " + *backup));
  }

  // getNetworkAgain runs only after the move and the switch succeeded; its failures become the
  // warning, never a failed result.
  return RepairDone{.setKey = setKey, .backup = backup, .warning = getNetworkAgain(platform, authorizer)};
}

}  // namespace

Result<> stageRepairedCopy(Platform& platform, Authorizer& authorizer, const std::string& copyPath,
                           const std::string& copyBytes, const std::optional<std::string>* storeBefore) {
  // copyPath is a host path in the private folder, passed as is; chown runs first so the file is
  // root's before it reaches the store's folder.
  if (Result<> owned = runPrivilegedStep(authorizer, "/usr/sbin/chown", {"root", copyPath}); !owned) return owned;
  platform.pause(1);

  const std::string destination = storeDestination(platform);
  const std::string staged = temporaryPathBeside(destination);
  // runStepOnPaths refuses the move when the staged path holds a link, and turns it into a host
  // path.
  if (Result<> moved = runStepOnPaths(platform, authorizer, "/bin/mv", {"-f", copyPath}, {staged}); !moved)
    return moved;
  // Compared with the bytes written to the private copy, so a file altered between the write and
  // the move is caught before it replaces the store.
  if (platform.readFile(staged) != copyBytes)
    return fail("notIntact", "the repaired store did not arrive beside the live one intact");
  // Skipped when storeBefore is null; the live store has not been touched yet at this point.
  if (storeBefore && platform.readFile(destination) != *storeBefore)
    return fail("storeRewritten",
                "the store was not changed: another program rewrote it while the repair was being installed");
  return {};
}

Result<> ApplyConfiguration(Platform& platform, Authorizer& authorizer, const std::string& copyBytes,
                            const std::string& setKey) {
  const std::string destination = storeDestination(platform);
  const std::string staged = temporaryPathBeside(destination);
  // Both paths pass the link check; -f overwrites the store without asking.
  if (Result<> moved = runStepOnPaths(platform, authorizer, "/bin/mv", {"-f"}, {staged, destination}); !moved)
    return moved;
  platform.pause(1);
  // The readback follows the pause, and a mismatch is reported after the store has already been
  // replaced.
  if (platform.readFile(destination) != copyBytes)
    return fail("notIntact", "the installed store " + destination + " is not the repaired copy");
  // The switch is the last step, so its failure also leaves the new store in place for the caller
  // to restore.
  return switchLocation(platform, setKey);
}

Result<> switchLocation(Platform& platform, const std::string& setKey) {
  // Run without administrator rights, through platform.runTool rather than the authorizer.
  const ToolRun select = platform.runTool("/usr/sbin/scselect", {setKey});
  if (!select.started) return fail("switchFailed", "the location switch failed: /usr/sbin/scselect could not be run");
  // A started tool that exits with status 1 gives "the location switch failed: /usr/sbin/scselect
  // KEY exited with status 1".
  if (select.exitStatus != 0)
    return fail("switchFailed", "the location switch failed: /usr/sbin/scselect " + setKey + " exited with status " +
                                    std::to_string(select.exitStatus));
  return {};
}

namespace {

// The name-lookup reload of the release; "" when it went well or the system
// has nothing to signal, else what failed.
std::string reloadNameLookup(Platform& platform, Authorizer& authorizer) {
  // Default-constructed as a success: a branch that signals nothing leaves it so and adds no
  // warning.
  Result<> signal;
  // The pid file is tried first; mDNSResponder is considered only when that file is absent.
  if (platform.exists(kLookupdPidPath)) {
    const ToolRun cat = platform.runTool("/bin/cat", {platform.hostPath(kLookupdPidPath)});
    const std::string pid = lookupdProcessId(cat.output);
    // An unusable id is only written to the verbose log, not returned as a warning, so kill is
    // never given 0, -1 or a non-number.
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
  return sentenceOf(signal);
}

// The interface wait with the release's tool; "" when it went well.
std::string waitForInterfaces(Platform& platform, Authorizer& authorizer) {
  // ipconfigd is used when present; otherwise ipconfig is run unchecked, and a failure to start it
  // becomes the warning.
  const std::string_view tool = platform.exists(kIpconfigdPath) ? kIpconfigdPath : kIpconfigPath;
  const Result<> wait = runPrivilegedStep(authorizer, tool, {"waitall"});
  platform.pause(1);
  return sentenceOf(wait);
}

}  // namespace

std::string getNetworkAgain(Platform& platform, Authorizer& authorizer) {
  std::vector<std::string> warnings;
  // The reload runs before the wait, and the wait runs even when the reload failed.
  const std::string reload = reloadNameLookup(platform, authorizer);
  if (!reload.empty()) warnings.push_back("name lookup was not reloaded: " + reload);
  const std::string wait = waitForInterfaces(platform, authorizer);
  if (!wait.empty()) warnings.push_back("the interfaces were not waited for: " + wait);
  // With both failing the warning reads "name lookup was not reloaded: A; the interfaces were not
  // waited for: B"; with none it is "" and nothing is logged.
  std::string warning = joinTexts(warnings, "; ");
  if (!warning.empty()) platform.verboseLog(warning);
  return warning;
}

Result<UndoDone> undoRepair(Platform& platform, Authorizer& authorizer, const UndoOptions& options) {
  // The default backup is taken first and replaced when options.backup names one; a named backup
  // that is absent fails rather than falling back.
  std::string backup = backupToUndo(platform);
  if (!options.backup.empty()) {
    const std::optional<BackupEntry> chosen = findBackup(platform, options.backup);
    if (!chosen) return fail("noBackup", "there is no backup " + options.backup + " in " + std::string(kBackupFolder));
    backup = chosen->path;
  }
  if (backup.empty()) return fail("noBackup", nothingToUndo(platform));
  const std::optional<std::string> bytes = platform.readFile(backup);
  // A missing or unreadable file fails the same way as one that is not a store.
  if (!bytes || !readsAsStore(*bytes))
    return fail("backupDamaged", "the backup " + backup +
                                     " is damaged (it does not read as a configuration store); nothing was changed");
  // The last path component of CurrentSet is the set key; a backup without CurrentSet gives "" and
  // the switch below is skipped.
  const std::string setKey = lastPathComponent(parsePropertyList(*bytes)["CurrentSet"].text());
  UndoDone done{.backup = backup, .store = storePathOfBackup(*parseBackupFileName(lastPathComponent(backup)))};
  // A dry run returns before the lock, the rights and any change.
  if (options.dryRun) return done;
  const Result<RepairLock> lock = takeRepairLock(platform);
  if (!lock) return fail(lock.error());
  // Checked before rights are asked, so a too-long key fails without a prompt; the key goes to
  // scselect, which bypasses runPrivilegedStep's own check.
  if (!argumentsFit({setKey}))
    return fail("tooLong", "the backup " + backup + " names a location longer than 4095 bytes; nothing was changed");
  const HeldRights rights(authorizer);
  if (!rights.granted()) return fail("noPrivileges", "administrator rights were not granted");

  // The store being replaced is kept too, so an undo can itself be undone
  // and repeated undos walk back through the repairs.
  const Result<std::optional<std::string>> kept = backupStore(platform, authorizer, done.store, platform.now(), true);
  if (!kept) return fail(reworded(kept.error(), kNoCopyKept));
  Result<> undone;
  // The switch runs only after a successful restore, and only when the backup names a set.
  if (const Result<std::string> restored = restoreBackup(platform, authorizer, backup); !restored)
    undone = fail(restored.error());
  else if (!setKey.empty())
    undone = switchLocation(platform, setKey);
  if (!undone) {
    // The store as it was before the undo goes back.
    const std::optional<std::string>& before = *kept;
    // No rollback when nothing was kept or the store still equals what was kept, that is, when the
    // restore never replaced it.
    if (!before || platform.readFile(done.store) == platform.readFile(*before)) return fail(undone.error());
    const Result<std::string> back = restoreBackup(platform, authorizer, *before);
    return fail(
        reworded(undone.error(), "",
                 back ? "; the store was put back as it was"
                      : "; the store could not be put back (" + back.error().sentence + "), it is kept at " + *before));
  }
  done.warning = getNetworkAgain(platform, authorizer);
  return done;
}

std::string lookupdProcessId(std::string_view pidFileText) {
  // Lines are tried in order, and the first non-empty one decides the result.
  for (const auto& line : splitText(pidFileText, "\n")) {
    if (line.empty()) continue;
    for (const auto& piece : splitText(line, " "))
      if (!piece.empty()) return piece;
    // A non-empty line of only spaces gives "" without looking at later lines.
    return "";
  }
  return "";
}

bool isUsableProcessId(std::string_view pid) {
  // At most ten digits keep value within long long; "2147483648" passes this test, parses, and is
  // refused below for exceeding INT_MAX.
  if (pid.empty() || pid.size() > 10) return false;
  long long value = 0;
  for (char c : pid) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // "0" and "1" fail value > 1, while "-1" already failed the digit test.
  return value > 1 && value <= INT_MAX;
}

}  // namespace corvane
