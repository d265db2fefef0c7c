#include "cli/repair_command.h"

#include <iostream>

#include "cli/cli_context.h"
#include "cli/repair_backup_modes.h"
#include "cli/repair_messages.h"
#include "cli/repair_store_modes.h"
#include "core/capture_archive.h"
#include "core/capture_manifest.h"
#include "core/display_width.h"

namespace corvane::cli {

namespace {

// More than any folder of backups holds; a larger --prune is a mistake.
constexpr long long kMostBackupsKept = 100000;

// A customer's capture is the Mac as it was captured: its repair is a fix
// kit installed on that Mac, never a change to the capture. True (with the
// one line said) when the mode would change a capture.
bool refuseRepairInPlace(const Platform& platform, RepairMode mode, const RepairOptions& options) {
  if (!changesTheSystem(mode, options) || !readCaptureManifest(platform)) return false;
  std::cerr << "corvane-cli: " << escapeControls(rootDisplayName(platform.root()), false)
            << " is a customer's capture: it is repaired through a fix kit (--kit DIR), never in place\n";
  return true;
}

}  // namespace

RepairCommand::RepairCommand()
    : Command("repair", "Repair the network configuration: the location \"Quorvalin\" with the provider's settings") {}

void RepairCommand::addOptions(CLI::App& command) {
  addRootOption(command, options_.system);
  addHomeOption(command, options_.system);
  addBundleOption(command, options_.system);
  addVerboseOption(command, options_.system);
  CLI::Option* yesOption = command.add_flag("--yes", options_.yes, "Repair (or undo) without asking");
  CLI::Option* dryRunOption =
      command.add_flag("--dry-run", options_.dryRun,
                       "Show what the repair (or with --undo, the undo) would change; change and write nothing");
  command.add_flag("--no-pause", options_.system.noPause, "Skip the pauses between the steps");
  undoOption_ = command
                    .add_option("--undo", options_.undoId,
                                "Put a backup of the store back, by the id --backups shows (or its file name): "
                                "without ID, the one before the last repair not yet undone")
                    ->expected(0, 1)
                    ->type_name("ID");
  CLI::Option* backupsOption = command.add_flag("--backups", options_.backups, "List the backups of the store");
  pruneOption_ = command.add_option("--prune", keep_, "Remove backups but the newest N and the oldest")
                     ->type_name("N")
                     ->transform(wholeNumber(0, kMostBackupsKept));
  CLI::Option* kitOption =
      command.add_option("--kit", options_.kit,
                         "Write a fix kit for the captured system into this folder (repaired store, "
                         "apply.sh, undo.sh, README); changes nothing under the root");
  // The modes: the repair, its dry run, an undo (or its dry run), the list of
  // backups, a prune and a kit. Those that cannot combine exclude each other;
  // --yes belongs to the modes that change the system.
  dryRunOption->excludes(backupsOption)->excludes(pruneOption_)->excludes(kitOption)->excludes(yesOption);
  undoOption_->excludes(backupsOption)->excludes(pruneOption_)->excludes(kitOption);
  backupsOption->excludes(pruneOption_)->excludes(kitOption)->excludes(yesOption);
  pruneOption_->excludes(kitOption);
  kitOption->excludes(yesOption);
}

RepairOptions RepairCommand::parsedOptions() const {
  RepairOptions options = options_;
  options.undo = undoOption_ != nullptr && undoOption_->count() > 0;
  if (pruneOption_ != nullptr && pruneOption_->count() > 0) options.prune = keep_;
  return options;
}

int RepairCommand::run() {
  const RepairOptions options = parsedOptions();
  const RepairMode mode = repairModeOf(options);
  auto platform = makePlatform(options.system);
  if (refuseRepairInPlace(*platform, mode, options)) return 2;
  switch (mode) {
    case RepairMode::Backups: return listBackupsMode(*platform);
    case RepairMode::Prune: return pruneMode(*platform, *options.prune);
    case RepairMode::Undo: return undoMode(*platform, options);
    case RepairMode::Kit: {
      ProviderDatas settings = ProviderDatas::load(makeBundle(options.system));
      return kitMode(*platform, settings, options.kit);
    }
    case RepairMode::DryRun:
    case RepairMode::Repair: {
      ProviderDatas settings = ProviderDatas::load(makeBundle(options.system));
      if (!settings.hasSettings())
        return failRepair("the provider file is missing or holds no settings; nothing was changed");
      if (mode == RepairMode::DryRun) return dryRunMode(*platform, settings);
      return repairMode(*platform, settings, options.yes);
    }
  }
  return 1;
}

}  // namespace corvane::cli
