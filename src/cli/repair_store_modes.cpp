/*
 * Runs the repair modes that build a repaired store from the provider's settings: the dry run, the
 * fix kit for a captured system, and the repair itself. The dry run builds the store in memory
 * with SetupNetwork and compares it with the live one. The kit hands the settings to writeFixKit.
 * The repair asks first unless yes is set, then runs OnRepair under a SystemAuthorizer. Each mode
 * reports on stdout and returns status 1 through failRepair when a step fails.
 */
#include "cli/repair_store_modes.h"

#include <iostream>

#include "cli/cli_context.h"
#include "cli/repair_messages.h"
#include "core/authorizer.h"
#include "core/display_width.h"
#include "repair/fix_kit.h"
#include "repair/network_repair.h"
#include "repair/repair_plan.h"
#include "repair/setup_network.h"
#include "repair/store_changes.h"

namespace corvane::cli {

namespace {

// What the repair will do, one line each, after a line break; "" when not known.
std::string planText(const RepairPlan& plan) {
  // Every line starts with a line break so the text can follow the question directly; for example,
  // location Home with Wi-Fi off gives a break, 'It switches to the location "Home".', a break,
  // and 'Wi-Fi will be turned off.'
  std::string text;
  if (!plan.location.empty()) text += "\nIt switches to the location \"" + plan.location + "\".";
  for (const auto& name : plan.turnedOff) text += "\n" + name + " will be turned off.";
  return text;
}

}  // namespace

int dryRunMode(Platform& platform, const ProviderDatas& settings) {
  SetupNetwork setup(platform);
  const Result<std::string> setKey = setup.Build(kRepairLocationName, settings);
  // A failed Build is the only output; nothing about the location has been printed yet.
  if (!setKey) return failRepair(setKey.error().sentence);
  // A store that already matches is a success with status 0 and no list of changes.
  if (setup.unchanged()) {
    std::cout << "the network settings already match the location \"" << kRepairLocationName
              << "\"; nothing would change\n";
    return 0;
  }
  std::cout << "location \"" << kRepairLocationName << "\", set key " << escapeControls(*setKey, false)
            << ", would replace " << escapeControls(storeDestination(platform), false) << "\n";
  // The plan and the changes both compare the same live store with the built one.
  const std::string plan = planText(describeRepair(setup.liveStore(), setup.built()));
  // substr(1) drops the leading line break that planText adds for the question; an empty plan
  // prints no line.
  if (!plan.empty()) std::cout << escapeControls(plan.substr(1)) << "\n";
  // One line per difference between the live store and the built one.
  for (const auto& line : describeChanges(setup.liveStore(), setup.built()))
    std::cout << escapeControls(line, false) << "\n";
  return 0;
}

int kitMode(Platform& platform, const ProviderDatas& settings, const std::string& folder) {
  // Checked before the settings, so a refused root gives status 1 whatever the provider file
  // holds.
  if (refuseNonMacRoot(platform, false)) return 1;
  // run() does not check the settings for the Kit mode, so the check is made here.
  if (!settings.hasSettings())
    return failRepair("the provider file is missing or holds no settings; no kit was written");
  const Result<FixKit> kit = writeFixKit(platform, settings, folder);
  if (!kit) return failRepair(kit.error().sentence);
  // A captured store that already matches writes no kit and still succeeds with status 0.
  if (kit->alreadyMatches) {
    std::cout << "the captured network settings already match the provider's; no fix kit is needed\n";
    return 0;
  }
  std::cout << "fix kit written to " << escapeControls(folder, false) << ": location \"" << kRepairLocationName
            << "\" (set " << escapeControls(kit->setKey, false) << "), " << kit->changes.size() << " changes to "
            << escapeControls(storeDestination(platform), false) << "\n"
            << "on the captured Mac: sudo sh apply.sh (undo: sudo sh undo.sh)\n";
  return 0;
}

int repairMode(Platform& platform, const ProviderDatas& settings, bool yes) {
  // The plan only adds detail to the question: if planRepair fails, value_or gives an empty
  // RepairPlan, planText adds nothing, and the bare question is asked. With yes set, no plan is
  // computed.
  if (!yes && !confirmed("Replace the network configuration with the location \"" + std::string(kRepairLocationName) +
                         "\"?" + planText(planRepair(platform, settings).value_or(RepairPlan{}))))
    return failRepair("not confirmed; nothing was changed (use --yes to repair without asking)");

  // The authorizer is created only after consent, so declining never reaches it.
  SystemAuthorizer authorizer(platform);
  const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);
  if (!outcome) return failRepair(outcome.error().sentence);
  // Checked after the failure test, so a match is reported as success with status 0.
  if (outcome->alreadyMatches) {
    std::cout << "the network settings already match the location \"" << kRepairLocationName
              << "\"; nothing was changed\n";
    return 0;
  }
  std::cout << "repaired: location \"" << kRepairLocationName << "\" (set " << escapeControls(outcome->setKey, false)
            << ") installed in " << escapeControls(storeDestination(platform), false) << "\n";
  // backup is optional; when OnRepair kept no copy of the previous store, the undo hint is left
  // out.
  if (outcome->backup)
    std::cout << "previous store kept at " << escapeControls(*outcome->backup, false)
              << " (corvane-cli repair --undo puts it back)\n";
  // The reload and the wait only hasten the change: the repair stands.
  warnIfAny(outcome->warning);
  return 0;
}

}  // namespace corvane::cli
